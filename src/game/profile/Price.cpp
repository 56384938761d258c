#include "game/profile/Price.h"

#include <array>

#include "game/profile/DataJson.h"

namespace wr {

namespace {

constexpr std::array<std::pair<MoneyType, const char*>, 3> moneyTypeNames{{
    {MoneyType::Soft, "Soft"},
    {MoneyType::Details, "Details"},
    {MoneyType::Keys, "Keys"},
}};

} // namespace

void from_json(const nlohmann::ordered_json& j, MoneyType& type) {
    type = data::ParseEnum(j, moneyTypeNames, "MoneyType");
}

void to_json(nlohmann::ordered_json& j, MoneyType type) {
    j = static_cast<int32_t>(type);
}

const char* ToString(MoneyType type) {
    const char* name = data::EnumName(type, moneyTypeNames);
    return name ? name : "unknown";
}

void from_json(const nlohmann::ordered_json& j, Price& price) {
    data::RequireObject(j, "Price");
    data::Read(j, "Count", price.Count);
    data::Read(j, "Type", price.Type);
    data::Read(j, "SubValue", price.SubValue);
}

void to_json(nlohmann::ordered_json& j, const Price& price) {
    j = nlohmann::ordered_json::object();
    j["Count"] = price.Count;
    j["Type"] = price.Type;
    j["SubValue"] = price.SubValue;
}

} // namespace wr
