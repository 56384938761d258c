#include "game/track/TubeData.h"

#include "engine/data/DataJson.h"

namespace wr {

void from_json(const nlohmann::ordered_json& j, BonusData& bonus) {
    data::RequireObject(j, "BonusData");
    data::Read(j, "id", bonus.id);
    data::Read(j, "zPosition", bonus.zPosition);
    data::Read(j, "zRotation", bonus.zRotation);
}

void to_json(nlohmann::ordered_json& j, const BonusData& bonus) {
    j = nlohmann::ordered_json::object();
    j["id"] = bonus.id;
    j["zPosition"] = bonus.zPosition;
    j["zRotation"] = bonus.zRotation;
}

void from_json(const nlohmann::ordered_json& j, ObstacleData& obstacle) {
    data::RequireObject(j, "ObstacleData");
    data::Read(j, "id", obstacle.id);
    data::Read(j, "zPosition", obstacle.zPosition);
    data::Read(j, "zRotation", obstacle.zRotation);
    data::Read(j, "rotataionSpeed", obstacle.rotataionSpeed);
    data::Read(j, "rotationOffset", obstacle.rotationOffset);
}

void to_json(nlohmann::ordered_json& j, const ObstacleData& obstacle) {
    j = nlohmann::ordered_json::object();
    j["id"] = obstacle.id;
    j["zPosition"] = obstacle.zPosition;
    j["zRotation"] = obstacle.zRotation;
    j["rotataionSpeed"] = obstacle.rotataionSpeed;
    j["rotationOffset"] = obstacle.rotationOffset;
}

void from_json(const nlohmann::ordered_json& j, TubeData& tube) {
    data::RequireObject(j, "TubeData");
    data::Read(j, "id", tube.id);
    data::Read(j, "DifficultyLevel", tube.DifficultyLevel);
    data::Read(j, "TubeMaterialName", tube.TubeMaterialName);
    data::Read(j, "Bonuses", tube.Bonuses);
    data::Read(j, "Obstacles", tube.Obstacles);
}

void to_json(nlohmann::ordered_json& j, const TubeData& tube) {
    j = nlohmann::ordered_json::object();
    j["id"] = tube.id;
    j["DifficultyLevel"] = tube.DifficultyLevel;
    j["TubeMaterialName"] = tube.TubeMaterialName;
    j["Bonuses"] = tube.Bonuses;
    j["Obstacles"] = tube.Obstacles;
}

} // namespace wr
