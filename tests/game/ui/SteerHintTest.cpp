#include <gtest/gtest.h>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/GameFixture.h"
#include "game/TapControl.h"
#include "game/car/InputController.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/SteerHint.h"

namespace wr {
namespace {

// The game scene's steering hint over a run (whether it is set to show: the HUD it is on shows with the
// run's panel).
class SteerHintTest : public test::GameFixture {
protected:
    void SetUp() override {
        LoadGame();
        Frames(2, 0.1);
    }
    // PLAY in the garage, and the run under way.
    void Play() {
        test::TapControl("PlayButton");
        for (int i = 0; i < 100 && GameManager::GameState() != GameState::Playing; ++i)
            Frames(1, 0.1);
        ASSERT_EQ(GameManager::GameState(), GameState::Playing);
        Frames(3, 0.1);
    }
    static bool Shown() {
        SteerHint* watch = FindObjectOfType<SteerHint>();
        GameObject* hint = watch ? watch->hint.Get() : nullptr;
        return hint && hint->ActiveSelf();
    }
};

// A profile without a score: the hint shows in the run, not in the garage, and goes for good once the
// player steers.
TEST_F(SteerHintTest, AFirstRunShowsTheHintUntilThePlayerSteers) {
    ASSERT_EQ(ProfileManager::GetHighScore(), 0);
    ASSERT_NE(FindObjectOfType<SteerHint>(), nullptr);
    EXPECT_FALSE(Shown()) << "not in the garage";
    Play();
    EXPECT_TRUE(Shown());
    Frames(5, 0.1);
    ASSERT_EQ(GameManager::GameState(), GameState::Playing);
    EXPECT_TRUE(Shown()) << "it waits for the player";
    InputController* input = FindObjectOfType<InputController>();
    ASSERT_NE(input, nullptr);
    input->onPressRight(); // the right half held
    Frames(1, 0.1);
    input->onReleaseRight();
    Frames(3, 0.1);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(FindObjectOfType<SteerHint>()->HasSteered());
}

// A profile that has scored before never sees it.
TEST_F(SteerHintTest, APlayerWithAScoreIsNotTaught) {
    ProfileManager::SetHighScore(120);
    Play();
    EXPECT_FALSE(Shown());
}

} // namespace
} // namespace wr
