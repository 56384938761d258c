#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/ChestItem.h"
#include "game/profile/QuestData.h"
#include "game/profile/SharedAsset.h"
#include "game/profile/UpgradeInfo.h"

namespace wr {

// The icon of one mission kind.
struct QuestIcon {
    std::string icon; // sprite path
    QuestType type = QuestType::CollectCoins;
};

// Mission packs, mission icons, the chest reward table and the upgrade tables; data asset
// "Data/ContentData".
class ContentData {
public:
    std::vector<QuestIcon> QuestsIcons;
    std::vector<QuestsLevel> QuestsLevels; // one per pack level
    std::vector<ChestItem> ChestItems;     // the weighted chest table
    std::vector<UpgradeInfo> UpgradesInfo; // one per upgrade name

    static constexpr const char* Path = "Data/ContentData";
    // The shared content, loaded on first access (again while the load finds nothing). Read-only.
    static SharedAsset<const ContentData> Instance;

    // The first pack of the level, or null.
    const QuestsLevel* GetQuestsForLevel(int level) const;
    // The first table of the upgrade; throws ConfigError "There is no price for that upgrade Name=...".
    const UpgradeInfo& GetUpgradeInfo(const std::string& name) const;
    // Entry fromLevel of the upgrade's table; throws ConfigError for an unknown upgrade and for a level
    // outside the table (check that the upgrade is not at its maximum first).
    const UpgradeLevelInfo& GetUpgradePrice(const std::string& name, int fromLevel) const;
    // The icon of the first entry for the kind, or null.
    const std::string* GetQuestIcon(QuestType type) const;

    // Draws one chest reward by weight, never details of a car for which `ownsCar` is true, and rolls
    // its amount: a copy of the table entry, ready to grant; the table does not change. None for an
    // empty table, and (with an error logged) when only details of owned cars carry weight.
    std::optional<ChestItem> GetRandomChestReward(const std::function<bool(int carId)>& ownsCar) const;
    // The same for the player: details of the cars the profile owns are never drawn.
    std::optional<ChestItem> GetRandomChestReward() const;
};

void from_json(const nlohmann::ordered_json& j, QuestIcon& icon);
void from_json(const nlohmann::ordered_json& j, ContentData& content);

} // namespace wr
