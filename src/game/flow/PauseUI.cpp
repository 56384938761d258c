/*
 * Freezes a run and thaws it again through one clock stop, held in frozen. Show() takes it, and
 * either the end of the count-down or leave() gives it back, so each way out of the pause must
 * pass through one of these. Update() keeps the count-down digit and the pause control current
 * every frame.
 */
#include "game/flow/PauseUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/flow/MenuUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/presentation/PanelUI.h"
#include "game/presentation/QualityManager.h"
#include "game/state/GameManager.h"
#include "game/ui/QuestsUI.h"

namespace wr {

namespace {
// The count-down shows 3, 2, 1 over its seconds.
constexpr int CountDownDigits = 3;
} // namespace

void PauseUI::Awake() {
    Instance = Self<PauseUI>();
    if (PanelUI* own = GetComponent<PanelUI>())
        panelRef = own->Self<PanelUI>();
}

bool PauseUI::IsShowing() {
    PauseUI* pause = Instance->Get();
    return pause && pause->panel() && pause->panel()->IsShowing();
}

void PauseUI::Update() {
    if (IsCountingDown())
        showDigit();
    refreshControl();
}

void PauseUI::refreshControl() {
    Button* control = PauseButton.Get();
    if (!control)
        return;
    const TubeCarController* car = TubeCarController::Player->Get();
    control->Interactable = GameManager::GameState() == GameState::Playing && car && !car->Dead &&
                            !IsShowing() && !SaveMeUI::IsShowing();
}

void PauseUI::OnApplicationPause(bool paused) {
    // The control may still hold last frame's answer, so it is refreshed before it decides whether
    // this run can be paused.
    refreshControl();
    const Button* control = PauseButton.Get();
    if (paused && control && control->IsInteractable())
        Show();
}

void PauseUI::Show() {
    // A pause during the count-down stops it: the run stays frozen until the next continue.
    countDown.Stop();
    if (PanelUI* counter = backCounter.Get())
        counter->instaHide();
    if (PanelUI* p = panel())
        p->show();
    // When pausing during a count-down, the earlier stop is still held while the new one is taken,
    // so the run does not slip forward between them.
    frozen = Time::Stop();
    QualityManager::updateDeathEffect(true);
    QuestsUI::Refresh();
    refreshControl();
}

void PauseUI::onClick_Coninue() {
    if (PanelUI* p = panel())
        p->hide();
    // A second press restarts the count-down; two routines side by side would let the older one
    // release the clock early.
    countDown.Stop();
    countDown = StartRoutine(backCounterRoutine());
}

Routine PauseUI::backCounterRoutine() {
    if (PanelUI* counter = backCounter.Get())
        counter->show();
    // The end time must be set before the first showDigit(), which derives the digit from it.
    countDownEnd = Time::RealTime() + CountDownSeconds;
    showDigit();
    // Waits in real time because the game clock is stopped here, and a game-time wait would not
    // finish.
    co_await WaitForSecondsRealtime(CountDownSeconds);
    if (PanelUI* counter = backCounter.Get())
        counter->hide();
    QualityManager::updateDeathEffect(false);
    frozen.Release();
}

void PauseUI::showDigit() {
    Text* text = CounterText.Get();
    if (!text)
        return;
    const double left = std::max(0.0, countDownEnd - Time::RealTime());
    // Each digit lasts a third of the 1.4 s: 1.4 s left gives 3, 0.9 s gives ceil(1.93) = 2, 0.4 s
    // gives 1. The lower clamp keeps 1 on screen when no time is left.
    const int digit = std::clamp(static_cast<int>(std::ceil(left / CountDownSeconds * CountDownDigits)), 1,
                                 CountDownDigits);
    text->SetContent(std::to_string(digit));
}

// Shared by restart and garage, which call it before the scene reset so that neither the stopped
// clock nor a pending count-down outlives the pause.
void PauseUI::leave() {
    countDown.Stop();
    frozen.Release();
    if (PanelUI* p = panel())
        p->hide();
    if (PanelUI* counter = backCounter.Get())
        counter->instaHide();
}

void PauseUI::onClick_Restart() {
    leave();
    MenuUI::Restart = true;
    GameManager::ResetGameScene();
    QualityManager::updateDeathEffect(false);
}

void PauseUI::onClick_Garage() {
    leave();
    GameManager::ResetGameScene();
    QualityManager::updateDeathEffect(false);
}

} // namespace wr
