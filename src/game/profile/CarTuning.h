#pragma once

#include "engine/data/DataJson.h"

namespace wr {

// How a bot is made and driven: the "bot" member of "Data/CarTuning". Distances in world units along the
// tube, speeds in units per second.
struct BotTuning {
    float FirstBotSeconds = 0;           // seconds of a run before its bot comes; 10
    float StartBehind = 0;               // the bot starts this far behind the player's car; 10
    float LeadDistance = 0;              // beyond this lead the bot holds the player's speed threshold; 10
    float CatchUpSpeed = 0;              // added to the player's threshold until then; 10
    float LookAhead = 0;                 // length of the bot's three look-ahead rays; 20
    float LaneOffset = 0;                // the side rays start this far to each side along the wall; 1
    float increaseSpeedEachNSeconds = 0; // the bot's own speed steps: never in a run; 9999
};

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
    BotTuning Bot;
};

void from_json(const data::Json& j, BotTuning& tuning);

void from_json(const data::Json& j, CarTuning& tuning);

} // namespace wr
