#pragma once

#include "engine/Object.h"

namespace wr {

// Spins its object about its own axes, degrees per second of game time, in frames that are drawn (a
// spin only to be seen: nothing that takes part in the run may hang on it).
class KunaiRotation : public Component {
public:
    float xSpeed = 0;
    float ySpeed = 0;
    float zSpeed = 0;

    void Update() override;
};

} // namespace wr
