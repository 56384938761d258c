/*
 * Reads the car and bot tuning from JSON and holds each number to a range. Two tables pair the
 * JSON keys with the members; each reader first fills its struct from its table, then checks the
 * numbers one after another. The bot is a nested object in the car's table, with a reader and
 * ranges of its own.
 */
#include "game/profile/CarTuning.h"

#include "engine/data/Ranges.h"
#include "engine/data/Record.h"

namespace wr {

namespace {

// Key and member may differ in case: "firstBotSeconds" fills FirstBotSeconds.
constexpr auto botTuningFields = data::Fields<BotTuning>(
    "BotTuning", data::Required("firstBotSeconds", &BotTuning::FirstBotSeconds),
    data::Required("startBehind", &BotTuning::StartBehind),
    data::Required("leadDistance", &BotTuning::LeadDistance),
    data::Required("catchUpSpeed", &BotTuning::CatchUpSpeed),
    data::Required("lookAhead", &BotTuning::LookAhead), data::Required("laneOffset", &BotTuning::LaneOffset),
    data::Required("increaseSpeedEachNSeconds", &BotTuning::increaseSpeedEachNSeconds));

// A new tuning value needs a row here and a range check in the reader below.
constexpr auto carTuningFields = data::Fields<CarTuning>(
    "CarTuning", data::Required("currentSpeedThreshold", &CarTuning::currentSpeedThreshold),
    data::Required("acceleration", &CarTuning::acceleration),
    data::Required("maxSpeed", &CarTuning::maxSpeed), data::Required("speedStep", &CarTuning::speedStep),
    data::Required("increaseSpeedEachNSeconds", &CarTuning::increaseSpeedEachNSeconds),
    data::Required("nitroSpeedThreshold", &CarTuning::nitroSpeedThreshold),
    data::Required("nitroAcceleration", &CarTuning::nitroAcceleration),
    data::Required("turnSpeed", &CarTuning::turnSpeed), data::Required("radius", &CarTuning::radius),
    data::Required("bot", &CarTuning::Bot));

// The ranges a car can drive with (resources/Data/README.md lists them).
constexpr float SpeedLimit = 1000;     // units per second, and units/s² for accelerations
constexpr float DistanceLimit = 1000;  // units along the tube
// 100000 seconds are more than 27 hours, which leaves room for values meant never to come due,
// such as the bot's 9999.
constexpr float SecondsLimit = 100000; // a step or a wait that never comes in a run
// At 20 radians per second a car would circle the tube more than three times a second.
constexpr float TurnLimit = 20;        // radians per second
// Bounds the bot's lane offset as well as the car's radius; at the usual radius of 4.7 the car is
// 0.3 from the wall.
constexpr float WallRadius = 5;        // the tube's radius: the car drives inside it

} // namespace

void from_json(const data::Json& j, BotTuning& tuning) {
    data::ReadFields(j, tuning, botTuningFields);
    using data::RequireWithin;
    // The checks need the values just read, so they follow ReadFields. The names repeat the
    // table's keys by hand: rename a key in both places.
    RequireWithin(tuning.FirstBotSeconds, "firstBotSeconds", 0, SecondsLimit);
    RequireWithin(tuning.StartBehind, "startBehind", 0, DistanceLimit);
    RequireWithin(tuning.LeadDistance, "leadDistance", 0, DistanceLimit);
    RequireWithin(tuning.CatchUpSpeed, "catchUpSpeed", 0, SpeedLimit);
    RequireWithin(tuning.LookAhead, "lookAhead", 0, DistanceLimit, true);
    RequireWithin(tuning.LaneOffset, "laneOffset", 0, WallRadius);
    RequireWithin(tuning.increaseSpeedEachNSeconds, "increaseSpeedEachNSeconds", 0, SecondsLimit, true);
}

void from_json(const data::Json& j, CarTuning& tuning) {
    data::ReadFields(j, tuning, carTuningFields);
    using data::RequireWithin;
    // Each check looks at one value alone; how the thresholds relate, such as 20 at the start, 80
    // at most and 90 under nitro, is left to the data.
    RequireWithin(tuning.currentSpeedThreshold, "currentSpeedThreshold", 0, SpeedLimit, true);
    RequireWithin(tuning.acceleration, "acceleration", 0, SpeedLimit, true);
    RequireWithin(tuning.maxSpeed, "maxSpeed", 0, SpeedLimit, true);
    RequireWithin(tuning.speedStep, "speedStep", 0, SpeedLimit);
    RequireWithin(tuning.increaseSpeedEachNSeconds, "increaseSpeedEachNSeconds", 0, SecondsLimit, true);
    RequireWithin(tuning.nitroSpeedThreshold, "nitroSpeedThreshold", 0, SpeedLimit, true);
    RequireWithin(tuning.nitroAcceleration, "nitroAcceleration", 0, SpeedLimit, true);
    RequireWithin(tuning.turnSpeed, "turnSpeed", 0, TurnLimit, true);
    RequireWithin(tuning.radius, "radius", 0, WallRadius, true);
}

} // namespace wr
