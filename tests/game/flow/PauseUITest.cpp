#include <gtest/gtest.h>

#include "engine/UI.h"
#include "game/flow/MenuUI.h"
#include "game/flow/RunScreensFixture.h"
#include "game/presentation/QualityManager.h"

namespace wr {
namespace {

class PauseUITest : public test::RunScreensFixture {
protected:
    static PanelUI& CountDown() { return *Pause().backCounter.Get(); }
    static Button& PauseControl() { return *Pause().PauseButton.Get(); }
    // A key pressed and released as the window delivers it.
    void Key(const char* name) {
        EventSystem::KeyDown(name);
        EventSystem::KeyUp(name);
        Frames(1, 0.01);
    }
};

// The pause freezes the run; continue counts down 1.4 s of real time with the game clock still stopped,
// then the run goes on.
TEST_F(PauseUITest, ThePauseFreezesTheRunAndTheCountDownTakesRealTime) {
    StartRun();
    Run(0.5);
    Pause().Show();
    EXPECT_TRUE(PauseUI::IsShowing());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(QualityManager::IsDeathEffectOn());
    const double gameTime = Time::GameTime();
    const float z = Car()->GetTransform().Position().z;
    Run(3.0);
    EXPECT_EQ(Car()->GetTransform().Position().z, z) << "no physics step while paused";

    Pause().onClick_Coninue();
    EXPECT_FALSE(PauseUI::IsShowing());
    EXPECT_TRUE(CountDown().IsShowing());
    EXPECT_EQ(TextOf(Pause().CounterText), "3");
    Run(0.7);
    EXPECT_EQ(TextOf(Pause().CounterText), "2");
    Run(0.69);
    EXPECT_TRUE(CountDown().IsShowing());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(QualityManager::IsDeathEffectOn());
    EXPECT_EQ(Time::GameTime(), gameTime) << "the game clock stands through the count-down";
    Run(0.02);
    EXPECT_FALSE(CountDown().IsShowing());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(QualityManager::IsDeathEffectOn());
    Run(0.1);
    EXPECT_GT(Car()->GetTransform().Position().z, z);
}

// Restart and garage leave the run through the menu with the clock running and the effect off; restart
// starts the next run by itself.
TEST_F(PauseUITest, RestartAndGarageLeaveTheRunThroughTheMenu) {
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart" : "garage");
        StartRun();
        Pause().Show();
        if (restart)
            Pause().onClick_Restart();
        else
            Pause().onClick_Garage();
        EXPECT_FALSE(PauseUI::IsShowing());
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_FALSE(QualityManager::IsDeathEffectOn());
        EXPECT_EQ(GameManager::GameState(), GameState::Menu);
        Run(0.16);
        EXPECT_EQ(GameManager::GameState(), restart ? GameState::Playing : GameState::Menu);
        if (restart)
            RunUntil([] { return Car() && !Car()->modelOnly; }, 30);
    }
}

// Esc pauses a run and backs out of each screen over it; Enter takes a screen's default. The pause
// control is usable only while the car drives.
TEST_F(PauseUITest, EscAndEnterWorkEveryScreenOfARun) {
    StartRun();
    Run(0.1);
    Key("Escape");
    EXPECT_TRUE(PauseUI::IsShowing()) << "Esc pauses";
    EXPECT_FALSE(PauseControl().IsInteractable());
    Key("Escape");
    EXPECT_FALSE(PauseUI::IsShowing()) << "Esc backs out of the pause";
    EXPECT_TRUE(Pause().IsCountingDown());
    Key("Escape");
    EXPECT_TRUE(PauseUI::IsShowing()) << "a pause during the count-down";
    EXPECT_FALSE(Pause().IsCountingDown());
    Key("Return");
    EXPECT_TRUE(Pause().IsCountingDown()) << "Enter continues";
    Frames(150, 0.01);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    // Going to the background pauses the run; coming back leaves the pause screen up.
    world.SetApplicationPaused(true);
    EXPECT_TRUE(PauseUI::IsShowing());
    world.SetApplicationPaused(false);
    EXPECT_TRUE(PauseUI::IsShowing());
    Key("Escape");
    Frames(150, 0.01);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    Crash();
    Frames(1, 0.01);
    EXPECT_FALSE(PauseControl().IsInteractable()) << "no pause over the offer";
    Key("Escape");
    EXPECT_FALSE(PauseUI::IsShowing());
    EXPECT_EQ(GameManager::GameState(), GameState::Finish) << "Esc turns the offer down";
    EXPECT_FALSE(PauseControl().IsInteractable());
    Key("Return");
    EXPECT_EQ(GameManager::GameState(), GameState::Menu) << "Enter plays again";
    EXPECT_TRUE(MenuUI::Restart);
    Run(0.2);
    RunUntil([] { return Car() && !Car()->modelOnly; }, 30);
    Crash();
    Run(SaveMeUI::SkipSeconds + 0.01);
    ASSERT_EQ(GameManager::GameState(), GameState::Finish);
    Key("Escape");
    EXPECT_EQ(GameManager::GameState(), GameState::Menu) << "Esc leaves the finish screen for the garage";
    Run(1.0);
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
}

} // namespace
} // namespace wr
