/*
 * Answers lookups on the content asset and draws chest rewards from it. The field tables near the
 * end tie the asset's JSON to the vectors, which the lookups then scan from the front. The
 * pointers and references they return lead into those vectors, so they must not outlive the
 * content object. A chest draw returns a copy instead, because its amount is rolled for each draw.
 */
#include "game/profile/ContentData.h"

#include <optional>

#include "engine/Log.h"
#include "engine/data/DataJson.h"
#include "engine/data/Record.h"
#include "game/profile/ConfigError.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/WeightedRandomization.h"

namespace wr {

SharedAsset<const ContentData> ContentData::Instance{ContentData::Path};

const QuestsLevel* ContentData::GetQuestsForLevel(int level) const {
    for (const QuestsLevel& pack : QuestsLevels)
        if (pack.level == level)
            return &pack;
    return nullptr;
}

const UpgradeInfo& ContentData::GetUpgradeInfo(const std::string& name) const {
    for (const UpgradeInfo& info : UpgradesInfo)
        if (info.Name == name)
            return info;
    throw ConfigError("There is no price for that upgrade Name=" + name);
}

const UpgradeLevelInfo& ContentData::GetUpgradePrice(const std::string& name, int fromLevel) const {
    const UpgradeInfo& info = GetUpgradeInfo(name);
    // With a table of 7 entries, levels 0 to 6 pass and 7 throws. An unknown name has already
    // thrown in GetUpgradeInfo.
    if (fromLevel < 0 || size_t(fromLevel) >= info.LevelsInfo.size())
        throw ConfigError("The upgrade Name=" + name + " has no level " + std::to_string(fromLevel) +
                          " (its table holds " + std::to_string(info.LevelsInfo.size()) + " levels)");
    return info.LevelsInfo[size_t(fromLevel)];
}

const std::string* ContentData::GetQuestIcon(QuestType type) const {
    for (const QuestIcon& icon : QuestsIcons)
        if (icon.type == type)
            return &icon.icon;
    return nullptr;
}

std::optional<ChestItem>
ContentData::GetRandomChestReward(const std::function<bool(int carId)>& ownsCar) const {
    // An empty ownsCar counts as owning no car; calling it without that test would throw
    // std::bad_function_call.
    auto ownedDetails = [&](const ChestItem& item) {
        return item.Type == RewardType::details && ownsCar && ownsCar(item.IdValue);
    };
    const ChestItem* item = WeightedRandomization::Choose(ChestItems);
    if (!item)
        return std::nullopt;
    if (ownedDetails(*item)) {
        // Drawing again over the whole table until something else comes up gives every other entry the
        // same chance as one draw among the other entries; the latter also ends when nothing else has
        // weight.
        std::vector<const ChestItem*> others;
        // Runs parallel to others, so an index drawn from the weights picks the matching entry.
        // With weights 50 for owned details, 30 and 20, the entry of 30 ends up with 0.3 + 0.5 *
        // 0.6 = 60% of the draws.
        std::vector<int32_t> weights;
        int64_t total = 0;
        for (const ChestItem& other : ChestItems) {
            if (ownedDetails(other))
                continue;
            others.push_back(&other);
            weights.push_back(other.Weight);
            total += other.Weight;
        }
        // Has to precede the second draw: when the whole table is details of owned cars, others is
        // empty and has no element to index.
        if (total <= 0) {
            Log::Error("The chest table holds no weighted reward besides details of cars the player owns; "
                       "no chest reward is drawn");
            return std::nullopt;
        }
        item = others[size_t(WeightedRandomization::ChooseIndex(weights))];
    }
    return item->RollReward();
}

std::optional<ChestItem> ContentData::GetRandomChestReward() const {
    return GetRandomChestReward([](int carId) { return ProfileManager::IsCarPurchased(carId); });
}

namespace {

constexpr auto questIconFields = data::Fields<QuestIcon>("QuestIcon", data::Member("icon", &QuestIcon::icon),
                                                         data::Member("type", &QuestIcon::type));

// The strings are the JSON keys and must match the asset's spelling.
constexpr auto contentDataFields =
    data::Fields<ContentData>("ContentData", data::Member("QuestsIcons", &ContentData::QuestsIcons),
                              data::Member("QuestsLevels", &ContentData::QuestsLevels),
                              data::Member("ChestItems", &ContentData::ChestItems),
                              data::Member("UpgradesInfo", &ContentData::UpgradesInfo));

} // namespace

// Stays in namespace wr, next to its type, because the JSON library finds from_json by
// argument-dependent lookup.
void from_json(const nlohmann::ordered_json& j, QuestIcon& icon) {
    data::ReadFields(j, icon, questIconFields);
}

void from_json(const nlohmann::ordered_json& j, ContentData& content) {
    data::ReadFields(j, content, contentDataFields);
}

} // namespace wr
