#include "game/car/CarTuning.h"

#include "engine/data/Record.h"

namespace wr {

namespace {

constexpr auto carTuningFields = data::Fields<CarTuning>(
    "CarTuning", data::Required("currentSpeedThreshold", &CarTuning::currentSpeedThreshold),
    data::Required("acceleration", &CarTuning::acceleration),
    data::Required("maxSpeed", &CarTuning::maxSpeed), data::Required("speedStep", &CarTuning::speedStep),
    data::Required("increaseSpeedEachNSeconds", &CarTuning::increaseSpeedEachNSeconds),
    data::Required("nitroSpeedThreshold", &CarTuning::nitroSpeedThreshold),
    data::Required("nitroAcceleration", &CarTuning::nitroAcceleration),
    data::Required("turnSpeed", &CarTuning::turnSpeed), data::Required("radius", &CarTuning::radius));

} // namespace

void from_json(const data::Json& j, CarTuning& tuning) {
    data::ReadFields(j, tuning, carTuningFields);
}

} // namespace wr
