#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/profile/BonusType.h"

namespace wr {

class BonusController;

// The part of a pickup that the car's collector measures and takes: a child of the pickup's pivot.
class BonusTakeTrigger : public Component {
public:
    // The pickup it belongs to.
    Ref<wr::BonusController> BonusController;

    // Set by the car's collector when its magnet starts pulling the pickup.
    bool Magnetized() const { return magnetized; }
    void SetMagnetized(bool value) { magnetized = value; }
    // The pickup's AffectedByMagnet; false when the pickup is gone.
    bool AffectedByMagnet() const;

    // Returns the pickup's copy to its pool and gives its type (Random, which gives nothing, when the pickup
    // is gone).
    BonusType Trigger();

private:
    bool magnetized = false;
};

} // namespace wr
