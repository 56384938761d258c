// JSON form of the reward records: rewards of the shop's chest packs and the chest table entries.
#include "engine/data/DataJson.h"
#include "engine/data/EnumCodec.h"
#include "engine/data/Record.h"
#include "game/profile/ChestItem.h"
#include "game/profile/Reward.h"

namespace wr {

namespace {

// Pairs each type with its JSON name for reading, writing and parsing alike. A new RewardType
// needs a row here and the count 8 raised to match.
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

// One table drives both reading and writing, so the two directions stay in step. The quoted names
// are the JSON keys: changing one means data written under the old key no longer fills that
// member.
constexpr auto rewardFields = data::Fields<Reward>(
    "Reward", data::Member("Type", &Reward::Type), data::Member("NumberValue", &Reward::NumberValue),
    data::Member("IdValue", &Reward::IdValue), data::Member("NameValue", &Reward::NameValue));

// A chest table entry is a reward with four members more; the reward's reader checks the object.
constexpr auto chestItemFields = data::Fields<ChestItem>(
    nullptr, data::Base<Reward>(), data::Member("Weight", &ChestItem::Weight),
    data::Member("ValueMin", &ChestItem::ValueMin), data::Member("ValueMax", &ChestItem::ValueMax),
    data::Member("Round", &ChestItem::Round));

} // namespace

// Throws instead of falling back to a default, since the default type, car, would turn a misspelt
// name into a different grant.
RewardType ParseRewardType(const std::string& name) {
    if (auto type = rewardTypes.FromName(name))
        return *type;
    throw std::invalid_argument("\"" + name + "\" is no RewardType");
}

void from_json(const nlohmann::ordered_json& j, RewardType& type) {
    type = rewardTypes.Read(j);
}

// Writing does not preserve the form that was read: "coins" comes in as RewardType::coins and goes
// out as 2.
void to_json(nlohmann::ordered_json& j, RewardType type) {
    j = rewardTypes.Write(type);
}

const char* ToString(RewardType type) {
    return rewardTypes.ToString(type);
}

void from_json(const nlohmann::ordered_json& j, Reward& reward) {
    data::ReadFields(j, reward, rewardFields);
}

void to_json(nlohmann::ordered_json& j, const Reward& reward) {
    j = data::WriteFields(reward, rewardFields);
}

// A ChestItem is also a Reward, so without this overload and its writing counterpart the Reward
// versions would accept it and skip Weight, ValueMin, ValueMax and Round.
void from_json(const nlohmann::ordered_json& j, ChestItem& item) {
    data::ReadFields(j, item, chestItemFields);
}

void to_json(nlohmann::ordered_json& j, const ChestItem& item) {
    j = data::WriteFields(item, chestItemFields);
}

} // namespace wr
