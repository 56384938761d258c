/*
 * Moves the camera after the target car and returns it to its resting view. State changes set the
 * static flags and restore that view, while LateUpdate places the camera between the car's two
 * markers, through SmoothDamp or directly. Playing sets only SmoothFollow, so FollowTarget and the
 * target have to be set from outside before the camera moves.
 */
#include "game/car/CameraController.h"

#include <algorithm>

#include "engine/Rendering.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/state/GameManager.h"

namespace wr {

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime) {
    // The floor keeps the division below from dividing by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) and stays between 0 and 1 for any step length: smoothTime 0.05 and
    // deltaTime 0.0125 give omega 40, x 0.5 and e about 0.606.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 result = target + (change + temp) * e;
    // Past the target: stop on it.
    if (glm::dot(target - current, result - target) > 0) {
        result = target;
        // A velocity kept here would carry the next step past the target again.
        velocity = glm::vec3(0.0f);
    }
    return result;
}

void CameraController::SetTarget(TubeCarController* car) {
    target = car ? car->Self<TubeCarController>() : Ref<TubeCarController>();
}

TubeCarController* CameraController::Target() {
    return target->Get();
}

void CameraController::Awake() {
    Instance = this;
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onUpdateGameState(s); });
}

void CameraController::OnDestroy() {
    // Another camera may have taken Instance since; its registration must survive this one's end.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void CameraController::onUpdateGameState(GameState state) {
    switch (state) {
    case GameState::Menu:
        FollowTarget = false;
        SmoothFollow = false;
        cam = GetComponent<Camera>();
        // The garage view is taken at the first entry; later entries put it back, since following a
        // car moves the camera and widens its field of view.
        if (!restTaken) {
            restTaken = true;
            restPosition = GetTransform().Position();
            restRotation = GetTransform().Rotation();
            if (cam)
                defaultFOV = cam->FieldOfView;
        } else {
            GetTransform().SetPosition(restPosition);
            GetTransform().SetRotation(restRotation);
            if (cam)
                cam->FieldOfView = defaultFOV;
        }
        // Starts the light from dark, so that LateUpdate fades it in anew on the next chase.
        if (Light* light = spotLight.Get())
            light->Intensity = 0;
        break;
    case GameState::Playing:
        SmoothFollow = true;
        break;
    case GameState::Finish:
        break;
    }
}

void CameraController::LateUpdate() {
    TubeCarController* car = target->Get();
    if (!car || !FollowTarget)
        return;
    GameObject* slow = car->CameraDirSlow.Get();
    GameObject* fast = car->CameraDirFast.Get();
    if (!slow || !fast)
        return;
    const float dt = Time::DeltaTime();
    // Speeds above the maximum count as 1, so the camera never goes beyond the fast marker.
    const float t = std::clamp(car->Speed() / car->MaxSpeed(), 0.0f, 1.0f);

    targetPosition = glm::mix(slow->GetTransform().Position(), fast->GetTransform().Position(), t);
    targetRotation = glm::slerp(slow->GetTransform().Rotation(), fast->GetTransform().Rotation(), t);
    // A resting 60 becomes 63 at half speed and 66 at full speed.
    if (cam)
        cam->FieldOfView = defaultFOV + (defaultFOV * 1.1f - defaultFOV) * t;

    Transform& transform = GetTransform();
    if (SmoothFollow) {
        transform.SetPosition(SmoothDamp(transform.Position(), targetPosition, velocity, smoothTime, dt));
        // Turns by a share of the remaining angle: a 0.02 s frame covers a tenth of it. The clamp
        // stops frames longer than 0.2 s from turning past the target.
        transform.SetRotation(
            glm::slerp(transform.Rotation(), targetRotation, std::clamp(dt * 5, 0.0f, 1.0f)));
    } else {
        transform.SetPosition(targetPosition);
        transform.SetRotation(targetRotation);
    }

    // At 12 per second the light goes from 0 to 8 in about two thirds of a second.
    if (Light* light = spotLight.Get(); light && light->Intensity < 8)
        light->Intensity = std::clamp(light->Intensity + 12 * dt, 0.0f, 8.0f);
}

} // namespace wr
