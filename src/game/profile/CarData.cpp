/*
 * Builds a car object from its catalogue record and reads such records from JSON. The id alone
 * selects the template, and the new car's controller receives the record it was made from. The
 * field tables below tie JSON names to members, with the car's table leading on to its upgrades
 * and price.
 */
#include "game/profile/CarData.h"

#include "engine/Object.h"
#include "engine/data/DataJson.h"
#include "engine/data/Record.h"
#include "game/car/TubeCarController.h"

namespace wr {

std::string CarData::TemplatePath() const {
    // Id 3 gives "Cars/car_3", so changing a car's id also changes which template it loads.
    return "Cars/car_" + std::to_string(id);
}

GameObject* CarData::Instantiate(const glm::vec3& position, const glm::quat& rotation,
                                 Transform* container) const {
    GameObject* car = GameObject::Instantiate(TemplatePath(), container);
    if (!car)
        return nullptr;
    Transform& transform = car->GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    // A template without this controller still yields a placed car; it just receives no record.
    if (auto* controller = car->GetComponent<TubeCarController>())
        controller->SetCarData(*this);
    return car;
}

namespace {

// These strings are the JSON keys, so renaming one here means renaming it in the data as well.
constexpr auto carUpgradeFields =
    data::Fields<CarUpgrade>("CarUpgrade", data::Member("magnetSeconds", &CarUpgrade::magnetSeconds),
                             data::Member("shieldSeconds", &CarUpgrade::shieldSeconds),
                             data::Member("nitroSeconds", &CarUpgrade::nitroSeconds),
                             data::Member("scoreMultiplayerSeconds", &CarUpgrade::scoreMultiplayerSeconds),
                             data::Member("coinsMultiplayerSeconds", &CarUpgrade::coinsMultiplayerSeconds));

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
