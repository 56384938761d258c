#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game/profile/CarTuning.h"

namespace wr {

// The steering part of a car's motion, one physics step at a time: what TubeCarController does with the
// steering input and what the layout checker and the planner predict with. The car's place is an angle
// around the tube axis (radians, 0 at the top, y = +radius) and its z.
namespace CarMotion {

// The steering strength at a speed: speed / maxSpeed times 1.5, at most 1 (full from 2/3 of maxSpeed up).
float SteeringStrength(const CarTuning& tuning, float speed);
// The steering smoothing: the steering builds up toward the input at 5 per second along its current
// direction and 15 per second against it, within -1 .. 1; no input drops it to 0 at once.
float NextSteer(float steer, float input, float dt);
// How far one step with the (already smoothed) steering turns the car's angle.
float AngleStep(const CarTuning& tuning, float speed, float steer, float dt);
// The car's position on the wall at an angle and a z.
glm::vec3 WallPosition(const CarTuning& tuning, float angle, float z);
// The speeds a car drives at: every threshold its speed steps reach, from the start threshold up to the
// top speed, and the nitro speed last.
std::vector<float> DrivingSpeeds(const CarTuning& tuning);

} // namespace CarMotion

} // namespace wr
