#include "game/profile/Price.h"

#include "engine/data/DataJson.h"
#include "engine/data/EnumCodec.h"

namespace wr {

namespace {

constexpr data::EnumCodec<MoneyType, 3> moneyTypes{"MoneyType",
                                                   {{
                                                       {MoneyType::Soft, "Soft"},
                                                       {MoneyType::Details, "Details"},
                                                       {MoneyType::Keys, "Keys"},
                                                   }}};

} // namespace

void from_json(const nlohmann::ordered_json& j, MoneyType& type) {
    type = moneyTypes.Read(j);
}

void to_json(nlohmann::ordered_json& j, MoneyType type) {
    j = moneyTypes.Write(type);
}

const char* ToString(MoneyType type) {
    return moneyTypes.ToString(type);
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
