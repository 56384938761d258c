/*
 * Recycles the owning segment when the player's car enters the trigger. Start looks up the
 * segment; the tag test is a first filter, and comparing the objects themselves then singles out
 * the player's car.
 */
#include "game/track/TubeLeaveTrigger.h"

#include "engine/Physics.h"
#include "game/car/TubeCarController.h"
#include "game/track/TubeController.h"

namespace wr {

void TubeLeaveTrigger::Start() {
    if (auto* owner = GetComponentInParent<TubeController>())
        tube = owner->Self<TubeController>();
}

void TubeLeaveTrigger::OnTriggerEnter(Collider& other) {
    if (!other.Object().CompareTag("Player"))
        return;
    TubeCarController* player = TubeCarController::Player->Get();
    if (!player)
        return;
    if (&other.Object() != &player->Object())
        return;
    if (TubeController* segment = tube.Get())
        segment->Recreate();
}

} // namespace wr
