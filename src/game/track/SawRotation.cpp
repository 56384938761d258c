#include "game/track/SawRotation.h"

#include "engine/World.h"

namespace wr {

namespace {
// Turns a transform by a turn given about the world axes, from the world rotation of its parent.
void rotateInWorld(Transform& t, const glm::quat& parentRotation, const glm::quat& turn) {
    t.SetLocalRotation(glm::inverse(parentRotation) * turn * parentRotation * t.LocalRotation());
}

glm::quat parentRotation(const Transform& t) {
    return t.Parent() ? t.Parent()->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

void SawRotation::FixedUpdate() {
    if (!saw && GetTransform().ChildCount() > 0)
        saw = GetTransform().GetChild(0)->Object().Handle();
    GameObject* blade = saw.Get();
    if (!blade)
        return;
    const glm::quat turn = EulerRotation(rotationVector * Time::DeltaTime());
    Transform& holder = GetTransform();
    const glm::quat holderParent = parentRotation(holder);
    rotateInWorld(holder, holderParent, turn);
    // A blade under the holder turns from the holder's new rotation.
    Transform& bladeTransform = blade->GetTransform();
    const glm::quat bladeParent = bladeTransform.Parent() == &holder ? holderParent * holder.LocalRotation()
                                                                     : parentRotation(bladeTransform);
    rotateInWorld(bladeTransform, bladeParent, turn);
}

} // namespace wr
