#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wr {

// The kind of game event a mission counts.
enum class QuestType : int32_t {
    CollectCoins = 0,
    UseSingleUseItems = 1,
    OpenChests = 2,
    UseKeys = 3,
    PlayGames = 4,
    SpendCoins = 5,
    FindSingleUseInChest = 6,
    FindCoinsInChest = 7,
    FindKeysInChest = 8,
    FindDetailsInChest = 9,
    PurchaseSingleUse = 10,
    PurchaseChests = 11,
    DriveMeters = 12,
    HighScore = 13,
    FullCircle = 14,
    CollectBonuses = 15,
    Death = 16,
    DestroyObstacle = 17,
    ReachScore = 18,
};

// One mission of a pack.
struct QuestData {
    QuestType type = QuestType::CollectCoins;
    int32_t targetNumber = 0; // amount needed
    int32_t idValue = 0;      // must equal the reported id (reports pass 0)
    std::string stringValue;  // empty: any text matches; else the exact reported text, and the text key
    std::string under;        // empty, or the power-up that must be active: "magnet", "nitro", "score2x",
                              // "coins2x" or "shield"
    bool singleGame = false;  // progress counts within one run only
    int32_t counter = 0;      // progress, 0 to targetNumber

    // Adds count, clamped to 0..targetNumber; true when the mission is complete.
    bool Trigger(int count);
    bool IsComplreted() const { return counter >= targetNumber; }
    // Sprite path of the mission's icon: the single-use item's icon for the single-use kinds, the bonus
    // icon for CollectBonuses of one bonus, otherwise the kind's icon (null when the kind has none).
    // A single-use or bonus name without an icon throws the configuration's "There is no ..." error.
    const std::string* GetIcon() const;
};

// A mission pack; packs are numbered from 1.
struct QuestsLevel {
    int32_t level = 0;
    std::vector<QuestData> quests;
};

// JSON: the profile's form {"type": 0, "targetNumber": 100, "idValue": 0, "stringValue": "", "under": "",
// "singleGame": false, "counter": 0}; "type" may also be the kind's name ("CollectCoins"), and null texts
// read as empty. QuestsLevel: {"level": 1, "quests": [...]}.
void from_json(const nlohmann::ordered_json& j, QuestType& type);
void to_json(nlohmann::ordered_json& j, QuestType type);
void from_json(const nlohmann::ordered_json& j, QuestData& quest);
void to_json(nlohmann::ordered_json& j, const QuestData& quest);
void from_json(const nlohmann::ordered_json& j, QuestsLevel& pack);
void to_json(nlohmann::ordered_json& j, const QuestsLevel& pack);
// "CollectCoins", ..., or "unknown" for a value outside the list.
const char* ToString(QuestType type);

} // namespace wr
