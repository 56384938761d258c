#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wr {

// One bonus pickup of a layout.
struct BonusData {
    int32_t id = 0;      // bonus template id (GameData.Bonuses); the coin template is 1
    float zPosition = 0; // along the tube axis from the segment's content root, units
    float zRotation = 0; // around the axis, degrees, added to the segment's roll
};

// One obstacle of a layout.
struct ObstacleData {
    int32_t id = 0;           // obstacle template id (GameData.Obstacles)
    float zPosition = 0;      // along the tube axis from the segment's content root, units
    float zRotation = 0;      // around the axis, degrees, added to the segment's roll
    float rotataionSpeed = 0; // turning speed of the rotating part, degrees per second; 0 = fixed
    float rotationOffset = 0; // phase of the rotating part, degrees
};

// One hand-made tube layout.
struct TubeData {
    int32_t id = 0; // unique within the catalogue
    int32_t DifficultyLevel = 0;
    std::string TubeMaterialName;        // the surface used while authoring; play draws one at random
    std::vector<BonusData> Bonuses;      // authoring order
    std::vector<ObstacleData> Obstacles; // authoring order

    TubeData() = default;
    explicit TubeData(int32_t id) : id(id) {}
};

// JSON members are the field names above.
void from_json(const nlohmann::ordered_json& j, BonusData& bonus);
void to_json(nlohmann::ordered_json& j, const BonusData& bonus);
void from_json(const nlohmann::ordered_json& j, ObstacleData& obstacle);
void to_json(nlohmann::ordered_json& j, const ObstacleData& obstacle);
void from_json(const nlohmann::ordered_json& j, TubeData& tube);
void to_json(nlohmann::ordered_json& j, const TubeData& tube);

} // namespace wr
