#pragma once

#include "engine/Object.h"

namespace wr {

// Marks the visible model of a pickup: the object whose local position, scale and rotation a shared
// pickup animation drives. It has no behaviour of its own; code finds the first marked descendant of a
// pickup and hands that object to the animation.
class PickupAnimationMarker : public Component {};

} // namespace wr
