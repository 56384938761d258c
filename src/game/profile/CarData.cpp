/*
 * Fills a catalogue car and its power-up durations from JSON by means of two constant tables that
 * pair keys with members, and builds a car's template path from its id.
 */
#include "game/profile/CarData.h"

#include "engine/Object.h"
#include "engine/data/DataJson.h"
#include "engine/data/Record.h"

namespace wr {

std::string CarData::TemplatePath() const {
    // Id 3 gives "Cars/car_3", so changing a car's id means renaming its template as well.
    return "Cars/car_" + std::to_string(id);
}

namespace {

constexpr auto carUpgradeFields =
    data::Fields<CarUpgrade>("CarUpgrade", data::Member("magnetSeconds", &CarUpgrade::magnetSeconds),
                             data::Member("shieldSeconds", &CarUpgrade::shieldSeconds),
                             data::Member("nitroSeconds", &CarUpgrade::nitroSeconds),
                             data::Member("scoreMultiplayerSeconds", &CarUpgrade::scoreMultiplayerSeconds),
                             data::Member("coinsMultiplayerSeconds", &CarUpgrade::coinsMultiplayerSeconds));

// The upgrades value is an object of its own, described by the table above.
constexpr auto carDataFields = data::Fields<CarData>(
    "CarData", data::Member("id", &CarData::id), data::Member("carName", &CarData::carName),
    data::Member("upgrades", &CarData::upgrades), data::Member("price", &CarData::price));

} // namespace

void from_json(const nlohmann::ordered_json& j, CarUpgrade& upgrade) {
    data::ReadFields(j, upgrade, carUpgradeFields);
}

void from_json(const nlohmann::ordered_json& j, CarData& car) {
    data::ReadFields(j, car, carDataFields);
}

} // namespace wr
