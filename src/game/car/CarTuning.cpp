/*
 * Maps the JSON form of the tuning asset onto its two structs through constant tables that pair a
 * key with a field. Each from_json overload hands its own table to the shared field reader, and
 * the car's table lists the bot struct as one more field.
 */
#include "game/car/CarTuning.h"

#include "engine/data/Record.h"

namespace wr {

namespace {

// The quoted strings are the keys looked up in the data, so renaming a struct field must leave its
// string alone unless the asset changes too.
constexpr auto botTuningFields = data::Fields<BotTuning>(
    "BotTuning", data::Required("firstBotSeconds", &BotTuning::firstBotSeconds),
    data::Required("startBehind", &BotTuning::startBehind),
    data::Required("leadDistance", &BotTuning::leadDistance),
    data::Required("catchUpSpeed", &BotTuning::catchUpSpeed),
    data::Required("lookAhead", &BotTuning::lookAhead), data::Required("laneOffset", &BotTuning::laneOffset),
    data::Required("increaseSpeedEachNSeconds", &BotTuning::increaseSpeedEachNSeconds));

// A field added to CarTuning but not listed here is not read and keeps its default of 0.
constexpr auto carTuningFields = data::Fields<CarTuning>(
    "CarTuning", data::Required("currentSpeedThreshold", &CarTuning::currentSpeedThreshold),
    data::Required("acceleration", &CarTuning::acceleration),
    data::Required("maxSpeed", &CarTuning::maxSpeed), data::Required("speedStep", &CarTuning::speedStep),
    data::Required("increaseSpeedEachNSeconds", &CarTuning::increaseSpeedEachNSeconds),
    data::Required("nitroSpeedThreshold", &CarTuning::nitroSpeedThreshold),
    data::Required("nitroAcceleration", &CarTuning::nitroAcceleration),
    data::Required("turnSpeed", &CarTuning::turnSpeed), data::Required("radius", &CarTuning::radius),
    data::Required("bot", &CarTuning::bot));

} // namespace

void from_json(const data::Json& j, BotTuning& tuning) {
    data::ReadFields(j, tuning, botTuningFields);
}

void from_json(const data::Json& j, CarTuning& tuning) {
    data::ReadFields(j, tuning, carTuningFields);
}

} // namespace wr
