/*
 * Looks up the enclosing segment once at Start and calls its Recreate when the player's own car
 * object enters the volume.
 */
#include "game/track/TubeLeaveTrigger.h"

#include "engine/Physics.h"
#include "game/track/PlayerCar.h"
#include "game/track/TubeController.h"

namespace wr {

void TubeLeaveTrigger::Start() {
    if (auto* owner = GetComponentInParent<TubeController>())
        tube = owner->Self<TubeController>();
}

void TubeLeaveTrigger::OnTriggerEnter(Collider& other) {
    if (!other.Object().CompareTag("Player"))
        return;
    PlayerCar* player = PlayerCar::Instance->Get();
    if (!player)
        return;
    // Compares object identity, because other objects may carry the Player tag too.
    if (&other.Object() != &player->CarObject())
        return;
    if (TubeController* segment = tube.Get())
        segment->Recreate();
}

} // namespace wr
