/*
 * Counts mission progress, picks a mission's icon and converts missions and mission packs to and
 * from JSON. Constant tables near the top describe the JSON form, and the conversion functions
 * below only pass them to the shared readers and writers, so a format change is made in the
 * tables. Progress lives in the mission's own counter, which is saved with its other fields. Icons
 * are looked up in GameData or ContentData, so those must be available before an icon is
 * requested.
 */
#include "game/profile/QuestData.h"

#include <algorithm>

#include "engine/data/DataJson.h"
#include "engine/data/EnumCodec.h"
#include "engine/data/Record.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"

namespace wr {

namespace {

// Reading, writing and ToString all use this table, so a new kind needs a row here and a higher
// count than 19.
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

// The quoted names are the keys in saved profiles; renaming one would stop existing saves from
// matching it.
constexpr auto questDataFields = data::Fields<QuestData>(
    "QuestData", data::Member("type", &QuestData::type),
    data::Member("targetNumber", &QuestData::targetNumber), data::Member("idValue", &QuestData::idValue),
    data::Member("stringValue", &QuestData::stringValue), data::Member("under", &QuestData::under),
    data::Member("singleGame", &QuestData::singleGame), data::Member("counter", &QuestData::counter));

constexpr auto questsLevelFields = data::Fields<QuestsLevel>(
    "QuestsLevel", data::Member("level", &QuestsLevel::level), data::Member("quests", &QuestsLevel::quests));

} // namespace

// With a target of 100 and a counter of 95, a count of 10 gives 105, stored as 100, and returns
// true. A negative count lowers progress, but not below 0.
bool QuestData::Trigger(int count) {
    // Added in 64 bits, so a large count cannot overflow before the clamp brings the sum back into
    // range.
    int64_t sum = int64_t(counter) + count;
    // The inner max keeps the upper bound from falling below the lower one, which clamp requires.
    // A target of 0 or less therefore leaves the counter at 0 and counts as complete.
    counter = int32_t(std::clamp<int64_t>(sum, 0, std::max(targetNumber, 0)));
    return counter >= targetNumber;
}

const std::string* QuestData::GetIcon() const {
    switch (type) {
    case QuestType::UseSingleUseItems:
    case QuestType::FindSingleUseInChest:
    case QuestType::PurchaseSingleUse:
        return &GameData::Instance->GetSingleUseIcon(stringValue);
    case QuestType::CollectBonuses:
        // Without a bonus name the mission accepts any bonus, so no single bonus icon fits and the
        // icon of the kind is used.
        if (!stringValue.empty())
            return &GameData::Instance->GetBonusIcon(stringValue);
        break;
    default:
        break;
    }
    return ContentData::Instance->GetQuestIcon(type);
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
    data::ReadFields(j, quest, questDataFields);
}

void to_json(nlohmann::ordered_json& j, const QuestData& quest) {
    j = data::WriteFields(quest, questDataFields);
}

void from_json(const nlohmann::ordered_json& j, QuestsLevel& pack) {
    data::ReadFields(j, pack, questsLevelFields);
}

void to_json(nlohmann::ordered_json& j, const QuestsLevel& pack) {
    j = data::WriteFields(pack, questsLevelFields);
}

} // namespace wr
