// JSON form of the reward records: rewards of the shop's chest packs and the chest table entries.
#include <array>

#include "game/profile/ChestItem.h"
#include "game/profile/DataJson.h"
#include "game/profile/Reward.h"

namespace wr {

namespace {

constexpr std::array<std::pair<RewardType, const char*>, 8> rewardTypeNames{{
    {RewardType::car, "car"},
    {RewardType::details, "details"},
    {RewardType::coins, "coins"},
    {RewardType::keys, "keys"},
    {RewardType::single_use, "single_use"},
    {RewardType::chests, "chests"},
    {RewardType::double_coins, "double_coins"},
    {RewardType::noads, "noads"},
}};

} // namespace

RewardType ParseRewardType(const std::string& name) {
    for (const auto& [value, text] : rewardTypeNames)
        if (name == text)
            return value;
    throw std::invalid_argument("\"" + name + "\" is no RewardType");
}

const char* ToString(RewardType type) {
    const char* name = data::EnumName(type, rewardTypeNames);
    return name ? name : "unknown";
}

void from_json(const nlohmann::ordered_json& j, Reward& reward) {
    data::RequireObject(j, "Reward");
    if (auto it = j.find("Type"); it != j.end() && !it->is_null()) {
        try {
            reward.Type = data::ParseEnum(*it, rewardTypeNames, "RewardType");
        } catch (const data::DataError& e) {
            throw e.Under("Type");
        }
    }
    data::Read(j, "NumberValue", reward.NumberValue);
    data::Read(j, "IdValue", reward.IdValue);
    data::Read(j, "NameValue", reward.NameValue);
}

void to_json(nlohmann::ordered_json& j, const Reward& reward) {
    j = nlohmann::ordered_json::object();
    j["Type"] = static_cast<int32_t>(reward.Type);
    j["NumberValue"] = reward.NumberValue;
    j["IdValue"] = reward.IdValue;
    j["NameValue"] = reward.NameValue;
}

void from_json(const nlohmann::ordered_json& j, ChestItem& item) {
    from_json(j, static_cast<Reward&>(item));
    data::Read(j, "Weight", item.Weight);
    data::Read(j, "ValueMin", item.ValueMin);
    data::Read(j, "ValueMax", item.ValueMax);
    data::Read(j, "Round", item.Round);
}

void to_json(nlohmann::ordered_json& j, const ChestItem& item) {
    to_json(j, static_cast<const Reward&>(item));
    j["Weight"] = item.Weight;
    j["ValueMin"] = item.ValueMin;
    j["ValueMax"] = item.ValueMax;
    j["Round"] = item.Round;
}

} // namespace wr
