/*
 * Builds obstacle and tube records from the few values a test cares about, leaving the other
 * fields as default construction sets them.
 */
#pragma once

#include <utility>
#include <vector>

#include "game/track/TubeData.h"

namespace wr::test {

// Hand-made layout records for the checker's and the planner's tests.
inline ObstacleData FixedObstacle(int id, float z, float angle) {
    ObstacleData o;
    o.id = id;
    o.zPosition = z;
    o.zRotation = angle;
    return o;
}

// Sets speed and offset but not zRotation, the reverse of FixedObstacle.
inline ObstacleData TurningObstacle(int id, float z, float speed, float offset = 0) {
    ObstacleData o;
    o.id = id;
    o.zPosition = z;
    o.rotataionSpeed = speed;
    o.rotationOffset = offset;
    return o;
}

inline TubeData Layout(std::vector<ObstacleData> obstacles) {
    TubeData t(9001);
    t.Obstacles = std::move(obstacles);
    return t;
}

} // namespace wr::test
