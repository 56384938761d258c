#pragma once

#include "engine/data/DataJson.h"

namespace wr {

// How every car drives: the data asset "Data/CarTuning", given to each car by its template. Speeds in
// world units per second, accelerations in units/s², the turning rate in radians per second at full
// steering. Every member must be present in the file.
struct CarTuning {
    static constexpr const char* Path = "Data/CarTuning";

    float currentSpeedThreshold = 0;     // the speed a run starts accelerating to; usually 20
    float acceleration = 0;              // usually 20
    float maxSpeed = 0;                  // the highest threshold, and the divisor that normalises speed; 80
    float speedStep = 0;                 // added to the threshold at each step; 1
    float increaseSpeedEachNSeconds = 0; // seconds of driving between steps; 5
    float nitroSpeedThreshold = 0;       // top speed while nitro runs; 90
    float nitroAcceleration = 0;         // while nitro runs, and the slowing down after it; 90
    float turnSpeed = 0;                 // 3
    float radius = 0;                    // distance of the car from the tube axis; 4.7
};

void from_json(const data::Json& j, CarTuning& tuning);

} // namespace wr
