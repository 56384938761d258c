/*
 * Answers for the pickup through its controller, looked up again on each call.
 */
#include "game/track/BonusTakeTrigger.h"

#include "game/track/BonusController.h"

namespace wr {

bool BonusTakeTrigger::AffectedByMagnet() const {
    // The member BonusController hides the class name here, hence the wr:: qualifier.
    const wr::BonusController* controller = BonusController.Get();
    return controller && controller->AffectedByMagnet;
}

BonusType BonusTakeTrigger::Trigger() {
    wr::BonusController* controller = BonusController.Get();
    return controller ? controller->Take() : BonusType::Random;
}

} // namespace wr
