#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "game/profile/IWeighted.h"
#include "game/profile/Reward.h"

namespace wr {

// An entry of the chest reward table: a reward whose amount is rolled when it is drawn.
struct ChestItem : Reward, IWeighted {
    int32_t Weight = 0;   // relative chance; 0 means never drawn
    int32_t ValueMin = 0; // lowest amount, inclusive
    int32_t ValueMax = 0; // upper bound of the amount, exclusive
    int32_t Round = 0;    // 0, or the step to which the amount is rounded down

    int32_t GetWeight() const override { return Weight; }
    // A copy of the entry with NumberValue rolled within [ValueMin, ValueMax) and rounded down to a
    // multiple of Round: the reward to grant. The entry itself does not change.
    ChestItem RollReward() const;
};

// JSON form (defined in RewardJson.cpp): the Reward members plus "Weight", "ValueMin", "ValueMax", "Round";
// missing members keep their defaults.
void from_json(const nlohmann::ordered_json& j, ChestItem& item);
void to_json(nlohmann::ordered_json& j, const ChestItem& item);

} // namespace wr
