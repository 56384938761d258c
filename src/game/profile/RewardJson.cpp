// JSON form of the reward records: rewards of the shop's chest packs and the chest table entries.
#include "engine/data/DataJson.h"
#include "engine/data/EnumCodec.h"
#include "game/profile/ChestItem.h"
#include "game/profile/Reward.h"

namespace wr {

namespace {

constexpr data::EnumCodec<RewardType, 8> rewardTypes{"RewardType",
                                                     {{
                                                         {RewardType::car, "car"},
                                                         {RewardType::details, "details"},
                                                         {RewardType::coins, "coins"},
                                                         {RewardType::keys, "keys"},
                                                         {RewardType::single_use, "single_use"},
                                                         {RewardType::chests, "chests"},
                                                         {RewardType::double_coins, "double_coins"},
                                                         {RewardType::noads, "noads"},
                                                     }}};

} // namespace

RewardType ParseRewardType(const std::string& name) {
    if (auto type = rewardTypes.FromName(name))
        return *type;
    throw std::invalid_argument("\"" + name + "\" is no RewardType");
}

void from_json(const nlohmann::ordered_json& j, RewardType& type) {
    type = rewardTypes.Read(j);
}

void to_json(nlohmann::ordered_json& j, RewardType type) {
    j = rewardTypes.Write(type);
}

const char* ToString(RewardType type) {
    return rewardTypes.ToString(type);
}

void from_json(const nlohmann::ordered_json& j, Reward& reward) {
    data::RequireObject(j, "Reward");
    data::Read(j, "Type", reward.Type);
    data::Read(j, "NumberValue", reward.NumberValue);
    data::Read(j, "IdValue", reward.IdValue);
    data::Read(j, "NameValue", reward.NameValue);
}

void to_json(nlohmann::ordered_json& j, const Reward& reward) {
    j = nlohmann::ordered_json::object();
    j["Type"] = reward.Type;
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
