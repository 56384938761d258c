#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/UI.h"
#include "game/car/ScoreController.h"
#include "game/flow/MenuUI.h"
#include "game/flow/RunScreensFixture.h"
#include "game/missions/QuestsManager.h"
#include "game/presentation/Bar.h"
#include "game/presentation/QualityManager.h"
#include "game/profile/EditedProfile.h"
#include "game/profile/MoneyType.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/AdvertCard.h"

namespace wr {
namespace {

// The finish screen opened on a run's results, and its counters read frame by frame.
class FinishUITest : public test::RunScreensFixture {
protected:
    // A run of this score and these coins ends: the finish screen opens.
    void FinishRun(int score, int coins) {
        GameManager::OnStartPlaying();
        ScoreController::SetScore(score);
        ScoreController::SetCoins(coins);
        moneyBefore = ProfileManager::GetMoney(MoneyType::Soft);
        FinishUI::Show();
        ASSERT_EQ(GameManager::GameState(), GameState::Finish);
    }
    int Credited() const { return ProfileManager::GetMoney(MoneyType::Soft) - moneyBefore; }
    std::pair<int, int> Shown() const { return {Finish().CurrentScore(), Finish().CurrentCoins()}; }
    // One frame of the count-up (frames only: the run is over).
    void Step() { Frames(1, 0.01); }
    void PastDelay() { Frames(50, 0.01); }
    CanvasGroup& Controls() { return *Finish().cnvGroup.Get(); }
    Button& DoubleReward() { return *Finish().doubleRewardButton.Get(); }

    int moneyBefore = 0;
};

// The coins are paid as the screen opens; the counters then climb from 0 in at most 20 steps, each
// clamped at its target.
TEST_F(FinishUITest, TheCoinsArePaidFirstAndTheCountersClimbInTwentyClampedSteps) {
    struct Case {
        int score, coins;
        int coinsReachedAt, scoreReachedAt; // the step that shows the final figure
    };
    // Steps: 1000 by 50 and 37 by 2 (38 clamped to 37 on the 19th); 7 by 1 and 100 by 5.
    for (const Case& c : {Case{1000, 37, 19, 20}, Case{0, 0, 0, 0}, Case{7, 100, 20, 7}}) {
        SCOPED_TRACE(std::to_string(c.score) + " / " + std::to_string(c.coins));
        FinishRun(c.score, c.coins);
        EXPECT_TRUE(Finish().IsShowing());
        EXPECT_EQ(Credited(), c.coins) << "credited before the count-up shows them";
        EXPECT_EQ(TextOf(Finish().scoreField), "0");
        EXPECT_EQ(TextOf(Finish().coinsField), "0");
        EXPECT_EQ(TextOf(Finish().BestScoreField),
                  "Best score: " + std::to_string(ProfileManager::GetHighScore()));
        Frames(49, 0.01);
        EXPECT_EQ(Shown(), std::make_pair(0, 0)) << "nothing moves for 0.5 s";
        // Each frame from then on is one step; count the frames in which the figures moved.
        int steps = 0, coinsAt = 0, scoreAt = 0;
        for (int frame = 0; frame < 40; ++frame) {
            const std::pair<int, int> before = Shown();
            Step();
            if (Shown() == before)
                continue;
            ++steps;
            if (!coinsAt && Finish().CurrentCoins() == c.coins)
                coinsAt = steps;
            if (!scoreAt && Finish().CurrentScore() == c.score)
                scoreAt = steps;
            EXPECT_LE(Finish().CurrentCoins(), c.coins);
            EXPECT_LE(Finish().CurrentScore(), c.score);
        }
        EXPECT_FALSE(Finish().IsCounting());
        EXPECT_EQ(coinsAt, c.coinsReachedAt);
        EXPECT_EQ(scoreAt, c.scoreReachedAt);
        EXPECT_EQ(steps, std::max(c.coinsReachedAt, c.scoreReachedAt));
        EXPECT_EQ(TextOf(Finish().scoreField), std::to_string(c.score));
        EXPECT_EQ(TextOf(Finish().coinsField), std::to_string(c.coins));
        EXPECT_EQ(Credited(), c.coins);
        Finish().onClick_Garage();
    }
}

// NEW BEST shows over a run that scored more than the best stored before it, and only then (the stored
// best only rises: the cases climb).
TEST_F(FinishUITest, NewBestMarksOnlyARunThatBeatTheStoredBest) {
    struct Case {
        int best, score;
        bool newBest;
    };
    for (const Case& c : {Case{0, 0, false}, Case{0, 1, true}, Case{500, 800, true}, Case{800, 800, false},
                          Case{800, 799, false}}) {
        SCOPED_TRACE(std::to_string(c.best) + " then " + std::to_string(c.score));
        ProfileManager::SetHighScore(c.best);
        ASSERT_EQ(ProfileManager::GetHighScore(), c.best);
        FinishRun(c.score, 0);
        EXPECT_EQ(Finish().IsNewBest(), c.newBest);
        EXPECT_EQ(Finish().newBestMark->ActiveInHierarchy(), c.newBest);
        Finish().onClick_Garage();
    }
}

// The finish screen shows the active pack's level, its missions done and a bar of their mean progress;
// with every pack done, that it is.
TEST_F(FinishUITest, TheMissionPackProgressIsShown) {
    QuestsLevel pack = nlohmann::ordered_json::parse(
                           R"({"level": 3, "quests": [{"type": 0, "targetNumber": 100, "counter": 100},
                {"type": 0, "targetNumber": 10, "counter": 5}, {"type": 0, "targetNumber": 4, "counter": 0}]})")
                           .get<QuestsLevel>();
    test::LoadEditedProfile([](ProfileData& p) { p.CompletedPacksOfQuests = 3; });
    ProfileManager::SetActiveQuests(&pack);
    FinishRun(10, 1);
    EXPECT_EQ(TextOf(Finish().missionsField), "Missions · level 3: 1 of 3 done");
    EXPECT_NEAR(Finish().missionsBar->handler->AnchorMax.x, 0.5f, 1e-5f) << "(1 + 0.5 + 0) / 3";
    Finish().onClick_Garage();

    ProfileManager::SetActiveQuests(nullptr);
    FinishRun(10, 1);
    EXPECT_EQ(TextOf(Finish().missionsField), "Every mission pack is complete");
    EXPECT_FLOAT_EQ(Finish().missionsBar->handler->AnchorMax.x, 1.0f);
}

// Doubling while the count-up runs: the controls are blocked, the same coins are paid once more when the
// advert was watched, and the counters go on from where they stood to the doubled coins.
TEST_F(FinishUITest, DoublingMidCountUpPaysTheCoinsTwiceAndTheCountersRunOn) {
    Run(0.1); // the advert loads
    const size_t reportsBefore = QuestsManager::Reports().size();
    FinishRun(1000, 37);
    PastDelay();
    Frames(5, 0.01);
    const std::pair<int, int> atRequest = Shown();
    ASSERT_GT(atRequest.second, 0);
    ASSERT_LT(atRequest.second, 37);

    Finish().onClick_DoubleReward();
    EXPECT_FALSE(Controls().Interactable);
    EXPECT_FALSE(DoubleReward().Interactable);
    EXPECT_EQ(AdvController::source.Get(), "finish_x2");
    std::pair<int, int> last = Shown();
    for (int i = 0; i < 300; ++i) {
        Frames(1, 0.01);
        EXPECT_GE(Finish().CurrentCoins(), last.second) << "the counters never jump back";
        EXPECT_GE(Finish().CurrentScore(), last.first);
        last = Shown();
    }
    EXPECT_EQ(Credited(), 74) << "twice the run's coins in all";
    EXPECT_EQ(FinishUI::takenCoins.Get(), 74);
    EXPECT_EQ(Shown(), std::make_pair(1000, 74));
    EXPECT_EQ(TextOf(Finish().coinsField), "74");
    EXPECT_TRUE(Controls().Interactable);
    EXPECT_FALSE(DoubleReward().Interactable) << "once per screen";
    std::vector<int> collected;
    const auto& reports = QuestsManager::Reports();
    for (size_t i = reportsBefore; i < reports.size(); ++i)
        if (reports[i].Type == QuestType::CollectCoins)
            collected.push_back(reports[i].Count);
    EXPECT_EQ(collected, std::vector<int>{37}) << "the mission hears of the undoubled amount";
}

// No reward without a watched advert: the controls come back after 2 s of game time, which stands still
// while the advert is on screen, and the offer is gone.
TEST_F(FinishUITest, AnAdvertNotWatchedDoublesNothingAndTheControlsComeBackAfterTwoSeconds) {
    struct Case {
        const char* what;
        const char* outcome; // null: no advert ready
    };
    for (const Case& c : {Case{"skipped", "skipped"}, Case{"not ready", nullptr}}) {
        SCOPED_TRACE(c.what);
        if (c.outcome) {
            Settings::SetString(AdvOutcomeKey, c.outcome);
            Run(0.1);
        } else {
            Settings::SetInt(AdvReadyDelayKey, 60000);
            AdvController::ShowRewardedAd(nullptr, "test"); // takes the loaded advert
        }
        FinishRun(500, 20);
        Finish().onClick_DoubleReward();
        // The skipped advert, or the one another request took, runs out first.
        const AdvertCard* card = FindObjectOfType<AdvertCard>();
        ASSERT_NE(card, nullptr);
        for (int i = 0; i < 200 && card->IsPlaying(); ++i)
            Frames(1, 0.01);
        ASSERT_FALSE(card->IsPlaying());
        Frames(199, 0.01);
        EXPECT_FALSE(Controls().Interactable);
        Frames(2, 0.01);
        EXPECT_TRUE(Controls().Interactable);
        Frames(300, 0.01);
        EXPECT_EQ(Credited(), 20);
        EXPECT_FALSE(DoubleReward().Interactable);
        Finish().onClick_Garage();
        EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    }
}

// Esc on the advert card closes the advert (skipped) and leaves the finish screen below it alone; its
// controls come back 2 s later (the advert held the clock until then).
TEST_F(FinishUITest, EscOnTheDoublingAdvertClosesTheAdvertOnly) {
    Settings::SetInt(AdvLengthKey, 4000);
    Run(0.1);
    FinishRun(500, 20);
    Finish().onClick_DoubleReward();
    Frames(210, 0.01);
    ASSERT_FALSE(Controls().Interactable) << "no game time has passed under the advert";
    EventSystem::KeyDown("Escape");
    EventSystem::KeyUp("Escape");
    Frames(10, 0.01);
    EXPECT_EQ(GameManager::GameState(), GameState::Finish);
    EXPECT_TRUE(Finish().IsShowing());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "The ad was skipped before reaching the end."));
    Frames(200, 0.01);
    EXPECT_TRUE(Controls().Interactable);
    EXPECT_TRUE(Finish().IsShowing());
    Frames(100, 0.01);
    EXPECT_EQ(Credited(), 20);
}

// Play again goes through the menu and starts the next run by itself; the garage stays in the menu.
// Neither leaves the death effect on. A second end of the same run pays nothing more.
TEST_F(FinishUITest, PlayAgainAndGarageLeaveThroughTheMenu) {
    StartRun();
    Crash();
    Run(SaveMeUI::SkipSeconds + 0.01);
    ASSERT_EQ(GameManager::GameState(), GameState::Finish);
    const int money = ProfileManager::GetMoney(MoneyType::Soft);
    FinishUI::Show();
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), money);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "FinishUI: no run is being played"));

    Finish().onClick_Play();
    EXPECT_FALSE(Finish().IsShowing());
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    EXPECT_FALSE(QualityManager::IsDeathEffectOn());
    Run(0.16);
    EXPECT_EQ(GameManager::GameState(), GameState::Playing) << "the restart presses play";

    StartRun();
    Crash();
    Run(SaveMeUI::SkipSeconds + 0.01);
    Finish().onClick_Garage();
    Run(1.0);
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    EXPECT_FALSE(MenuUI::Restart);
    EXPECT_FALSE(QualityManager::IsDeathEffectOn());
}

} // namespace
} // namespace wr
