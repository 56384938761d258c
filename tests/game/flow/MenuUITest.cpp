#include <gtest/gtest.h>

#include <string>

#include "game/GameFixture.h"
#include "game/car/CameraController.h"
#include "game/online/ShowAdvEachNLoads.h"
#include "game/presentation/PanelUI.h"
#include "game/state/GameManager.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/WaitForAdv.h"

namespace wr {
namespace {

class MenuUITest : public test::GameFixture {
protected:
    void SetUp() override { LoadGame(); }

    PanelUI& MainPanel() { return *Menu().mainPanel.Get(); }
    PanelUI& InGamePanel() { return *Menu().inGamePanel.Get(); }
    // The garage set's root (found whether active or not).
    static bool GarageActive() {
        for (const auto& o : World::Current().Objects())
            if (o->Name() == "Garage")
                return o->ActiveSelf();
        ADD_FAILURE() << "no garage in the scene";
        return false;
    }
};

TEST_F(MenuUITest, MenuEntryHidesTheRunPanelShowsTheMenuAndTheGarage) {
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    EXPECT_TRUE(MainPanel().IsShowing());
    EXPECT_FALSE(InGamePanel().IsShowing());
    EXPECT_TRUE(GarageActive());
    ASSERT_NE(Car(), nullptr);
    EXPECT_TRUE(Car()->modelOnly) << "the garage car stands still";
}

TEST_F(MenuUITest, PlaySequenceRunsItsStepsAfterItsWaits) {
    TubeCarController* car = Car();
    Menu().onClick_play();
    // Every Playing reaction has run before the car moves.
    EXPECT_EQ(GameManager::GameState(), GameState::Playing);
    EXPECT_FALSE(MainPanel().IsShowing());
    EXPECT_STREQ(MainPanel().LastTrigger(), "hide");
    EXPECT_TRUE(CameraController::SmoothFollow);
    EXPECT_FALSE(CameraController::FollowTarget);

    // The carousel stands at yaw 0 (no time has passed), so it needs no turn; then the pause, then the
    // platform opens in 0.25 s.
    Run(0.14);
    EXPECT_FALSE(CameraController::FollowTarget) << "still in the 0.15 s pause";
    const double opening = RunUntil([] { return CameraController::FollowTarget.Get(); }, 1.0);
    EXPECT_GT(opening, 0.25);
    EXPECT_LT(opening, 0.3);
    EXPECT_TRUE(car->modelOnly) << "descending";

    // The descent takes about 0.62 s (its rate grows by 5 per second), then the car is released.
    const double descent = RunUntil([&] { return !car->modelOnly; }, 2.0);
    EXPECT_GT(descent, 0.6);
    EXPECT_LT(descent, 0.7);
    EXPECT_EQ(car->GetTransform().Parent(), nullptr) << "taken off the carousel";
    EXPECT_TRUE(CameraController::SmoothFollow);
    EXPECT_FALSE(InGamePanel().IsShowing());

    Run(0.19);
    EXPECT_TRUE(CameraController::SmoothFollow) << "rigid only 0.2 s after the release";
    Run(0.02);
    EXPECT_FALSE(CameraController::SmoothFollow);
    EXPECT_TRUE(InGamePanel().IsShowing());
    EXPECT_STREQ(InGamePanel().LastTrigger(), "show");

    Run(2.97);
    EXPECT_TRUE(GarageActive()) << "the garage goes 3 s after the run panel shows";
    Run(0.04);
    EXPECT_FALSE(GarageActive());
    EXPECT_EQ(Car(), car) << "the same car drives the run";
}

TEST_F(MenuUITest, MenuChangeCancelsThePlaySequenceWhereItStands) {
    // In the first pause, during the descent, and in the last 3 s wait with the run panel shown.
    for (double at : {0.05, 0.5, 2.0}) {
        SCOPED_TRACE("menu change " + std::to_string(at) + " s into the sequence");
        Menu().onClick_play();
        Run(at);
        GameManager::ResetGameScene();
        EXPECT_TRUE(MainPanel().IsShowing());
        EXPECT_FALSE(InGamePanel().IsShowing());
        Run(5.0);
        EXPECT_EQ(GameManager::GameState(), GameState::Menu);
        EXPECT_TRUE(GarageActive()) << "the sequence's last step never ran";
        EXPECT_FALSE(InGamePanel().IsShowing());
        ASSERT_NE(Car(), nullptr);
        EXPECT_TRUE(Car()->modelOnly) << "the new garage car is never released";
        EXPECT_FALSE(CameraController::FollowTarget);
    }
}

TEST_F(MenuUITest, BackInTheGarageAfterARunANewCarStandsThereAndTheNextRunDrivesIt) {
    TubeCarController* first = Car();
    Menu().onClick_play();
    Run(5.0);
    ASSERT_FALSE(GarageActive());
    GameManager::ResetGameScene();
    Run(0.02);
    TubeCarController* second = Car();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "re-created on the Menu entry";
    EXPECT_TRUE(GarageActive());
    EXPECT_TRUE(second->modelOnly);
    EXPECT_EQ(CameraController::Target(), second);
    int cars = 0;
    for (const auto& o : World::Current().Objects())
        cars += !o->IsDestroying() && o->GetComponent<TubeCarController>() ? 1 : 0;
    EXPECT_EQ(cars, 1) << "the first car is gone";

    Menu().onClick_play();
    Run(2.0);
    EXPECT_FALSE(second->modelOnly);
    EXPECT_GT(second->Speed(), 0.0f);
}

TEST_F(MenuUITest, RestartPressesPlayAfterItsWait) {
    struct Case {
        bool advertDue;
        double wait;
    };
    for (Case c : {Case{false, 0.15}, Case{true, 2.15}}) {
        SCOPED_TRACE(c.advertDue ? "advert due" : "no advert");
        // An interstitial is due from the second menu return of a run once ten have been counted; no
        // advertising service is initialised here, so none is shown and the count stays.
        ShowAdvEachNLoads::SessionScriptLoadsNumber = c.advertDue ? 5 : 0;
        ShowAdvEachNLoads::SetScriptLoadsNumber(c.advertDue ? 20 : 0);
        MenuUI::Restart = true;
        GameManager::ResetGameScene();
        ASSERT_EQ(ShowAdvEachNLoads::IsAdsNeeded(), c.advertDue);
        Run(c.wait - 0.015);
        EXPECT_EQ(GameManager::GameState(), GameState::Menu);
        EXPECT_TRUE(MenuUI::Restart);
        EXPECT_FALSE(WaitForAdv::IsShowing());
        // Each wait resumes in the first frame at or past its end: within a frame or two of 0.01 s.
        Run(0.04);
        EXPECT_EQ(GameManager::GameState(), GameState::Playing);
        EXPECT_FALSE(MenuUI::Restart) << "cleared as the run starts";
        EXPECT_EQ(WaitForAdv::IsShowing(), c.advertDue);
        GameManager::ResetGameScene();
    }
}

TEST_F(MenuUITest, AMenuEntryDuringTheRestartWaitStartsTheWaitAgain) {
    MenuUI::Restart = true;
    GameManager::ResetGameScene();
    Run(0.1);
    GameManager::ResetGameScene();
    Run(0.135);
    EXPECT_EQ(GameManager::GameState(), GameState::Menu) << "0.15 s counts from the second Menu entry";
    Run(0.03);
    EXPECT_EQ(GameManager::GameState(), GameState::Playing);
}

// Without a chest screen to open them, chests held do not keep the restart waiting for ever.
TEST_F(MenuUITest, RestartDoesNotWaitForChestsWhileNoScreenCanOpenThem) {
    GameObject::Destroy(OpenChestUI::Instance->Get()->Object());
    Run(0.01);
    ProfileManager::AddChests(1);
    MenuUI::Restart = true;
    GameManager::ResetGameScene();
    Run(0.16);
    EXPECT_EQ(GameManager::GameState(), GameState::Playing);
    EXPECT_FALSE(MenuUI::Restart);
    EXPECT_EQ(ProfileManager::GetChestsNumber(), 1);
}

} // namespace
} // namespace wr
