#include "app/LookAheadPilot.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "game/car/TubeCarController.h"
#include "game/track/CarMotion.h"
#include "game/track/ObstacleController.h"

namespace wr {

namespace {

constexpr float TwoPi = glm::two_pi<float>();

// An angle brought into (-pi, pi].
float wrapped(float angle) {
    angle = std::remainder(angle, TwoPi);
    return angle <= -glm::pi<float>() ? angle + TwoPi : angle;
}

} // namespace

LookAheadPilot::LookAheadPilot(LookAheadTuning t)
    : tuning(t), laneStep(TwoPi / static_cast<float>(t.Lanes)), laneCircle(static_cast<size_t>(t.Lanes)),
      rayOrigins(laneCircle.size()), rayHits(laneCircle.size()), rayFree(laneCircle.size()),
      rayTurnRate(laneCircle.size()), predictedFree(laneCircle.size()), laneFree(laneCircle.size()),
      paddedFree(laneCircle.size() + 2 * static_cast<size_t>(t.LaneReach)),
      blockMinFromStart(paddedFree.size()), blockMinFromEnd(paddedFree.size()) {}

float LookAheadPilot::Range(float speed) const {
    return std::clamp(speed * tuning.RangeSeconds + tuning.RangeBase, tuning.ShortestRange,
                      tuning.LongestRange);
}

int LookAheadPilot::laneIndex(int lane) const {
    return ((lane % tuning.Lanes) + tuning.Lanes) % tuning.Lanes;
}

void LookAheadPilot::placeLanes(float radius) {
    laneRadius = radius;
    for (size_t lane = 0; lane < laneCircle.size(); ++lane) {
        const float angle = static_cast<float>(lane) * laneStep;
        laneCircle[lane] = glm::vec2(std::sin(angle) * radius, std::cos(angle) * radius);
    }
}

void LookAheadPilot::lookAhead(const glm::vec3& carPosition, float speed, float range) {
    if (obstacles == 0)
        obstacles = Layers::GetMask({"Obstacles"});
    for (size_t lane = 0; lane < laneCircle.size(); ++lane)
        rayOrigins[lane] = glm::vec3(laneCircle[lane], carPosition.z - tuning.RayStartBehind);
    // Free distances are counted from the car's front.
    Physics::RaycastParallel(rayOrigins, {0.0f, 0.0f, 1.0f}, range + tuning.RayStartBehind + carFront,
                             rayHits, obstacles);
    // Neighbouring lanes mostly meet the same part: its obstacle is looked up once.
    const Collider* lastPart = nullptr;
    const ObstacleController* lastObstacle = nullptr;
    for (size_t lane = 0; lane < laneCircle.size(); ++lane) {
        const RaycastHit& hit = rayHits[lane];
        rayFree[lane] = range;
        rayTurnRate[lane] = 0;
        if (hit.Collider) {
            rayFree[lane] = hit.Distance - tuning.RayStartBehind - carFront;
            if (hit.Collider != lastPart) {
                lastPart = hit.Collider;
                lastObstacle = hit.Collider->GetComponentInParent<ObstacleController>();
            }
            // A turning obstacle turns about +z, which takes its parts toward smaller car angles.
            if (lastObstacle)
                rayTurnRate[lane] = -glm::radians(lastObstacle->zRotationSpeed);
        }
    }
    // Each part seen moves on, while the car reaches it and passes it, by its obstacle's turn.
    const float passLength = carLength + tuning.PartDepth;
    std::fill(predictedFree.begin(), predictedFree.end(), range);
    for (int lane = 0; lane < tuning.Lanes; ++lane) {
        const float free = rayFree[static_cast<size_t>(lane)];
        if (free >= range)
            continue;
        const float arrive = std::max(free, 0.0f) / speed;
        const float leave = (std::max(free, 0.0f) + passLength) / speed;
        const float turnA = rayTurnRate[static_cast<size_t>(lane)] * arrive / laneStep;
        const float turnB = rayTurnRate[static_cast<size_t>(lane)] * leave / laneStep;
        const int from = lane + static_cast<int>(std::floor(std::min(turnA, turnB)));
        const int to = lane + static_cast<int>(std::ceil(std::max(turnA, turnB)));
        for (int reached = from; reached <= std::min(to, from + tuning.Lanes - 1); ++reached) {
            float& slot = predictedFree[static_cast<size_t>(laneIndex(reached))];
            slot = std::min(slot, free);
        }
    }
    // The car covers several lanes: a lane is as free as its neighbours over the car's width, the least
    // over the window of 2 * LaneReach + 1 lanes round it. Split into blocks of the window's width, each
    // window ends in one block and starts in the one before: its least is the least of the first block
    // from the window's start and of the second up to the window's end.
    // (LaneReach covers less than half the lanes: one wrap round the circle is enough.)
    const size_t lanes = predictedFree.size(), reach = static_cast<size_t>(tuning.LaneReach);
    const size_t width = 2 * reach + 1, padded = paddedFree.size();
    for (size_t i = 0; i < padded; ++i) {
        size_t lane = i + lanes - reach;
        lane -= lane >= lanes ? lanes : 0;
        lane -= lane >= lanes ? lanes : 0;
        paddedFree[i] = predictedFree[lane];
    }
    for (size_t start = 0; start < padded; start += width) {
        const size_t end = std::min(start + width, padded);
        blockMinFromStart[start] = paddedFree[start];
        for (size_t i = start + 1; i < end; ++i)
            blockMinFromStart[i] = std::min(blockMinFromStart[i - 1], paddedFree[i]);
        blockMinFromEnd[end - 1] = paddedFree[end - 1];
        for (size_t i = end - 1; i-- > start;)
            blockMinFromEnd[i] = std::min(blockMinFromEnd[i + 1], paddedFree[i]);
    }
    for (size_t lane = 0; lane < lanes; ++lane)
        laneFree[lane] =
            std::min(range, std::min(blockMinFromEnd[lane], blockMinFromStart[lane + width - 1]));
}

int LookAheadPilot::chooseLane(float carAngle, float turnRate, float speed, float range) const {
    const int current = laneIndex(static_cast<int>(std::lround(carAngle / laneStep)));
    // A lane clear as far as the car looks beats any lane with something in it.
    auto turnTo = [&](int lane) { return std::abs(wrapped(static_cast<float>(lane) * laneStep - carAngle)); };
    auto value = [&](int lane, float turn) {
        const float free = laneFree[static_cast<size_t>(lane)];
        return (free >= range ? range + tuning.ClearBonus : free) - tuning.TurnCost * turn;
    };
    int best = current;
    const float currentValue = value(current, turnTo(current));
    float bestValue = currentValue;
    float targetValue = -1e9f;
    // Walk round the tube both ways; a lane counts only when every lane on the way is passed in time.
    for (int direction : {-1, 1}) {
        for (int step = 1; step <= tuning.Lanes / 2; ++step) {
            const int lane = laneIndex(current + direction * step);
            const float turn = turnTo(lane);
            const float reachedAfter = speed * (turn / turnRate + tuning.SteerLag) + tuning.Margin;
            if (laneFree[static_cast<size_t>(lane)] <= reachedAfter)
                break;
            const float v = value(lane, turn);
            if (lane == targetLane)
                targetValue = v;
            if (v > bestValue) {
                best = lane;
                bestValue = v;
            }
        }
    }
    if (targetLane == current)
        targetValue = currentValue;
    return targetValue > -1e9f && targetValue + tuning.KeepTarget >= bestValue ? targetLane : best;
}

int LookAheadPilot::Steer(const TubeCarController& car) {
    if (car.Tuning.radius != laneRadius)
        placeLanes(car.Tuning.radius);
    // The car's length is its body's (a car without a box is steered as a point).
    if (const auto* body = car.GetComponent<BoxCollider>()) {
        carLength = body->Size.z * car.GetTransform().LossyScale().z;
        carFront = carLength * 0.5f;
    }
    const glm::vec3 position = car.GetTransform().Position();
    // The car's angle around the axis: 0 at the top, growing toward +x (as the car measures it).
    const float angle = std::atan2(position.x, position.y);
    const float speed = std::max(car.Speed(), tuning.SlowestSpeed);
    const float range = Range(speed);
    lookAhead(position, speed, range);
    // The car turns at its full rate from a speed on, more slowly below it.
    const float turnRate =
        car.Tuning.turnSpeed * std::max(CarMotion::SteeringStrength(car.Tuning, speed), tuning.SlowestTurn);
    targetLane = chooseLane(angle, turnRate, speed, range);

    const float offset = wrapped(static_cast<float>(targetLane) * laneStep - angle);
    if (std::abs(offset) < laneStep * tuning.StraightWithin)
        return 0;
    // A positive steering value turns the angle down.
    return offset < 0 ? 1 : -1;
}

} // namespace wr
