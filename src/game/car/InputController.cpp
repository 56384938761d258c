/*
 * Keeps the steering value in step with the held controls and turns double taps into shield use.
 * The handlers write the shared value at once; Update() then rebuilds it from Left and Right,
 * whatever the game state.
 */
#include "game/car/InputController.h"

#include <string>

#include "engine/Input.h"
#include "game/car/TubeCarController.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"

namespace wr {

namespace {

const std::string ShieldItem = "shield";

} // namespace

void InputController::onDoubleTap() {
    TubeCarController* car = TubeCarController::Player->Get();
    // The car is tested first, so no item is spent when there is no car to protect.
    if (car && ProfileManager::SpendSingleUse(ShieldItem))
        car->ActivateSingleUseShield();
}

void InputController::onPressLeft() {
    SteeringValue = -1.0f;
    Left = true;
}

void InputController::onReleaseLeft() {
    // If the right control is still held, this 0 lasts until the next Update() sets 1 again.
    SteeringValue = 0.0f;
    Left = false;
}

void InputController::onPressRight() {
    SteeringValue = 1.0f;
    Right = true;
}

void InputController::onReleaseRight() {
    SteeringValue = 0.0f;
    Right = false;
}

void InputController::Update() {
    float value = 0;
    if (Left)
        value -= 1;
    if (Right)
        value += 1;
    SteeringValue = value;

    if (GameManager::GameState() != GameState::Playing)
        return;
    for (const Touch& touch : Input::Touches())
        if (touch.Phase == TouchPhase::Began && touch.TapCount == 2)
            onDoubleTap();
}

} // namespace wr
