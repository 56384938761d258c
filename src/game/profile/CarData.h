#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "game/profile/Price.h"

namespace wr {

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
};

// JSON: {"id": 1, "carName": "car_name_1", "upgrades": {"magnetSeconds": 8, ...}, "price": {...}}.
void from_json(const nlohmann::ordered_json& j, CarUpgrade& upgrade);
void from_json(const nlohmann::ordered_json& j, CarData& car);

} // namespace wr
