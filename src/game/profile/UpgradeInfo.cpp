#include "game/profile/UpgradeInfo.h"

#include "engine/data/DataJson.h"

namespace wr {

void from_json(const nlohmann::ordered_json& j, UpgradeLevelInfo& info) {
    from_json(j, static_cast<Price&>(info));
    data::Read(j, "Value", info.Value);
}

void from_json(const nlohmann::ordered_json& j, UpgradeInfo& info) {
    data::RequireObject(j, "UpgradeInfo");
    data::Read(j, "Name", info.Name);
    data::Read(j, "LevelsInfo", info.LevelsInfo);
}

} // namespace wr
