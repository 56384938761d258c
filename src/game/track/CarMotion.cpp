#include "game/track/CarMotion.h"

#include <algorithm>
#include <cmath>

namespace wr::CarMotion {

namespace {
// The steering strength: speed / maxSpeed times this, at most 1.
constexpr float SteeringSpeedFactor = 1.5f;
// Steering smoothing, per second: against the current direction, and along it.
constexpr float CounterSteerRate = 15;
constexpr float SteerRate = 5;

// The sign used by the steering smoothing: 0 counts as positive.
float signOf(float value) {
    return value < 0 ? -1.0f : 1.0f;
}
} // namespace

float SteeringStrength(const CarTuning& tuning, float speed) {
    return std::clamp(speed / tuning.maxSpeed * SteeringSpeedFactor, 0.0f, 1.0f);
}

float NextSteer(float steer, float input, float dt) {
    if (input == 0)
        return 0;
    const float rate = signOf(input) != signOf(steer) ? CounterSteerRate : SteerRate;
    return std::clamp(steer + input * rate * dt, -1.0f, 1.0f);
}

float AngleStep(const CarTuning& tuning, float speed, float steer, float dt) {
    return -dt * SteeringStrength(tuning, speed) * steer * tuning.turnSpeed;
}

glm::vec3 WallPosition(const CarTuning& tuning, float angle, float z) {
    return {std::sin(angle) * tuning.radius, std::cos(angle) * tuning.radius, z};
}

std::vector<float> DrivingSpeeds(const CarTuning& tuning) {
    std::vector<float> speeds;
    if (tuning.speedStep > 0)
        for (float s = tuning.currentSpeedThreshold; s < tuning.maxSpeed; s += tuning.speedStep)
            speeds.push_back(s);
    speeds.push_back(tuning.maxSpeed);
    if (tuning.nitroSpeedThreshold > tuning.maxSpeed)
        speeds.push_back(tuning.nitroSpeedThreshold);
    return speeds;
}

} // namespace wr::CarMotion
