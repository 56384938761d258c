#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/state/GameState.h"

namespace wr {

class Camera;
class Light;
class TubeCarController;

// The chase camera, on the game camera. While it follows, it sits between the car's two markers by the
// car's speed (CameraDirSlow at speed 0, CameraDirFast at maxSpeed with a 10 % wider field of view),
// gliding there smoothly during the descent onto the track and rigidly from shortly after the car's
// release; its spot light fades in. It does nothing while it does not follow (the garage), except that
// each return to the garage puts back the view the camera had at the first one.
class CameraController : public Component {
public:
    static inline PerWorld<CameraController*> Instance{nullptr};
    // Follow the car at all.
    static inline PerWorld<bool> FollowTarget{false};
    // Follow smoothly (true) or rigidly (false).
    static inline PerWorld<bool> SmoothFollow{false};

    // The camera's spot light, set in the scene.
    Ref<Light> spotLight;

    // The car to follow.
    static void SetTarget(TubeCarController* car);
    static TubeCarController* Target();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The running velocity of the smooth follow, units per second.
    glm::vec3 Velocity() const { return velocity; }

private:
    void onUpdateGameState(GameState state);

    static inline PerWorld<Ref<TubeCarController>> target{};

    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1, 0, 0, 0};
    Camera* cam = nullptr;  // on the same object
    float defaultFOV = 60;  // the resting (garage) field of view, taken at the first Menu entry
    bool restTaken = false; // the resting view has been taken
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1, 0, 0, 0};
    float smoothTime = 0.05f; // seconds
    glm::vec3 velocity{0.0f};
    EventToken stateToken;
};

// One step of critically damped smoothing from `current` toward `target` with the smoothing time (s),
// no speed limit, carrying `velocity` between calls; never overshoots the target.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime);

} // namespace wr
