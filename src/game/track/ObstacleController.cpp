/*
 * Places a pooled obstacle on the tube, then turns its pivot and blinks its lights in each physics
 * step. SetData stores the layout values that FixedUpdate later combines with the shared clocks,
 * so no angle is accumulated here. Reset undoes collision damage only; placement and light state
 * stay as they were.
 */
#include "game/track/ObstacleController.h"

#include "engine/Rendering.h"
#include "engine/Shatter.h"
#include "game/track/GlobalCounters.h"

namespace wr {

namespace {
// Seconds the lights stay on, and then off.
constexpr float lightingHalfPeriod = 0.6f;

glm::quat rollAboutAxis(float degrees) {
    return EulerRotation(glm::vec3(0.0f, 0.0f, degrees));
}
} // namespace

void ObstacleController::SetData(const ObstacleData& data, const Transform& parent) {
    zPosition = data.zPosition;
    zRotation = data.zRotation;
    zRotationSpeed = data.rotataionSpeed;
    zRotationOffset = data.rotationOffset;

    Transform& t = GetTransform();
    t.SetPosition(parent.TransformPoint(glm::vec3(0.0f, 0.0f, zPosition)));
    t.SetRotation(rollAboutAxis(zRotation + parent.EulerAngles().z));
    // A reused copy may still hold the turn of its last placement. With speed 0 FixedUpdate leaves
    // the pivot alone, so the old turn would stay without this.
    if (GameObject* p = pivot.Get())
        p->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

ObstacleData ObstacleController::GetData() const {
    ObstacleData data;
    data.id = id;
    data.zPosition = zPosition;
    data.zRotation = zRotation;
    data.rotataionSpeed = zRotationSpeed;
    data.rotationOffset = zRotationOffset;
    return data;
}

void ObstacleController::Reset() {
    for (const Ref<GameObject>& ref : pieces) {
        GameObject* piece = ref.Get();
        if (!piece)
            continue;
        if (auto* shatter = piece->GetComponent<Shatter>())
            shatter->Restore();
        else
            piece->SetActive(true);
    }
}

void ObstacleController::FixedUpdate() {
    // The angle comes from the shared clock alone, not from the segment's roll:
    // every obstacle with the same speed and offset turns in the same phase.
    if (zRotationSpeed != 0) {
        if (GameObject* p = pivot.Get()) {
            const float clock = GlobalCounters::RotationCounter;
            // Sets the world rotation, which overrides the root's roll. At 90 degrees per second,
            // clock 2 and offset 30 the pivot stands at 210 degrees.
            p->GetTransform().SetRotation(rollAboutAxis(zRotationSpeed * clock + zRotationOffset));
        }
    }

    if (lighting1 && lighting2) {
        const float clock = GlobalCounters::LightingTimer;
        if (lightingStateTime <= clock) {
            // Counted from the current clock, not from the missed switch time: a switch at 1.25
            // sets the next to 1.85, and a step makes at most one.
            lightingStateTime = clock + lightingHalfPeriod;
            lightingState = !lightingState;
            setLights(*lighting1);
            setLights(*lighting2);
        }
    }
}

void ObstacleController::setLights(const std::vector<Ref<MeshRenderer>>& group) const {
    for (const Ref<MeshRenderer>& ref : group)
        if (MeshRenderer* renderer = ref.Get())
            renderer->SetEnabled(lightingState);
}

} // namespace wr
