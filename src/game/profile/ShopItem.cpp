/*
 * Reads the two shop records from JSON. Each table pairs a JSON key with the struct member it
 * fills, and the from_json of that type passes its table to data::ReadFields.
 */
#include "game/profile/ShopItem.h"

#include "engine/data/DataJson.h"
#include "engine/data/Record.h"

namespace wr {

namespace {

constexpr auto singleUseProductFields =
    data::Fields<SingleUseProduct>("SingleUseProduct", data::Member("Name", &SingleUseProduct::Name),
                                   data::Member("Prices", &SingleUseProduct::Prices));

// A member missing from this table is not read and keeps its default, so a new ShopItem field
// needs an entry here too.
constexpr auto shopItemFields = data::Fields<ShopItem>("ShopItem", data::Member("id", &ShopItem::id),
                                                       data::Member("price", &ShopItem::price),
                                                       data::Member("rewards", &ShopItem::rewards));

} // namespace

void from_json(const nlohmann::ordered_json& j, SingleUseProduct& product) {
    data::ReadFields(j, product, singleUseProductFields);
}

void from_json(const nlohmann::ordered_json& j, ShopItem& item) {
    data::ReadFields(j, item, shopItemFields);
}

} // namespace wr
