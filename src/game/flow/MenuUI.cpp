#include "game/flow/MenuUI.h"

#include "engine/Log.h"
#include "game/car/CameraController.h"
#include "game/car/TubeCarController.h"
#include "game/online/ShowAdvEachNLoads.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/track/CurveLevelController.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/WaitForAdv.h"

namespace wr {

void MenuUI::Awake() {
    Instance = Self<MenuUI>();
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onUpdateGameState(s); });
}

void MenuUI::Start() {
    GameManager::OnOpenMenu();
}

void MenuUI::onUpdateGameState(GameState state) {
    if (state != GameState::Menu)
        return;
    if (PanelUI* panel = inGamePanel.Get())
        panel->instaHide();
    if (PanelUI* panel = mainPanel.Get())
        panel->instaShow();
    CarsMenuManager::Activate();
    // A play sequence or restart wait still running is cancelled where it stands.
    StopAllRoutines();
    if (Restart)
        StartRoutine(restartSequence());
}

void MenuUI::onClick_play() {
    if (PanelUI* panel = mainPanel.Get())
        panel->hide();
    GameManager::OnStartPlaying();
    StartRoutine(playSequence());
}

void MenuUI::onClick_leftCar() {
    CarsMenuManager::Left();
}

void MenuUI::onClick_rightCar() {
    CarsMenuManager::Right();
}

// The garage car's short nitro burst.
void MenuUI::onClick_carSecret() {
    if (TubeCarController* car = TubeCarController::Player->Get())
        car->SecretAction();
}

Routine MenuUI::playSequence() {
    co_await CarsMenuManager::RotateTo0();
    co_await WaitForSeconds(0.15);
    co_await CarsMenuManager::Open();

    CameraController::FollowTarget = true;
    if (TubeCarController* car = TubeCarController::Player->Get()) {
        RoutineHandle descent = car->StartRoutine(car->GoToStartPosition());
        co_await descent;
    } else {
        Log::Error("MenuUI: there is no player car to start the run with");
    }

    if (TubeCarController* car = TubeCarController::Player->Get())
        car->Go();
    co_await WaitForSeconds(0.2);

    CameraController::SmoothFollow = false;
    if (PanelUI* panel = inGamePanel.Get())
        panel->show();
    co_await WaitForSeconds(3.0);

    CurveLevelController::Activate();
    CarsMenuManager::Deactivate();
}

Routine MenuUI::restartSequence() {
    co_await WaitForSeconds(0.15);
    if (ShowAdvEachNLoads::IsAdsNeeded()) {
        co_await WaitForSeconds(2.0);
        WaitForAdv::Show(nullptr);
    }
    // Chests left unopened keep the restart waiting until they are opened and the chest screen closes
    // (only where there is a chest screen to open them: otherwise the wait would never end).
    while (OpenChestUI::CanOpenChests() &&
           (ProfileManager::GetChestsNumber() > 0 || OpenChestUI::IsShowing()))
        co_await NextFrame{};
    Restart = false;
    onClick_play();
}

} // namespace wr
