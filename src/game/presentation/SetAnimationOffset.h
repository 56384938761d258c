#pragma once

#include "engine/Object.h"

namespace wr {

// Starts copies of one looping animation out of phase: whenever enabled, sets the float parameter
// "Offset" of the animation controller on the object.
class SetAnimationOffset : public Component {
public:
    float offsetSec = 0;

    void OnEnable() override;
};

} // namespace wr
