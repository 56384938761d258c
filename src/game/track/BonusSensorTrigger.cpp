/*
 * Passes a trigger of the extra volume on to the pickup's own Take.
 */
#include "game/track/BonusSensorTrigger.h"

#include "game/track/BonusController.h"

namespace wr {

BonusType BonusSensorTrigger::Trigger() {
    BonusController* controller = parent.Get();
    return controller ? controller->Take() : BonusType::Random;
}

} // namespace wr
