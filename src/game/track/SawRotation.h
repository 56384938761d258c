#pragma once

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

// Spins a saw holder and its blade about the world axes every physics step. The blade turns by the same
// amount after its holder has, so a blade that is the holder's child turns at twice the holder's rate.
class SawRotation : public Component {
public:
    // The blade; when not set, the first child of this object.
    Ref<GameObject> saw;
    // Degrees per second about the world x, y and z axes.
    glm::vec3 rotationVector{0.0f, 0.0f, 360.0f};

    void FixedUpdate() override;
};

} // namespace wr
