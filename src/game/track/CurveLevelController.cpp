#include "game/track/CurveLevelController.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "game/state/GameManager.h"
#include "game/track/PlayerCar.h"

namespace wr {

namespace {

// Swing progress per second: a swing takes 10 s of frame time.
constexpr float SwingRate = 0.1f;
// Random bends are drawn within -BendRange..BendRange on each axis.
constexpr float BendRange = 6;
// Hold units before the first random bend of a run.
constexpr float FirstHold = 10;
// The hold: HoldBySideways / |x| + |y|, within HoldMin..HoldMax.
constexpr float HoldBySideways = 36;
constexpr float HoldMin = 1;
constexpr float HoldMax = 15;
// Hold units drained per second at the car's top speed.
constexpr float HoldDrainAtTopSpeed = 2;

} // namespace

void CurveLevelController::Activate() {
    BendingActive = true;
}

void CurveLevelController::SetTarget(GameObject& target) {
    if (Instance.Get())
        WorldBend::SetPivot(&target);
}

float CurveLevelController::Hold(float x, float y) {
    if (x == 0)
        return HoldMax;
    return std::clamp(HoldBySideways / std::abs(x) + std::abs(y), HoldMin, HoldMax);
}

void CurveLevelController::Awake() {
    Instance = this;
    timer = FirstHold;
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onUpdateGameState(s); });
}

void CurveLevelController::OnDestroy() {
    if (Instance.Get() == this)
        Instance = nullptr;
}

void CurveLevelController::onUpdateGameState(GameState state) {
    if (state != GameState::Menu)
        return;
    BendingActive = false;
    curveSpeed = SwingRate;
    xTargetBend = yTargetBend = 0;
    xCurrentBend = yCurrentBend = 0;
    xStartBend = yStartBend = 0;
    lerpValue = 0;
    timer = FirstHold;
    currentBending = glm::vec3(0.0f);
    WorldBend::SetBend(currentBending);
}

void CurveLevelController::Update() {
    const PlayerCar* car = PlayerCar::Instance->Get();
    if (car && car->IsDead())
        return;
    const float dt = Time::DeltaTime();
    if (BendingActive)
        updateCycle(dt);
    lerpValue = std::clamp(lerpValue + dt * curveSpeed, 0.0f, 1.0f);
    xCurrentBend = std::lerp(xStartBend, xTargetBend, lerpValue);
    yCurrentBend = std::lerp(yStartBend, yTargetBend, lerpValue);
    if (xCurrentBend == currentBending.x && yCurrentBend == currentBending.y)
        return;
    currentBending = glm::vec3(xCurrentBend, yCurrentBend, 0.0f);
    WorldBend::SetBend(currentBending);
}

void CurveLevelController::updateCycle(float dt) {
    if (timer > 0) {
        const PlayerCar* car = PlayerCar::Instance->Get();
        const float speedShare = car && car->MaxSpeed() > 0 ? car->Speed() / car->MaxSpeed() : 0.0f;
        timer -= HoldDrainAtTopSpeed * speedShare * dt;
        return;
    }
    xStartBend = xCurrentBend;
    yStartBend = yCurrentBend;
    lerpValue = 0;
    curveSpeed = SwingRate;
    if (xCurrentBend != 0 || yCurrentBend != 0) {
        // Back to straight, after holding as long as the bend being left asks.
        timer = Hold(xTargetBend, yTargetBend);
        xTargetBend = yTargetBend = 0;
    } else {
        xTargetBend = Random::Range(-BendRange, BendRange);
        yTargetBend = Random::Range(-BendRange, BendRange);
        timer = Hold(xTargetBend, yTargetBend);
    }
}

} // namespace wr
