#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace wr {

// What a pickup gives. Random marks a layout slot that becomes a random power-up (neither Coin nor
// Random) at every fill.
enum class BonusType : int32_t {
    Coin = 0,
    Magnet = 1,
    Nitro = 2,
    ScoreX2 = 3,
    Shield = 4,
    CoinsX2 = 5,
    Chest = 6,
    Random = 7,
};

// What a Random slot may become: neither Coin nor Random.
constexpr bool IsPowerUp(BonusType type) {
    return type != BonusType::Coin && type != BonusType::Random;
}

// JSON: the integer value or the name ("Coin", "Magnet", ...). Written as the integer.
void from_json(const nlohmann::ordered_json& j, BonusType& type);
void to_json(nlohmann::ordered_json& j, BonusType type);
// "Coin", "Magnet", ..., or "unknown" for a value outside the list.
const char* ToString(BonusType type);

} // namespace wr
