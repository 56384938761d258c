/*
 * Checks how the in-run panel shows factors, score, coins, power-up timers and the new-best label.
 * Values go in through static calls on ScoreController and PowerUpView, and come out as text,
 * alpha, fill and sibling order of objects looked up by path. Tests of timed parts first call
 * StartRunWithPanel and then step whole frames of 0.25 s, a length that adds up exactly in
 * floating point.
 */
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "game/car/HudFixture.h"
#include "game/ui/PowerUpView.h"

namespace wr {
namespace {

using RunHudTest = test::HudFixture;

TEST_F(RunHudTest, AFactorBadgeShowsOnlyFromTwoUp) {
    struct Case {
        int factor;
        const char* text;
        float alpha;
    };
    // The closing 0 follows 14, so it also proves that a badge already on screen is cleared again.
    for (const Case& c : {Case{1, "", 0}, Case{2, "x2", 1}, Case{14, "x14", 1}, Case{0, "", 0}}) {
        SCOPED_TRACE(c.factor);
        ScoreController::SetScoreFactor(c.factor);
        ScoreController::SetCoinsFactor(c.factor);
        EXPECT_EQ(InPanel<Text>("ScoreFactorGroup/ScoreFactor").Content(), c.text);
        EXPECT_EQ(InPanel<CanvasGroup>("ScoreFactorGroup").Alpha, c.alpha);
        EXPECT_EQ(InPanel<Text>("CoinsFactorGroup/CoinsFactor").Content(), c.text);
        EXPECT_EQ(InPanel<CanvasGroup>("CoinsFactorGroup").Alpha, c.alpha);
    }
}

TEST_F(RunHudTest, TheScoreTextChangesOnlyWithTheValueAndTheCoinsAlwaysRewrite) {
    Text& score = InPanel<Text>("ScoreText");
    Text& coins = InPanel<Text>("CoinsText");
    EXPECT_EQ(score.Content(), "0");
    ScoreController::SetScore(120);
    EXPECT_EQ(score.Content(), "120");
    EXPECT_EQ(ScoreController::Score(), 120);
    // Planting a foreign text tells a skipped write from a repeated one, since both would
    // otherwise read 120.
    score.SetContent("stale");
    ScoreController::SetScore(120);
    EXPECT_EQ(score.Content(), "stale") << "the same value leaves the text alone";

    ScoreController::SetCoins(7);
    coins.SetContent("stale");
    ScoreController::SetCoins(7);
    EXPECT_EQ(coins.Content(), "7");
    EXPECT_EQ(ScoreController::Coins(), 7);
}

TEST_F(RunHudTest, TheNewestPowerUpStandsFirstAndEachIconRunsItsOwnClock) {
    StartRunWithPanel();
    PowerUpView& nitro = InPanel<PowerUpView>("PowerUpRow/PowerUp_nitro");
    PowerUpView& shield = InPanel<PowerUpView>("PowerUpRow/PowerUp_shield");
    // Shown takes all three: active, fully opaque and holding a place in the row's layout.
    auto shown = [](PowerUpView& v) {
        return v.IsActive() && v.GetComponent<CanvasGroup>()->Alpha == 1 &&
               !v.GetComponent<LayoutElement>()->IgnoreLayout;
    };
    PowerUpView::Activate(BonusType::Nitro, 20);
    PowerUpView::Activate(BonusType::Shield, 4);
    EXPECT_TRUE(shown(nitro));
    EXPECT_TRUE(shown(shield));
    EXPECT_EQ(shield.GetTransform().GetSiblingIndex(), 0) << "the later one first";
    EXPECT_EQ(nitro.GetTransform().GetSiblingIndex(), 1);

    const Image& ring = *nitro.timerImage.Get();
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(ring.FillAmount, 1.0f) << "starts full";
    // The ring lags the clock by one frame: it is still full after the first, so 40 more frames
    // take off 10 of the 20 s.
    Frames(40, 0.25);
    EXPECT_FLOAT_EQ(ring.FillAmount, 0.5f);
    EXPECT_FALSE(shown(shield)) << "the shield's 4 s ran out on its own";
    EXPECT_TRUE(shield.GetComponent<LayoutElement>()->IgnoreLayout) << "out of the row";
    // This makes 79 frames, or 19.75 s, the last moment at which nitro may still show.
    Frames(38, 0.25);
    EXPECT_TRUE(shown(nitro));
    Frames(1, 0.25);
    EXPECT_FALSE(shown(nitro)) << "empty after 20 s (80 frames)";

    // A second activation restarts an icon and brings it to the front; Deactivate and Menu hide.
    PowerUpView::Activate(BonusType::Shield, 4);
    PowerUpView::Activate(BonusType::Nitro, 20);
    EXPECT_EQ(nitro.GetTransform().GetSiblingIndex(), 0);
    PowerUpView::Deactivate(BonusType::Shield);
    EXPECT_FALSE(shown(shield));
    GameManager::ResetGameScene();
    EXPECT_FALSE(shown(nitro));
    // Hidden icons stay registered, so a later activation can still find them.
    EXPECT_EQ(PowerUpView::views->size(), 5u);
}

TEST_F(RunHudTest, TheNewBestEffectShowsItsLabelForTwoSeconds) {
    StartRunWithPanel();
    GameObject& label = InPanel("NewBest");
    EXPECT_FALSE(label.ActiveSelf());
    ScoreController::ShowBestScoreAnimation();
    EXPECT_EQ(Panel().GetComponent<Animator>()->TriggerCount("Show"), 1);
    Frames(1, 0.25);
    EXPECT_TRUE(label.ActiveSelf());
    // Nine frames in all, 2.25 s, which is past the label's two seconds.
    Frames(8, 0.25);
    EXPECT_FALSE(label.ActiveSelf());
}

} // namespace
} // namespace wr
