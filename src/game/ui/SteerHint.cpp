/*
 * Decides on each update whether the steering hint is visible.
 */
#include "game/ui/SteerHint.h"

#include "game/car/InputController.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"

namespace wr {

void SteerHint::Update() {
    const bool playing = GameManager::GameState() == GameState::Playing;
    // Input outside a run does not count as steering.
    if (playing && InputController::SteeringValue.Get() != 0.0f)
        steered = true;
    // Data is tested first, so the score is read only from a loaded profile.
    const bool firstRun = ProfileManager::Data() && ProfileManager::GetHighScore() == 0;
    if (GameObject* object = hint.Get()) {
        const bool shown = playing && firstRun && !steered;
        if (object->ActiveSelf() != shown)
            object->SetActive(shown);
    }
}

} // namespace wr
