#include "game/profile/ShopItem.h"

#include "engine/data/DataJson.h"

namespace wr {

void from_json(const nlohmann::ordered_json& j, SingleUseProduct& product) {
    data::RequireObject(j, "SingleUseProduct");
    data::Read(j, "Name", product.Name);
    data::Read(j, "Prices", product.Prices);
}

void from_json(const nlohmann::ordered_json& j, ShopItem& item) {
    data::RequireObject(j, "ShopItem");
    data::Read(j, "id", item.id);
    data::Read(j, "price", item.price);
    data::Read(j, "rewards", item.rewards);
}

} // namespace wr
