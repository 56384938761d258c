#include "game/presentation/KunaiRotation.h"

#include "engine/Application.h"
#include "engine/World.h"

namespace wr {

void KunaiRotation::Update() {
    // A spin only to be seen: frames that no one draws leave it.
    if (!Application::FramesDrawn())
        return;
    GetTransform().Rotate(glm::vec3(xSpeed, ySpeed, zSpeed) * Time::DeltaTime());
}

} // namespace wr
