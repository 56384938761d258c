#include "game/profile/UpgradeInfo.h"

#include "engine/data/DataJson.h"
#include "engine/data/Record.h"

namespace wr {

namespace {

// An upgrade level is a price with its value; the price's reader checks the object.
constexpr auto upgradeLevelInfoFields = data::Fields<UpgradeLevelInfo>(
    nullptr, data::Base<Price>(), data::Member("Value", &UpgradeLevelInfo::Value));

constexpr auto upgradeInfoFields =
    data::Fields<UpgradeInfo>("UpgradeInfo", data::Member("Name", &UpgradeInfo::Name),
                              data::Member("LevelsInfo", &UpgradeInfo::LevelsInfo));

} // namespace

void from_json(const nlohmann::ordered_json& j, UpgradeLevelInfo& info) {
    data::ReadFields(j, info, upgradeLevelInfoFields);
}

void from_json(const nlohmann::ordered_json& j, UpgradeInfo& info) {
    data::ReadFields(j, info, upgradeInfoFields);
}

} // namespace wr
