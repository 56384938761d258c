/*
 * Converts bonus types to and from JSON and into text, all through one constant table, so the
 * three functions agree on the names.
 */
#include "game/profile/BonusType.h"

#include "engine/data/EnumCodec.h"

namespace wr {

namespace {

// Each row ties an enumerator to the name that data files may use for it, so renaming a string
// also affects files written with the old name. A new enumerator needs its own row and a higher
// count than 8.
constexpr data::EnumCodec<BonusType, 8> bonusTypes{"BonusType",
                                                   {{
                                                       {BonusType::Coin, "Coin"},
                                                       {BonusType::Magnet, "Magnet"},
                                                       {BonusType::Nitro, "Nitro"},
                                                       {BonusType::ScoreX2, "ScoreX2"},
                                                       {BonusType::Shield, "Shield"},
                                                       {BonusType::CoinsX2, "CoinsX2"},
                                                       {BonusType::Chest, "Chest"},
                                                       {BonusType::Random, "Random"},
                                                   }}};

} // namespace

void from_json(const nlohmann::ordered_json& j, BonusType& type) {
    type = bonusTypes.Read(j);
}

void to_json(nlohmann::ordered_json& j, BonusType type) {
    j = bonusTypes.Write(type);
}

const char* ToString(BonusType type) {
    return bonusTypes.ToString(type);
}

} // namespace wr
