#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "game/car/ScoreController.h"
#include "game/flow/MenuUI.h"
#include "game/flow/RunScreensFixture.h"
#include "game/online/ShowAdvEachNLoads.h"
#include "game/online/TitleDataService.h"
#include "game/profile/MoneyType.h"
#include "game/profile/Price.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/AdvertCard.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/ProfileInfo.h"
#include "game/ui/ShopUI.h"
#include "game/ui/WaitForAdv.h"
#include "platform/Advertising.h"

namespace wr {
namespace {

// Every place that shows an advert, with adverts shorter and longer than the 5 s advert wait. While the
// advert is on its card the game's clock stands still; the advert runs out in real time.
class AdvertPlacementsTest : public test::RunScreensFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        RunScreensFixture::SetUp();
        Settings::SetInt(AdvLengthKey, GetParam());
        Run(0.1);
    }
    double Length() const { return GetParam() / 1000.0; }
    static AdvertCard& Card() { return *FindObjectOfType<AdvertCard>(); }
    int Coins() const { return ProfileManager::GetMoney(MoneyType::Soft); }

    // Full frames while the advert is on its card: the game's clock and the run stand still under it.
    // Returns false when it did not end in its length.
    bool WatchAdvert() {
        const double gameTime = Time::GameTime();
        const float z = Car() ? Car()->GetTransform().Position().z : 0.0f;
        const int shown = AdvController::ShownCount();
        if (!Card().IsPlaying())
            return false;
        double watched = 0;
        while (Card().IsPlaying() && watched < Length() + 0.5) {
            EXPECT_EQ(Time::TimeScale(), 0.0f);
            world.Tick(0.01);
            watched += 0.01;
        }
        EXPECT_EQ(Time::GameTime(), gameTime) << "no game time under the advert";
        if (Car()) {
            EXPECT_EQ(Car()->GetTransform().Position().z, z) << "the car stands still under the advert";
        }
        EXPECT_NEAR(watched, Length(), 0.05);
        Run(0.02); // the result comes on the next frame
        EXPECT_EQ(AdvController::ShownCount(), shown + 1);
        return !Card().IsPlaying();
    }
};

// The owed advert of a free continue plays when the run ends; the finish screen opens after it, in the
// same run, whatever the advert's length. The next run is not ended by it.
TEST_P(AdvertPlacementsTest, SaveMeFreeEndsTheRunThatOwedItAndNoOther) {
    StartRun();
    Crash();
    Offer().onClick_SaveAdv();
    Run(2.1);
    Crash();
    const int coins = Coins();
    Run(SaveMeUI::SkipSeconds + 0.01);
    EXPECT_EQ(AdvController::source.Get(), "save_me_free");
    EXPECT_TRUE(WaitForAdv::IsShowing());
    ASSERT_TRUE(WatchAdvert());
    EXPECT_EQ(GameManager::GameState(), GameState::Finish);
    EXPECT_EQ(Coins() - coins, ScoreController::Coins()) << "paid once";
    EXPECT_FALSE(WaitForAdv::IsShowing());

    Finish().onClick_Play();
    RunUntil([] { return Car() && !Car()->modelOnly && GameManager::GameState() == GameState::Playing; }, 10);
    ASSERT_EQ(GameManager::GameState(), GameState::Playing);
    for (int second = 0; second < 40; ++second) {
        TubeCarControllerAccess::shieldTimer(*Car()) = 5;
        Run(1.0);
    }
    EXPECT_EQ(GameManager::GameState(), GameState::Playing) << "the next run goes on";
    EXPECT_FALSE(Car()->Dead);
}

// The doubling pays the run's coins once more and the counters run on to the doubled figure.
TEST_P(AdvertPlacementsTest, FinishX2DoublesTheCoinsOnTheScreenThatAskedForIt) {
    GameManager::OnStartPlaying();
    ScoreController::SetScore(400);
    ScoreController::SetCoins(30);
    const int coins = Coins();
    FinishUI::Show();
    Finish().onClick_DoubleReward();
    ASSERT_TRUE(WatchAdvert());
    EXPECT_EQ(Coins() - coins, 60);
    EXPECT_TRUE(Finish().cnvGroup->Interactable);
    Run(1.0);
    EXPECT_EQ(Finish().CurrentCoins(), 60);
    EXPECT_EQ(GameManager::GameState(), GameState::Finish);
}

// Asked for from the shop that the continue offer opened for keys (the clock is stopped there already):
// the advert runs out, pays, and gives back a clock still stopped by the shop.
TEST_P(AdvertPlacementsTest, NoMoneyAdvertsFromTheShopOfTheContinueOfferFinish) {
    ProfileManager::SpendKey(ProfileManager::GetKeysNumber());
    StartRun();
    for (const char* source : {"no_money_coins", "no_money_chest"}) {
        SCOPED_TRACE(source);
        Crash();
        Offer().onClick_Save();
        ASSERT_TRUE(ShopUI::IsShowing());
        ASSERT_EQ(Time::TimeScale(), 0.0f);
        const int coins = Coins();
        const int chests = ProfileManager::GetChestsNumber();
        const bool chest = std::string(source) == "no_money_chest";
        NoMoneyUI::Show(Price{50, chest ? MoneyType::Keys : MoneyType::Soft, 0});
        Frames(2, 0.01);
        NoMoneyUI& dialog = *NoMoneyUI::Instance->Get();
        if (chest)
            dialog.onClick_WatchVideoChest();
        else
            dialog.onClick_WatchVideoCoins();
        EXPECT_EQ(AdvController::source.Get(), source);
        ASSERT_TRUE(WatchAdvert());
        EXPECT_EQ(Coins() - coins, chest ? 0 : NoMoneyUI::AdvertCoins);
        if (chest) {
            EXPECT_TRUE(OpenChestUI::IsShowing()) << "the chest opens at once";
            OpenChestUI::Instance->Get()->onClick_open();
            // The chest is spent; a draw of chests (one entry of the table) gives them.
            int drawnChests = 0;
            for (const Reward& reward : OpenChestUI::Instance->Get()->TakenRewards())
                if (reward.Type == RewardType::chests)
                    drawnChests += reward.NumberValue;
            OpenChestUI::Instance->Get()->onClick_take();
            Frames(2, 0.01);
            EXPECT_EQ(ProfileManager::GetChestsNumber(), chests + drawnChests);
        }
        EXPECT_EQ(Time::TimeScale(), 0.0f) << "the shop still holds the clock";
        EXPECT_TRUE(SaveMeUI::IsShowing());
        EXPECT_TRUE(EventSystem::KeyDown("Escape")) << "the shop's close control";
        EventSystem::KeyUp("Escape");
        RunUntil([] { return !ShopUI::IsShowing(); }, 1.0);
        ASSERT_FALSE(ShopUI::IsShowing());
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        Run(SaveMeUI::SkipSeconds + 0.1);
        if (!chest) {
            // The keys bought with nothing: the offer ran out and the run ended; play the next one.
            ASSERT_EQ(GameManager::GameState(), GameState::Finish);
            Finish().onClick_Play();
            RunUntil([] { return Car() && !Car()->modelOnly; }, 10);
            Run(0.3);
        }
    }
}

// The garage's free chest and the chest popup's doubled take, in the menu.
TEST_P(AdvertPlacementsTest, GarageFreeChestAndChestX2PayAfterTheAdvert) {
    const int chests = ProfileManager::GetChestsNumber();
    ProfileInfo::Instance->Get()->onClick_getFreeChest();
    EXPECT_EQ(AdvController::source.Get(), "garage_free_chest");
    ASSERT_TRUE(WatchAdvert());
    EXPECT_EQ(ProfileManager::GetChestsNumber(), chests + 1);
    EXPECT_FALSE(WaitForAdv::IsShowing());
    ASSERT_TRUE(OpenChestUI::IsShowing());

    OpenChestUI& popup = *OpenChestUI::Instance->Get();
    popup.onClick_open();
    Run(1.2); // the next advert loads
    const std::vector<Reward> drawn = popup.TakenRewards();
    const int opened = static_cast<int>(AnalyticsController::SentEvents().size());
    popup.onClick_take2x();
    EXPECT_EQ(AdvController::source.Get(), "chest_x2");
    ASSERT_TRUE(WatchAdvert());
    bool takenTwice = false;
    const auto& events = AnalyticsController::SentEvents();
    for (size_t i = static_cast<size_t>(opened); i < events.size(); ++i)
        takenTwice = takenTwice || (events[i].Name == "open_chest" && events[i].Data["Type"] == "x2");
    EXPECT_TRUE(takenTwice);
    // The chest was spent; a draw of chests (the table holds one entry of them) gave them twice.
    int drawnChests = 0;
    for (const Reward& reward : drawn)
        if (reward.Type == RewardType::chests)
            drawnChests += reward.NumberValue;
    EXPECT_EQ(ProfileManager::GetChestsNumber(), chests + 2 * drawnChests);
}

// An interstitial due at play again holds the restart: the next run starts after it, with the car seen.
TEST_P(AdvertPlacementsTest, AnInterstitialAtPlayAgainHoldsTheNextRun) {
    TitleDataService::Data->GarageAdvEachNLoads = 1;
    GameManager::OnStartPlaying();
    FinishUI::Show();
    Finish().onClick_Play();
    ASSERT_EQ(ShowAdvEachNLoads::ScriptLoadsNumber(), 0) << "the second menu return showed one";
    ASSERT_TRUE(WatchAdvert());
    EXPECT_EQ(GameManager::GameState(), GameState::Menu) << "the restart waited";
    ASSERT_NE(Car(), nullptr);
    EXPECT_TRUE(Car()->modelOnly);
    RunUntil([] { return Car() && !Car()->modelOnly; }, 10);
    EXPECT_EQ(GameManager::GameState(), GameState::Playing);
}

INSTANTIATE_TEST_SUITE_P(Lengths, AdvertPlacementsTest, ::testing::Values(3000, 30000),
                         [](const auto& info) { return std::to_string(info.param / 1000) + "s"; });

// An advertising service whose results come when the test delivers them, as a slow network's would.
class HeldAdvertising final : public IAdvertising {
public:
    void Initialize(const std::string&) override {}
    bool IsReady(std::string_view) const override { return true; }
    void Show(std::string_view, std::function<void(ShowResult)> onResult) override {
        held = std::move(onResult);
    }
    void Deliver(ShowResult result) {
        if (held)
            held(result);
    }

private:
    std::function<void(ShowResult)> held;
};

class LateAdvertTest : public test::RunScreensFixture {
protected:
    void SetUp() override {
        RunScreensFixture::SetUp();
        Advertising::Instance = service;
    }
    static size_t EndedLines() {
        size_t n = 0;
        for (const LogEntry& e : Log::Entries())
            n += e.Message == "Advert: the run that asked for it has ended" ? 1 : 0;
        return n;
    }
    std::shared_ptr<HeldAdvertising> service = std::make_shared<HeldAdvertising>();
};

// The owed advert's result comes after its wait gave up and the player went on to the next run: the
// finish screen it opens would end that run. It does nothing, and says so once.
TEST_F(LateAdvertTest, ALateOwedAdvertDoesNothingToTheNextRun) {
    StartRun();
    Crash();
    Offer().onClick_SaveAdv();
    Run(2.1);
    Crash();
    Run(SaveMeUI::SkipSeconds + 0.01);
    RunUntil([] { return GameManager::GameState() == GameState::Finish; }, 6);
    ASSERT_EQ(GameManager::GameState(), GameState::Finish) << "the advert wait gave up";
    Finish().onClick_Play();
    RunUntil([] { return Car() && !Car()->modelOnly; }, 10);
    ASSERT_EQ(GameManager::GameState(), GameState::Playing);
    const int coins = ProfileManager::GetMoney(MoneyType::Soft);

    service->Deliver(ShowResult::Finished);
    service->Deliver(ShowResult::Finished); // the stored callback runs again
    Run(0.1);
    EXPECT_EQ(GameManager::GameState(), GameState::Playing);
    EXPECT_FALSE(Car()->Dead);
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), coins);
    EXPECT_EQ(EndedLines(), 1u);
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, "FinishUI: no run is being played"));
}

// The doubling's result comes after its finish screen was left: the coins of the run that asked are
// paid, and the next run's finish screen is left as it is.
TEST_F(LateAdvertTest, ALateDoublingPaysItsRunAndLeavesTheNextFinishScreenAlone) {
    GameManager::OnStartPlaying();
    ScoreController::SetCoins(30);
    FinishUI::Show();
    Finish().onClick_DoubleReward();
    Finish().onClick_Play();
    RunUntil([] { return Car() && !Car()->modelOnly; }, 10);
    ScoreController::SetCoins(7);
    FinishUI::Show();
    Run(1.0);
    const int coins = ProfileManager::GetMoney(MoneyType::Soft);

    service->Deliver(ShowResult::Finished);
    Run(1.0);
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft) - coins, 30) << "the first run's coins once more";
    EXPECT_EQ(FinishUI::takenCoins.Get(), 7);
    EXPECT_EQ(Finish().CurrentCoins(), 7);
    EXPECT_EQ(EndedLines(), 1u);
}

} // namespace
} // namespace wr
