#include "game/track/SawRotation.h"

#include "engine/World.h"

namespace wr {

namespace {
// Turns a transform by Euler angles given about the world axes.
void rotateInWorld(Transform& t, const glm::quat& turn) {
    t.SetRotation(turn * t.Rotation());
}
} // namespace

void SawRotation::FixedUpdate() {
    if (!saw && GetTransform().ChildCount() > 0)
        saw = GetTransform().GetChild(0)->Object().Handle();
    GameObject* blade = saw.Get();
    if (!blade)
        return;
    const glm::quat turn = EulerRotation(rotationVector * Time::DeltaTime());
    rotateInWorld(GetTransform(), turn);
    rotateInWorld(blade->GetTransform(), turn);
}

} // namespace wr
