#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/Price.h"

namespace wr {

// Entry k of an upgrade table: the price of raising the upgrade from level k-1 to k (never charged for
// entry 0) and the effect at level k.
struct UpgradeLevelInfo : Price {
    // Extra seconds of a timed power-up; for the upgrade "keys", paid continues per run.
    float Value = 0;
};

// The table of one upgrade, indexed by level (entry 0 = level 0). An upgrade is at its maximum when
// level + 1 reaches the length of LevelsInfo.
struct UpgradeInfo {
    std::string Name; // "magnet", "nitro", "shield", "score_multiplayer", "coins_multiplayer" or "keys"
    std::vector<UpgradeLevelInfo> LevelsInfo;
};

// JSON: {"Count": 300, "Type": "Soft", "SubValue": 0, "Value": 1.5} and {"Name": "magnet", "LevelsInfo":
// [...]}.
void from_json(const nlohmann::ordered_json& j, UpgradeLevelInfo& info);
void from_json(const nlohmann::ordered_json& j, UpgradeInfo& info);

} // namespace wr
