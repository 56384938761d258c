/*
 * Runs the local advert service on short, fixed timings and steps frames to see when placements
 * become ready and results arrive. Initialize starts the loading, Show takes one advert at a time,
 * and the result comes on a later frame. Without a presenter the service times the advert itself
 * and takes the outcome from a setting; with one, the presenter ends it. After an advert ends, the
 * loading delay runs again.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "platform/Advertising.h"

namespace wr {
namespace {

class LocalAdvertisingTest : public ::testing::Test {
protected:
    World world;
    std::shared_ptr<LocalAdvertising> ads = std::make_shared<LocalAdvertising>();
    std::vector<ShowResult> results;

    // Both values are in milliseconds: ready after 0.5 seconds, and an advert 2 seconds long.
    LocalAdvertisingTest() {
        Settings::SetInt(AdvReadyDelayKey, 500);
        Settings::SetInt(AdvLengthKey, 2000);
    }

    std::function<void(ShowResult)> record() {
        return [this](ShowResult r) { results.push_back(r); };
    }
    // Adding 0.5 rounds to the nearest count, because a division such as 0.45 / 0.05 may land just
    // under 9 and would be cut to 8 frames.
    void Frames(double seconds, double dt = 0.05) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i)
            world.Frame(dt);
    }
};

TEST_F(LocalAdvertisingTest, PlacementsLoadAfterTheDelayFromInitialize) {
    EXPECT_FALSE(ads->IsReady("rewardedVideo")) << "nothing loads before Initialize";
    Frames(1.0);
    EXPECT_FALSE(ads->IsReady("rewardedVideo"));
    ads->Initialize("1234");
    EXPECT_EQ(ads->GameId(), "1234");
    // 0.45 seconds is just short of the 0.5 delay, and the next 0.1 takes the total to 0.55.
    Frames(0.45);
    EXPECT_FALSE(ads->IsReady("video"));
    Frames(0.1);
    EXPECT_TRUE(ads->IsReady("rewardedVideo"));
    EXPECT_TRUE(ads->IsReady("video"));
    EXPECT_FALSE(ads->IsReady("banner")) << "only the two placements exist";
}

TEST_F(LocalAdvertisingTest, AnEmptyGameIdLeavesAdvertsUnavailable) {
    ads->Initialize("");
    Frames(1.0);
    EXPECT_FALSE(ads->IsReady("rewardedVideo"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no game id"));
}

TEST_F(LocalAdvertisingTest, WithoutAPresenterAnAdvertRunsItsLengthOfRealTimeThenReportsTheOutcome) {
    struct Case {
        const char* setting; // null: not set
        std::optional<ShowResult> result;
        double reportedAfter;
    };
    // An outcome the service does not know, "sideways", plays as finished and logs a warning.
    // "failed" is reported without waiting for the advert's length.
    for (Case c : {Case{nullptr, ShowResult::Finished, 2.0}, Case{"finished", ShowResult::Finished, 2.0},
                   Case{"skipped", ShowResult::Skipped, 2.0}, Case{"failed", ShowResult::Failed, 0.0},
                   Case{"sideways", ShowResult::Finished, 2.0}}) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        World fresh;
        Settings::SetInt(AdvReadyDelayKey, 0);
        Settings::SetInt(AdvLengthKey, 2000);
        if (c.setting)
            Settings::SetString(AdvOutcomeKey, c.setting);
        auto service = std::make_shared<LocalAdvertising>();
        service->Initialize("1234");
        std::vector<ShowResult> got;
        service->Show("rewardedVideo", [&got](ShowResult r) { got.push_back(r); });
        EXPECT_TRUE(got.empty()) << "never inside the call";
        // Real time, not game time: the game's clock standing still does not hold the advert.
        Time::SetTimeScale(0);
        double elapsed = 0;
        // The limit of 5 seconds turns a result that never comes into a failed check instead of an
        // endless loop.
        while (got.empty() && elapsed < 5) {
            fresh.Frame(0.05);
            elapsed += 0.05;
        }
        Time::SetTimeScale(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.result);
        // Allows two frames of 0.05 and a little rounding: a failure due at 0 arrives on a frame,
        // so after 0.05 at the earliest.
        EXPECT_NEAR(elapsed, c.reportedAfter, 0.11);
        EXPECT_EQ(Log::Contains(LogLevel::Warning, "sideways"),
                  c.setting && std::string(c.setting) == "sideways");
        // The log is searched in each round, so this round's warning must not be found by the next
        // one.
        Log::Clear();
    }
}

TEST_F(LocalAdvertisingTest, OneAdvertAtATimeAndTheNextLoadsAfterTheDelay) {
    ads->Initialize("1234");
    Frames(0.55);
    ads->Show("video", record());
    EXPECT_FALSE(ads->IsReady("video"));
    EXPECT_FALSE(ads->IsReady("rewardedVideo")) << "nothing is ready while an advert is on screen";
    EXPECT_TRUE(ads->IsShowing());
    ads->Show("rewardedVideo", record());
    // One frame delivers the refusal while the first advert plays on.
    Frames(0.05);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed}) << "the second request fails at once";
    // Together with the frame above this makes 2.1 seconds, just past the advert's length of 2.
    Frames(2.05);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished}));
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_FALSE(ads->IsReady("video")) << "the next advert is still loading";
    Frames(0.55);
    EXPECT_TRUE(ads->IsReady("video"));
}

TEST_F(LocalAdvertisingTest, APresenterClosingEarlySkipsAndItsEndCountsOnce) {
    std::vector<AdvertPlayback> shown;
    // Keeps the playback that the service hands over, so the test can end the advert when it
    // chooses.
    ads->SetPresenter([&shown](AdvertPlayback p) { shown.push_back(std::move(p)); });
    ads->Initialize("1234");
    Frames(0.55);
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        results.clear();
        shown.clear();
        ads->Show("rewardedVideo", record());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Placement, "rewardedVideo");
        EXPECT_DOUBLE_EQ(shown[0].Length, 2.0);
        // Longer than the advert's 2 seconds: with a presenter set, the length alone does not end
        // it.
        Frames(3.0);
        EXPECT_TRUE(results.empty()) << "the presenter decides when it ends";
        shown[0].End(watched);
        // The second call says the opposite of the first, so the single result below shows that
        // the first one stands.
        shown[0].End(!watched);
        EXPECT_TRUE(results.empty()) << "never inside the call";
        Frames(0.5);
        EXPECT_EQ(results, std::vector<ShowResult>{watched ? ShowResult::Finished : ShowResult::Skipped});
        // Lets the next advert load, since the second round calls Show straight away.
        Frames(0.55);
    }
}

} // namespace
} // namespace wr
