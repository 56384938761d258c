#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/Price.h"
#include "game/profile/Reward.h"

namespace wr {

// The shop price of a single-use item.
struct SingleUseProduct {
    std::string Name; // "start_nitro", "score_multiplayer", "shield" or "random"
    Price Prices;
};

// A chest pack sold in the shop; its rewards are granted in array order.
struct ShopItem {
    int32_t id = 0;
    Price price;
    std::vector<Reward> rewards;
};

// JSON: {"Name": "shield", "Prices": {...}} and {"id": 1, "price": {...}, "rewards": [{...}]}.
void from_json(const nlohmann::ordered_json& j, SingleUseProduct& product);
void from_json(const nlohmann::ordered_json& j, ShopItem& item);

} // namespace wr
