/*
 * Keeps an object oriented like the main camera; without one the object keeps its last rotation.
 */
#include "game/presentation/CameraFacingBillboard.h"

#include "engine/Rendering.h"

namespace wr {

void CameraFacingBillboard::Update() {
    Camera* camera = Camera::Main();
    if (!camera)
        return;
    const glm::quat rotation = camera->GetTransform().Rotation();
    Transform& transform = GetTransform();
    // The target is a point along the camera's view direction, not the camera itself, so the
    // object's place on screen does not change its rotation.
    transform.LookAt(transform.Position() + rotation * glm::vec3(0, 0, 1), rotation * glm::vec3(0, 1, 0));
}

} // namespace wr
