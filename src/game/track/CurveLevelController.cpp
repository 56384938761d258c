#include "game/track/CurveLevelController.h"

#include "game/flow/GameManager.h"

namespace wr {

void CurveLevelController::Activate() {}

void CurveLevelController::SetTarget(GameObject& pivot) {
    if (CurveLevelController* self = Instance.Get())
        self->target = pivot.Handle();
}

void CurveLevelController::Awake() {
    Instance = this;
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onUpdateGameState(s); });
}

void CurveLevelController::OnDestroy() {
    if (Instance.Get() == this)
        Instance = nullptr;
}

void CurveLevelController::onUpdateGameState(GameState /*state*/) {}

} // namespace wr
