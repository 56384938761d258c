#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace wr {

// What a reward grants. Stored as its integer value; values outside the list grant nothing.
enum class RewardType : int32_t {
    car = 0,
    details = 1,
    coins = 2,
    keys = 3,
    single_use = 4,
    chests = 5,
    double_coins = 6,
    noads = 7,
};

// One grant to the player: a car, details of a car, coins, keys, single-use items, chests or a perk.
struct Reward {
    RewardType Type = RewardType::car;
    int32_t NumberValue = 0; // amount: coins, keys, details, items or chests
    int32_t IdValue = 0;     // car id of car and details rewards
    std::string NameValue;   // single-use item name of single_use rewards

    Reward() = default;
    Reward(RewardType type, int32_t numberValue, int32_t idValue, std::string nameValue)
        : Type(type), NumberValue(numberValue), IdValue(idValue), NameValue(std::move(nameValue)) {}
    virtual ~Reward() = default;
    Reward(const Reward&) = default;
    Reward& operator=(const Reward&) = default;

    // Applies the reward to the profile through the profile operations.
    void Take() const;
};

// JSON form (defined in RewardJson.cpp): {"Type": 2 or "coins", "NumberValue": 120, "IdValue": 0,
// "NameValue": ""}; missing members keep their defaults. Written with the integer type.
void from_json(const nlohmann::ordered_json& j, Reward& reward);
void to_json(nlohmann::ordered_json& j, const Reward& reward);

// JSON: the integer value or the name ("coins"). Written as the integer.
void from_json(const nlohmann::ordered_json& j, RewardType& type);
void to_json(nlohmann::ordered_json& j, RewardType type);
// "coins" -> RewardType::coins; throws std::invalid_argument for an unknown name.
RewardType ParseRewardType(const std::string& name);
const char* ToString(RewardType type);

} // namespace wr
