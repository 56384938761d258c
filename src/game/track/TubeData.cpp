/*
 * Converts layout records to and from JSON. One constexpr table per record pairs the JSON member
 * names with the struct's fields, and each from_json and to_json hands its table to the shared
 * field reader or writer. nlohmann::json finds these functions by argument-dependent lookup, so
 * they must stay in the namespace of the records.
 */
#include "game/track/TubeData.h"

#include "engine/data/DataJson.h"
#include "engine/data/Record.h"

namespace wr {

namespace {

constexpr auto bonusDataFields = data::Fields<BonusData>("BonusData", data::Member("id", &BonusData::id),
                                                         data::Member("zPosition", &BonusData::zPosition),
                                                         data::Member("zRotation", &BonusData::zRotation));

// CheckTubes looks for rotataionSpeed under the same spelling, so a rename in one place only would
// leave the check and the reader looking for different members.
constexpr auto obstacleDataFields = data::Fields<ObstacleData>(
    "ObstacleData", data::Member("id", &ObstacleData::id),
    data::Member("zPosition", &ObstacleData::zPosition), data::Member("zRotation", &ObstacleData::zRotation),
    data::Member("rotataionSpeed", &ObstacleData::rotataionSpeed),
    data::Member("rotationOffset", &ObstacleData::rotationOffset));

// JSON member names are case-sensitive: here id is lower case while the others start with a
// capital.
constexpr auto tubeDataFields = data::Fields<TubeData>(
    "TubeData", data::Member("id", &TubeData::id),
    data::Member("DifficultyLevel", &TubeData::DifficultyLevel),
    data::Member("TubeMaterialName", &TubeData::TubeMaterialName),
    data::Member("Bonuses", &TubeData::Bonuses), data::Member("Obstacles", &TubeData::Obstacles));

} // namespace

void from_json(const nlohmann::ordered_json& j, BonusData& bonus) {
    data::ReadFields(j, bonus, bonusDataFields);
}

void to_json(nlohmann::ordered_json& j, const BonusData& bonus) {
    j = data::WriteFields(bonus, bonusDataFields);
}

void from_json(const nlohmann::ordered_json& j, ObstacleData& obstacle) {
    data::ReadFields(j, obstacle, obstacleDataFields);
}

void to_json(nlohmann::ordered_json& j, const ObstacleData& obstacle) {
    j = data::WriteFields(obstacle, obstacleDataFields);
}

void from_json(const nlohmann::ordered_json& j, TubeData& tube) {
    data::ReadFields(j, tube, tubeDataFields);
}

void to_json(nlohmann::ordered_json& j, const TubeData& tube) {
    j = data::WriteFields(tube, tubeDataFields);
}

} // namespace wr
