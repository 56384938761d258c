#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "game/profile/Price.h"

namespace wr {

class GameObject;
class Transform;

// A car's own base durations of the timed power-ups, seconds; the upgrade level's value is added.
struct CarUpgrade {
    float magnetSeconds = 0;
    float shieldSeconds = 0;
    float nitroSeconds = 0;
    float scoreMultiplayerSeconds = 0;
    float coinsMultiplayerSeconds = 0;
};

// One car of the catalogue.
struct CarData {
    int32_t id = 0;      // unique; also the suffix of the car's resource paths
    std::string carName; // localization key of the display name
    CarUpgrade upgrades;
    Price price;

    const CarUpgrade& GetUpgrades() const { return upgrades; }
    const Price& GetPrice() const { return price; }

    // Resource path of the car's template: "Cars/car_" followed by the id.
    std::string TemplatePath() const;
    // Creates the car from its template as a child of `container`, at `position` and `rotation` relative
    // to the container, and hands this record to its car controller. Null (the engine logs the missing
    // template) when no template has that path.
    GameObject* Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* container) const;
};

// JSON: {"id": 1, "carName": "car_name_1", "upgrades": {"magnetSeconds": 8, ...}, "price": {...}}.
void from_json(const nlohmann::ordered_json& j, CarUpgrade& upgrade);
void from_json(const nlohmann::ordered_json& j, CarData& car);

} // namespace wr
