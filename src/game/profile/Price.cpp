/*
 * Converts prices and their currency between JSON and memory. The currency goes through one table
 * of names that serves reading, writing and display, and a price goes through a field table whose
 * Type member relies on the currency conversions here.
 */
#include "game/profile/Price.h"

#include "engine/data/DataJson.h"
#include "engine/data/EnumCodec.h"
#include "engine/data/Record.h"

namespace wr {

namespace {

// The array size is part of the type, so a new currency needs both a row and a higher count. The
// reserved value 1 has no row.
constexpr data::EnumCodec<MoneyType, 3> moneyTypes{"MoneyType",
                                                   {{
                                                       {MoneyType::Soft, "Soft"},
                                                       {MoneyType::Details, "Details"},
                                                       {MoneyType::Keys, "Keys"},
                                                   }}};

// Reading and writing share this table, which keeps the two forms in step.
constexpr auto priceFields =
    data::Fields<Price>("Price", data::Member("Count", &Price::Count), data::Member("Type", &Price::Type),
                        data::Member("SubValue", &Price::SubValue));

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
    data::ReadFields(j, price, priceFields);
}

void to_json(nlohmann::ordered_json& j, const Price& price) {
    j = data::WriteFields(price, priceFields);
}

} // namespace wr
