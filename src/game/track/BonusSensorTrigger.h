#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/profile/BonusType.h"

namespace wr {

class BonusController;

// An optional extra volume of a pickup that takes it like its take trigger does.
class BonusSensorTrigger : public Component {
public:
    Ref<BonusController> parent;

    // Returns the pickup's copy to its pool and gives its type (Random, which gives nothing, when the pickup
    // is gone).
    BonusType Trigger();
};

} // namespace wr
