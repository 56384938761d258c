/*
 * Mission progress arithmetic, the choice of a mission's icon, and the JSON form of missions and
 * mission packs. Writing a pack goes through the functions for a mission, and those through the
 * functions for a type, because the JSON library finds each to_json by its argument type. The keys
 * written are the same as the keys read, so a new field has to be added on both sides or its value
 * is lost between a save and a load.
 */
#include "game/missions/QuestData.h"

#include <algorithm>

#include "engine/data/DataJson.h"
#include "engine/data/EnumCodec.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"

namespace wr {

namespace {

// The texts are the JSON form of the types, so renaming one cuts off data already written with the
// old text. A new type needs a row here and the count of 19 raised with it.
constexpr data::EnumCodec<QuestType, 19> questTypes{
    "QuestType",
    {{
        {QuestType::CollectCoins, "CollectCoins"},
        {QuestType::UseSingleUseItems, "UseSingleUseItems"},
        {QuestType::OpenChests, "OpenChests"},
        {QuestType::UseKeys, "UseKeys"},
        {QuestType::PlayGames, "PlayGames"},
        {QuestType::SpendCoins, "SpendCoins"},
        {QuestType::FindSingleUseInChest, "FindSingleUseInChest"},
        {QuestType::FindCoinsInChest, "FindCoinsInChest"},
        {QuestType::FindKeysInChest, "FindKeysInChest"},
        {QuestType::FindDetailsInChest, "FindDetailsInChest"},
        {QuestType::PurchaseSingleUse, "PurchaseSingleUse"},
        {QuestType::PurchaseChests, "PurchaseChests"},
        {QuestType::DriveMeters, "DriveMeters"},
        {QuestType::HighScore, "HighScore"},
        {QuestType::FullCircle, "FullCircle"},
        {QuestType::CollectBonuses, "CollectBonuses"},
        {QuestType::Death, "Death"},
        {QuestType::DestroyObstacle, "DestroyObstacle"},
        {QuestType::ReachScore, "ReachScore"},
    }}};

} // namespace

bool QuestData::Trigger(int count) {
    // The sum is taken in 64 bits so that a large count cannot overflow, then held between 0 and
    // the target. With a target of 10, a counter of 8 and a count of 5, the counter stops at 10
    // and the result is true.
    int64_t sum = int64_t(counter) + count;
    counter = int32_t(std::clamp<int64_t>(sum, 0, std::max(targetNumber, 0)));
    return counter >= targetNumber;
}

// A mission about single-use items shows the item named by stringValue; a bonus mission does the
// same only when it names a bonus, and otherwise takes the icon of its type. The pointer leads
// into shared game or content data, so the caller does not own it.
const std::string* QuestData::GetIcon() const {
    switch (type) {
    case QuestType::UseSingleUseItems:
    case QuestType::FindSingleUseInChest:
    case QuestType::PurchaseSingleUse:
        return &GameData::Instance().GetSingleUseIcon(stringValue);
    case QuestType::CollectBonuses:
        if (!stringValue.empty())
            return &GameData::Instance().GetBonusIcon(stringValue);
        break;
    default:
        break;
    }
    return ContentData::Instance().GetQuestIcon(type);
}

void from_json(const nlohmann::ordered_json& j, QuestType& type) {
    type = questTypes.Read(j);
}

void to_json(nlohmann::ordered_json& j, QuestType type) {
    j = questTypes.Write(type);
}

const char* ToString(QuestType type) {
    return questTypes.ToString(type);
}

void from_json(const nlohmann::ordered_json& j, QuestData& quest) {
    data::RequireObject(j, "QuestData");
    data::Read(j, "type", quest.type);
    data::Read(j, "targetNumber", quest.targetNumber);
    data::Read(j, "idValue", quest.idValue);
    data::Read(j, "stringValue", quest.stringValue);
    data::Read(j, "under", quest.under);
    data::Read(j, "singleGame", quest.singleGame);
    data::Read(j, "counter", quest.counter);
}

void to_json(nlohmann::ordered_json& j, const QuestData& quest) {
    j = nlohmann::ordered_json::object();
    j["type"] = quest.type;
    j["targetNumber"] = quest.targetNumber;
    j["idValue"] = quest.idValue;
    j["stringValue"] = quest.stringValue;
    j["under"] = quest.under;
    j["singleGame"] = quest.singleGame;
    // Progress is stored beside the definition, so a saved pack carries both.
    j["counter"] = quest.counter;
}

void from_json(const nlohmann::ordered_json& j, QuestsLevel& pack) {
    data::RequireObject(j, "QuestsLevel");
    data::Read(j, "level", pack.level);
    data::Read(j, "quests", pack.quests);
}

void to_json(nlohmann::ordered_json& j, const QuestsLevel& pack) {
    j = nlohmann::ordered_json::object();
    j["level"] = pack.level;
    j["quests"] = pack.quests;
}

} // namespace wr
