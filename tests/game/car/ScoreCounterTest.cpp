/*
 * Checks how distance driven becomes metres, score, mission reports, a stored best and a finish
 * event. Drive moves the car and steps the world; the counter samples the position, applies its
 * factors and passes the result to the HUD and the missions, and the end of the run saves the best
 * and sends the event. Reports and events pile up within a test, so checks compare differences or
 * take the latest entry. Whatever shapes a run, such as the profile, the car or its mode, is set
 * before StartRun.
 */
#include <gtest/gtest.h>

#include "game/car/RunFixture.h"
#include "game/online/AnalyticsController.h"
#include "game/profile/EditedProfile.h"
#include "support/FakeGameBackend.h"

namespace wr {
namespace {

// The player's car held still by the test, which moves it along the tube by hand frame by frame, with a
// HUD; the run starts on the first frame.
class ScoreCounterTest : public test::RunFixture {
protected:
    // Length of one step in seconds. Drive divides the speed by the same 60, so both must change
    // together.
    static constexpr double Fps60 = 1.0 / 60.0;

    // The base SetUp comes first because it makes the car that modelOnly is set on; from then on
    // only Drive moves it.
    void SetUp() override {
        RunFixture::SetUp();
        FakeGameBackend::InstallSignedIn(); // events go out only while signed in
        BuildHud();
        car->modelOnly = true;
    }
    // Frames of 1/60 s, the car moving `speed` units per second along +z.
    void Drive(float speed, int frames) {
        // The car moves before the frame is stepped, so a sample taken in that frame already
        // includes the move.
        for (int i = 0; i < frames; ++i) {
            car->GetTransform().SetPosition(Position() + glm::vec3(0.0f, 0.0f, speed / 60.0f));
            world.Frame(Fps60);
        }
    }
    // A fresh player's car in place of the current one, as every Menu entry makes.
    void NewCar() {
        // The zero-length frame runs between removing the old car and making the new one, without
        // advancing any timer. No frame follows the creation, so the new car's components have not
        // had their first frame on return; one test depends on that.
        GameObject::Destroy(car->Object());
        world.Frame(0);
        GameObject* made = GameObject::Instantiate("Cars/car_1");
        ASSERT_NE(made, nullptr);
        made->GetTransform().SetPosition({0.0f, -4.7f, 0.0f});
        car = made->GetComponent<TubeCarController>();
        car->InitializePlayer();
        car->Go();
        car->modelOnly = true;
        // Both pointers belonged to the destroyed car and must be fetched again.
        collector = car->BonusController();
        counter = car->ScoreCounter();
    }
    // Searches from the newest event back, so a second run in the same test finds its own event;
    // null when none has that name. The result points into the list of sent events, so read it
    // before more are sent.
    static const AnalyticsController::PlayerEvent* LastEvent(const char* name) {
        const auto& events = AnalyticsController::SentEvents();
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->Name == name)
                return &*it;
        return nullptr;
    }
};

TEST_F(ScoreCounterTest, EveryFifthFrameCountsTheWholeMetresAndDropsTheFraction) {
    StartRun();
    struct Case {
        float speed;
        int metresPerSecond;
    };
    // Five frames at 20 units per second cover 1.67 m, counted as 1; twelve samples a second give
    // 12, not 20. At 80 they cover 6.67 m, counted as 6, giving 72. Any 60 frames in a row hold
    // exactly twelve samples, so the phase of the sampling does not matter.
    for (const Case& c : {Case{20, 12}, Case{80, 72}}) {
        SCOPED_TRACE(c.speed);
        Drive(c.speed, 60); // settle into the speed
        const int before = counter->Meters();
        Drive(c.speed, 60);
        EXPECT_EQ(counter->Meters() - before, c.metresPerSecond);
    }
    EXPECT_EQ(counter->Score(), counter->Meters()) << "base factor 1, no power-up";
    EXPECT_EQ(ScoreController::Score(), counter->Score());
    // Metres are reported piece by piece, and the pieces must add up to the total with nothing
    // lost or sent twice.
    int reported = 0;
    for (int d : ReportedCounts(QuestType::DriveMeters))
        reported += d;
    EXPECT_EQ(reported, counter->Meters());
}

TEST_F(ScoreCounterTest, ScoreGrowsByTheMetresTimesTheFactors) {
    // Three completed mission packs when the car is made: a base factor of 3.
    ProfileManager::IncrementCompletedQuestsPack();
    ProfileManager::IncrementCompletedQuestsPack();
    NewCar();
    StartRun();
    ASSERT_EQ(counter->BaseScoreFactor, 3);

    counter->Activate2XFactor();
    EXPECT_EQ(counter->ScoreFactor(), 6);
    Drive(20, 60);
    int score = counter->Score();
    Drive(20, 60);
    EXPECT_EQ(counter->Score() - score, 12 * 6);

    counter->ActivateSingleUseFactor(1);
    counter->ActivateSingleUseFactor(2);
    // The single-use factors add 7 to the base of 3, and the doubling applies to the whole sum: 2
    // * 10 = 20.
    EXPECT_EQ(counter->ScoreFactor(), 2 * (3 + 7));
    score = counter->Score();
    Drive(20, 60);
    EXPECT_EQ(counter->Score() - score, 12 * 20);
    // One sample at this speed is 1 m, so the last report is 1 * 20: the gain, not the running
    // total.
    EXPECT_EQ(ReportedCounts(QuestType::ReachScore).back(), 20) << "the score gained at the last count";
}

TEST_F(ScoreCounterTest, ScoreX2EndsOnTheFrameItsTimerReachesZero) {
    StartRun();
    counter->Activate2XFactor();
    EXPECT_TRUE(counter->IsScoreBonus());
    const float seconds = ProfileManager::GetBonusInfo("score_multiplayer");
    ASSERT_GT(seconds, 1.0f);
    // Frames of 0.25 s sum exactly: the timer lands on 0.
    const int frames = static_cast<int>(seconds / 0.25f);
    // The cast above truncates, so a duration off the 0.25 s grid would put the end on another
    // frame; this stops the test first.
    ASSERT_FLOAT_EQ(frames * 0.25f, seconds) << "the shipped duration is a multiple of 0.25 s";
    // One frame short of the end: for a duration of 10 s, 39 of 40 frames.
    Frames(frames - 1, 0.25);
    EXPECT_TRUE(counter->IsScoreBonus());
    EXPECT_EQ(counter->ScoreFactor(), 2);
    Frames(1, 0.25);
    EXPECT_FALSE(counter->IsScoreBonus());
    EXPECT_EQ(counter->ScoreFactor(), 1);
}

TEST_F(ScoreCounterTest, NothingCountsWhileDeadAndTheRolledDistanceCountsAtTheNextSample) {
    StartRun();
    Drive(20, 60);
    car->Dead = true;
    const int meters = counter->Meters();
    Drive(20, 60);
    EXPECT_EQ(counter->Meters(), meters);
    car->Dead = false;
    // Five frames hold one sample whatever the phase. By then at least 20 m rolled while dead plus
    // a third of a metre have gathered, so dropping the fraction still leaves 20.
    Drive(20, 5);
    EXPECT_GE(counter->Meters() - meters, 20) << "the second rolled while dead, counted in one piece";
}

TEST_F(ScoreCounterTest, TheNewBestMomentNeedsAStoredBest) {
    struct Case {
        const char* what;
        int best;
        int highScoreReports;
    };
    for (const Case& c : {Case{"first run, no stored best", 0, 0}, Case{"a stored best of 10", 10, 1}}) {
        SCOPED_TRACE(c.what);
        // The first pass stores its own score as the best; loading the profile again puts it back
        // to 10, which the second run can beat.
        test::LoadEditedProfile([&](ProfileData& p) { p.HighScore = c.best; });
        const int reports = Reports(QuestType::HighScore);
        const int shows = hudObject->GetComponent<Animator>()->TriggerCount("Show");
        GameManager::ResetGameScene();
        NewCar();
        StartRun();
        // Four seconds give about 48 points, well past 10, so a moment that repeated after the
        // crossing would show up as extra reports.
        Drive(20, 240);
        ASSERT_GT(counter->Score(), 20);
        EXPECT_EQ(Reports(QuestType::HighScore) - reports, c.highScoreReports) << "once per run";
        EXPECT_EQ(hudObject->GetComponent<Animator>()->TriggerCount("Show") - shows, c.highScoreReports);

        GameManager::OnFinishPlaying();
        EXPECT_EQ(ProfileManager::GetHighScore(), counter->Score()) << "the best is stored at the finish";
        const auto* finish = LastEvent("finish");
        ASSERT_NE(finish, nullptr);
        // ordered_json compares keys in order, so the sequence Score, Meters, Coins is checked as
        // well as the values.
        EXPECT_EQ(finish->Data, nlohmann::ordered_json({{"Score", counter->Score()},
                                                        {"Meters", counter->Meters()},
                                                        {"Coins", collector->CoinsCollected()}}));
    }
}

TEST_F(ScoreCounterTest, ARunWithNoScoreStoresNothingAndStillReports) {
    test::LoadEditedProfile([](ProfileData& p) { p.HighScore = 50; });
    // Nothing is driven, so the score stays 0 and must not replace the stored 50.
    StartRun();
    GameManager::OnFinishPlaying();
    EXPECT_EQ(ProfileManager::GetHighScore(), 50);
    ASSERT_NE(LastEvent("finish"), nullptr);
    EXPECT_EQ(LastEvent("finish")->Data["Score"], 0);
}

// A car bought in the garage is made anew; play pressed in the same frame raises Playing before the new
// car's first frame, or the car is made just after it. Either way the run that drives scores and
// collects.
TEST_F(ScoreCounterTest, ACarMadeInTheFrameTheRunStartsCountsTheRun) {
    BuildPools();
    for (bool carFirst : {true, false}) {
        SCOPED_TRACE(carFirst ? "car made, then Playing" : "Playing, then car made");
        GameManager::ResetGameScene();
        world.Frame(0);
        // With the car first, Playing is raised before any frame has run on it. In the other order
        // the change has already passed when the car is made, so its counter cannot rely on being
        // told.
        if (carFirst) {
            NewCar();
            GameManager::OnStartPlaying();
        } else {
            GameManager::OnStartPlaying();
            NewCar();
        }
        // 120 frames hold 24 samples of 1 m, which leaves a few to spare over the 20 required.
        Drive(20, 120);
        EXPECT_GT(counter->Meters(), 20);
        EXPECT_EQ(counter->Score(), counter->Meters());
        EXPECT_EQ(ScoreController::Score(), counter->Score());
        const int coins = collector->CoinsCollected();
        GameObject& coin = PlaceBonus(1, collector->GetTransform().Position() + glm::vec3(0.0f, 0.0f, 1.0f));
        // The pickup is handed to the collector directly, so the check does not depend on the two
        // colliding.
        collector->Trigger(Take(coin));
        EXPECT_EQ(collector->CoinsCollected(), coins + 1);
    }
}

TEST_F(ScoreCounterTest, OnABotsCarTheCounterDoesNothingAtAll) {
    // The mode is set before the first frame, so the counter starts on a car that is already a
    // bot's.
    A::mode(*car) = TubeCarMode::Bot;
    StartRun();
    // On a player's car this drive would count 72 m: 24 samples of 3 whole metres.
    Drive(40, 120);
    GameManager::OnFinishPlaying();
    EXPECT_EQ(counter->Meters(), 0);
    EXPECT_EQ(Reports(QuestType::DriveMeters), 0);
    EXPECT_EQ(LastEvent("finish"), nullptr);
}

} // namespace
} // namespace wr
