/*
 * Reads a bonus type from JSON through one name table and names a type with the same table, but
 * writes it to JSON as its number.
 */
#include "game/track/BonusType.h"

#include <array>

#include "game/profile/DataJson.h"

namespace wr {

namespace {

constexpr std::array<std::pair<BonusType, const char*>, 8> bonusTypeNames{{
    {BonusType::Coin, "Coin"},
    {BonusType::Magnet, "Magnet"},
    {BonusType::Nitro, "Nitro"},
    {BonusType::ScoreX2, "ScoreX2"},
    {BonusType::Shield, "Shield"},
    {BonusType::CoinsX2, "CoinsX2"},
    {BonusType::Chest, "Chest"},
    {BonusType::Random, "Random"},
}};

} // namespace

void from_json(const nlohmann::ordered_json& j, BonusType& type) {
    type = data::ParseEnum(j, bonusTypeNames, "BonusType");
}

void to_json(nlohmann::ordered_json& j, BonusType type) {
    j = static_cast<int32_t>(type);
}

const char* ToString(BonusType type) {
    const char* name = data::EnumName(type, bonusTypeNames);
    // A value outside the table gives "unknown", the text that ConfigCheck.cpp tests for.
    return name ? name : "unknown";
}

} // namespace wr
