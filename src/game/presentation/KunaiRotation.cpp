/*
 * Spins an object at a speed independent of the frame rate.
 */
#include "game/presentation/KunaiRotation.h"

#include "engine/World.h"

namespace wr {

void KunaiRotation::Update() {
    GetTransform().Rotate(glm::vec3(xSpeed, ySpeed, zSpeed) * Time::DeltaTime());
}

} // namespace wr
