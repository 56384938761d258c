#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "app/AutopilotTuning.h"
#include "app/Pilot.h"
#include "engine/Physics.h"

namespace wr {

// Steers the player's car by looking ahead along the wall: a ray at every lane around the tube, from the
// cars' circle a little behind the car, with turning obstacles where they will be when the car gets there.
// It steers for the nearest lane that is clear the farthest and that it can reach in time, and keeps its
// target lane unless another is clearly better. The car's distance from the axis, its turning rate and
// its length are the car's own.
class LookAheadPilot : public Pilot {
public:
    explicit LookAheadPilot(LookAheadTuning tuning);

    int Steer(const TubeCarController& car) override;

    // How far it looks ahead at a speed (units).
    float Range(float speed) const;
    // The lane it steers for: -1 before it has steered.
    int TargetLane() const { return targetLane; }

private:
    // Free distance ahead of every lane, over the car's width, with turning obstacles where they will
    // be when the car gets there.
    void lookAhead(const glm::vec3& carPosition, float speed, float range);
    // The lane to drive in (the car's own when nothing better can be reached in time).
    int chooseLane(float carAngle, float turnRate, float speed, float range) const;
    int laneIndex(int lane) const;
    // The lanes' ray starts across the tube, on the circle of the car's distance from the axis.
    void placeLanes(float radius);

    LookAheadTuning tuning;
    float laneStep = 0;
    // The mask of the layer the rays look for (taken at the first look).
    uint32_t obstacles = 0;
    // From the car's centre to its front, and its length (its collider's).
    float carFront = 0;
    float carLength = 0;
    int targetLane = -1;
    float laneRadius = -1;
    // Where each lane's ray starts across the tube, and the rays of the current look-ahead.
    std::vector<glm::vec2> laneCircle;
    std::vector<glm::vec3> rayOrigins;
    std::vector<RaycastHit> rayHits;
    std::vector<float> rayFree;
    std::vector<float> rayTurnRate;
    std::vector<float> predictedFree;
    std::vector<float> laneFree;
    // predictedFree with LaneReach lanes of the circle repeated at each end, and its minima from the start
    // and from the end of each block of 2 * LaneReach + 1 lanes.
    std::vector<float> paddedFree, blockMinFromStart, blockMinFromEnd;
};

} // namespace wr
