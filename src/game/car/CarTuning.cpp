#include "game/car/CarTuning.h"

#include "game/profile/RequiredAsset.h"

namespace wr {

void from_json(const data::Json& j, CarTuning& tuning) {
    data::RequireObject(j, "CarTuning");
    data::Require(j, "currentSpeedThreshold", tuning.currentSpeedThreshold);
    data::Require(j, "acceleration", tuning.acceleration);
    data::Require(j, "maxSpeed", tuning.maxSpeed);
    data::Require(j, "speedStep", tuning.speedStep);
    data::Require(j, "increaseSpeedEachNSeconds", tuning.increaseSpeedEachNSeconds);
    data::Require(j, "nitroSpeedThreshold", tuning.nitroSpeedThreshold);
    data::Require(j, "nitroAcceleration", tuning.nitroAcceleration);
    data::Require(j, "turnSpeed", tuning.turnSpeed);
    data::Require(j, "radius", tuning.radius);
}

} // namespace wr
