/*
 * Runs the advert code in simulated frames against settings that fix an advert's delay, length and
 * outcome. The controller is created first, a frame makes an advert ready, and a request then
 * takes about a second to reach its result, which decides the reward, the `onShown` event, the
 * analytics event and the log line. Two further fixtures build on this: one counts returns to the
 * menu until an interstitial is due, the other checks the waiting window that falls back after 5
 * s. Counts and sources are read from static members, so each test sets its starting values before
 * the step that uses them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "game/GameFixture.h"
#include "game/online/AdvController.h"
#include "game/online/AnalyticsController.h"
#include "game/online/ShowAdvEachNLoads.h"
#include "game/online/TitleDataService.h"
#include "game/state/GameManager.h"
#include "game/ui/WaitForAdv.h"
#include "platform/Advertising.h"
#include "support/FakeGameBackend.h"

namespace wr {
namespace {

// The game scene with the advert controller of the start-up scene; adverts load at once and run 1 s.
class AdvertsTest : public test::GameFixture {
protected:
    AdvertsTest() {
        FakeGameBackend::InstallSignedIn();
        Settings::SetInt(AdvReadyDelayKey, 0);
        Settings::SetInt(AdvLengthKey, 1000);
    }

    // Kept out of the constructor so that a test can change a setting first, or run with no
    // controller at all.
    void StartServices() { GameObject::Create("Services").AddComponent<AdvController>(); }

    // Requests a rewarded advert for "finish_x2" that counts its reward.
    void RequestReward() {
        // The callback captures the fixture, so it counts into the same `rewards` whichever world
        // is running.
        AdvController::ShowRewardedAd([this] { ++rewards; }, "finish_x2");
    }

    static int Completions() {
        int n = 0;
        for (const auto& e : AnalyticsController::SentEvents())
            n += e.Name == "adv_complete" ? 1 : 0;
        return n;
    }

    int rewards = 0;
};

// StartServices is left out on purpose: with no controller the request is dropped, and its source
// name is not taken over either.
TEST_F(AdvertsTest, ARewardedAdvertThatIsNotReadyIsDroppedWithALogLine) {
    LoadGame();
    RequestReward();
    Run(2.0);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "revard don't ready")) << "the service was never initialised";
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(AdvController::ShownCount(), 0);
    EXPECT_EQ(AdvController::source.Get(), "unknown");
}

TEST_F(AdvertsTest, TheOutcomeDecidesRewardEventAndLogLine) {
    struct Case {
        const char* outcome;
        LogLevel level;
        const char* line;
        bool rewarded;
    };
    for (Case c : {Case{"finished", LogLevel::Info, "The ad was successfully shown.", true},
                   Case{"skipped", LogLevel::Info, "The ad was skipped before reaching the end.", false},
                   Case{"failed", LogLevel::Error, "The ad failed to be shown.", false}}) {
        SCOPED_TRACE(c.outcome);
        // Each outcome gets its own world, so shown counts and sent events start from nothing; the
        // constructor's set-up has to be repeated for it.
        World fresh{seeded()};
        FakeGameBackend::InstallSignedIn();
        Settings::SetInt(AdvReadyDelayKey, 0);
        Settings::SetInt(AdvLengthKey, 1000);
        Settings::SetString(AdvOutcomeKey, c.outcome);
        StartServices();
        // This counter belongs to the fixture and not to the world, so it is put back by hand.
        rewards = 0;
        int shownEvents = 0;
        EventToken token = AdvController::onShown.Subscribe([&shownEvents] { ++shownEvents; });
        // With a ready delay of 0 one frame is enough to make the advert ready.
        fresh.Frame(0.01);
        ASSERT_TRUE(AdvController::IsReady());
        RequestReward();
        EXPECT_EQ(AdvController::source.Get(), "finish_x2");
        // 120 frames of 0.01 s are 1.2 s, just past the 1 s advert.
        for (int i = 0; i < 120; ++i)
            fresh.Frame(0.01);
        EXPECT_TRUE(Log::Contains(c.level, c.line));
        // A skipped advert counts as shown although it pays nothing, so this count and the reward
        // follow different rules.
        EXPECT_EQ(AdvController::ShownCount(), c.level == LogLevel::Error ? 0 : 1)
            << "an advert that failed to show is not counted";
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
        EXPECT_EQ(shownEvents, c.rewarded ? 1 : 0);
        const auto& events = AnalyticsController::SentEvents();
        // Asserted, because the first event is read below.
        ASSERT_EQ(events.size(), c.rewarded ? 1u : 0u);
        if (c.rewarded) {
            EXPECT_EQ(events[0].Name, "adv_complete");
            EXPECT_EQ(events[0].Data, (nlohmann::ordered_json{{"Type", "finish_x2"}}));
            EXPECT_EQ(AdvController::source.Get(), "unknown");
            EXPECT_TRUE(AdvController::callback.Get()) << "kept until the next request";
        } else {
            // Only a finished advert puts the source back to "unknown"; after the other two
            // outcomes it stays until something else sets it.
            EXPECT_EQ(AdvController::source.Get(), "finish_x2");
        }
        // Emptied so that a line found in the next case comes from that case.
        Log::Clear();
    }
}

TEST_F(AdvertsTest, InterstitialsAreNotFollowed) {
    StartServices();
    int shownEvents = 0;
    EventToken token = AdvController::onShown.Subscribe([&shownEvents] { ++shownEvents; });
    Run(0.02);
    // The first call puts an advert on screen and the second is refused, so one showing is counted
    // below.
    AdvController::ShowSimpleAd();
    AdvController::ShowSimpleAd();
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "ShowSimpleAd does not ready")) << "one is on screen";
    Run(2.0);
    EXPECT_EQ(AdvController::ShownCount(), 1);
    // An interstitial that ran to its end still raises no event, sends no analytics and logs no
    // outcome; those belong to rewarded adverts.
    EXPECT_EQ(shownEvents, 0);
    EXPECT_EQ(Completions(), 0);
    EXPECT_FALSE(Log::Contains("The ad was successfully shown."));
}

// Menu returns: LoadGame opens the menu (the first), each ResetGameScene is one more.
class InterstitialRuleTest : public AdvertsTest {
protected:
    void MenuReturn() {
        GameManager::ResetGameScene();
        Run(1.2); // the advert (1 s) ends and the next one loads
    }
};

// LoadGame is return 1 and the loop adds eight more, giving 9 with nothing shown. Return 10 shows
// the advert and sets the stored count to 0, while the session count goes on to 10. Return 11
// counts 1 again.
TEST_F(InterstitialRuleTest, TheTenthReturnOfTheFirstRunShowsOneAndStartsTheCountAgain) {
    StartServices();
    Run(0.02);
    LoadGame();
    Run(0.02);
    for (int returns = 2; returns <= 9; ++returns)
        MenuReturn();
    EXPECT_EQ(AdvController::ShownCount(), 0);
    EXPECT_EQ(ShowAdvEachNLoads::ScriptLoadsNumber(), 9);
    MenuReturn();
    EXPECT_EQ(ShowAdvEachNLoads::SessionScriptLoadsNumber.Get(), 10);
    EXPECT_EQ(AdvController::ShownCount(), 1);
    EXPECT_EQ(ShowAdvEachNLoads::ScriptLoadsNumber(), 0);
    MenuReturn();
    EXPECT_EQ(ShowAdvEachNLoads::ScriptLoadsNumber(), 1);
    EXPECT_EQ(AdvController::ShownCount(), 1);
}

// The stored 12 becomes 13 on the first return, already past the 10 that is enough in the test
// above, yet nothing shows because it is the session's first. The second return shows the advert
// and clears the count.
TEST_F(InterstitialRuleTest, ACountCarriedFromAnEarlierRunWaitsForTheSecondReturn) {
    ShowAdvEachNLoads::SetScriptLoadsNumber(12);
    StartServices();
    Run(0.02);
    LoadGame();
    Run(0.02);
    EXPECT_EQ(ShowAdvEachNLoads::SessionScriptLoadsNumber.Get(), 1);
    EXPECT_EQ(ShowAdvEachNLoads::ScriptLoadsNumber(), 13);
    EXPECT_EQ(AdvController::ShownCount(), 0);
    MenuReturn();
    EXPECT_EQ(AdvController::ShownCount(), 1);
    EXPECT_EQ(ShowAdvEachNLoads::ScriptLoadsNumber(), 0);
}

// 30 plus the return made by LoadGame and two more is 33: the count is cleared only when the rule
// lets an interstitial through.
TEST_F(InterstitialRuleTest, AdvertsOffInTheProfileStopInterstitialsButNotTheCount) {
    ShowAdvEachNLoads::SetScriptLoadsNumber(30);
    StartServices();
    Run(0.02);
    LoadGame();
    ProfileManager::DisableAds();
    MenuReturn();
    MenuReturn();
    EXPECT_EQ(ShowAdvEachNLoads::ScriptLoadsNumber(), 33);
    EXPECT_EQ(AdvController::ShownCount(), 0);
}

TEST_F(InterstitialRuleTest, NoRewardedAdvertReadyMeansNoInterstitialAndTheCountGrows) {
    // Must be stored before the controller starts; the delay is far longer than the test runs, so
    // no advert becomes ready.
    Settings::SetInt(AdvReadyDelayKey, 600000);
    ShowAdvEachNLoads::SetScriptLoadsNumber(30);
    StartServices();
    Run(0.02);
    LoadGame();
    MenuReturn();
    MenuReturn();
    EXPECT_EQ(ShowAdvEachNLoads::ScriptLoadsNumber(), 33);
    EXPECT_EQ(AdvController::ShownCount(), 0);
}

TEST_F(InterstitialRuleTest, TheCountIsResetEvenWhenNoInterstitialIsReady) {
    // An advert is now due at 2 returns, so the 5 set below is well past it when the second return
    // comes.
    TitleDataService::Data->GarageAdvEachNLoads = 2;
    StartServices();
    Run(0.02);
    LoadGame();
    Run(0.02);
    ShowAdvEachNLoads::SetScriptLoadsNumber(5);
    // The rewarded placement is ready while the interstitial one is not: a service that says so.
    class OnlyRewarded final : public IAdvertising {
    public:
        void Initialize(const std::string&) override {}
        bool IsReady(std::string_view placement) const override { return placement == "rewardedVideo"; }
        // Counts the call and drops the callback, since the test expects no call here.
        void Show(std::string_view, std::function<void(ShowResult)>) override { ++Shows; }
        int Shows = 0;
    };
    auto service = std::make_shared<OnlyRewarded>();
    // Swapped in after the first return, so only the reset below meets this service. The local
    // pointer is kept to read `Shows` afterwards.
    Advertising::Instance = service;
    GameManager::ResetGameScene();
    Run(0.02);
    // The rule asks about the rewarded placement and clears the count; the interstitial is then
    // refused, and the cleared count is not restored.
    EXPECT_EQ(ShowAdvEachNLoads::ScriptLoadsNumber(), 0);
    EXPECT_EQ(service->Shows, 0);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "ShowSimpleAd does not ready"));
}

class WaitForAdvTest : public AdvertsTest {
protected:
    void SetUp() override {
        StartServices();
        Run(0.02);
        LoadGame();
    }
    int fallbacks = 0;
    // Each call makes a new callback over the same counter, so a fallback run by either of two
    // waits would be seen.
    std::function<void()> fallback() {
        return [this] { ++fallbacks; };
    }
};

TEST_F(WaitForAdvTest, GivesUpAfterFiveSecondsOfGameTimeAndRunsTheFallback) {
    WaitForAdv::Show(fallback());
    EXPECT_TRUE(WaitForAdv::IsShowing());
    Run(2.0);
    WaitForAdv::Show(fallback()); // starts the 5 s again
    // 4.95 s after the second Show is 6.95 s after the first, so a wait that had not been
    // restarted would have closed the window by now.
    Run(4.95);
    EXPECT_TRUE(WaitForAdv::IsShowing());
    EXPECT_EQ(fallbacks, 0);
    Run(0.1);
    EXPECT_FALSE(WaitForAdv::IsShowing());
    EXPECT_EQ(fallbacks, 1) << "once: the first Show's wait was stopped";
    // Long enough for a leftover wait to run out and call the fallback a second time.
    Run(6.0);
    EXPECT_EQ(fallbacks, 1);
}

TEST_F(WaitForAdvTest, AFinishedRewardedAdvertClosesItWithoutTheFallback) {
    WaitForAdv::Show(fallback());
    RequestReward();
    // The 1 s advert ends within this, and its reward closes the window long before the 5 s are
    // up.
    Run(1.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(WaitForAdv::IsShowing());
    // Runs past the time at which the wait would have ended, to show that it was stopped and not
    // just hidden.
    Run(5.0);
    EXPECT_EQ(fallbacks, 0);
}

// The wait's 5 s are game time, which stands still while the advert is on screen: they run from the
// advert's end.
TEST_F(WaitForAdvTest, ASkippedAdvertLeavesItToTheFallback) {
    Settings::SetString(AdvOutcomeKey, "skipped");
    WaitForAdv::Show(fallback());
    RequestReward();
    Run(1.1);
    EXPECT_TRUE(WaitForAdv::IsShowing());
    // About 0.1 s of the wait has passed since the advert's end, so this brings it to 4.9 s, and
    // the 0.2 s below takes it to 5.1 s.
    Run(4.8);
    EXPECT_TRUE(WaitForAdv::IsShowing());
    EXPECT_EQ(fallbacks, 0);
    Run(0.2);
    EXPECT_FALSE(WaitForAdv::IsShowing());
    EXPECT_EQ(fallbacks, 1);
    EXPECT_EQ(rewards, 0);
}

} // namespace
} // namespace wr
