/*
 * Serves the general game settings: templates, prices, icons and chest packs, plus stepping
 * through the garage cars. The field tables near the end fill GameData from its JSON, and the
 * lookups scan the resulting vectors. Car lookups hold no data here: they go to the shared
 * CarsData, whose order list gives the neighbours and whose car list gives the records. Returned
 * pointers and references lead into the two assets and are not owned by the caller.
 */
#include "game/profile/GameData.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/data/DataJson.h"
#include "engine/data/Record.h"
#include "game/profile/CarsData.h"
#include "game/profile/ConfigError.h"

namespace wr {

// The struct keeps just the path, so each call asks Resources again.
const Template* ObstacleTemplate::Load() const {
    return Resources::LoadTemplate(TemplatePath);
}

const Template* BonusTemplate::Load() const {
    return Resources::LoadTemplate(TemplatePath);
}

SharedAsset<const GameData> GameData::Instance{GameData::Path};

const BonusTemplate* GameData::GetBonusByID(int id) const {
    for (const BonusTemplate& bonus : Bonuses)
        if (bonus.id == id)
            return &bonus;
    return nullptr;
}

const BonusTemplate* GameData::GetRandomBonus() const {
    auto eligible = [](const BonusTemplate& bonus) { return IsPowerUp(bonus.bonusType); };
    bool any = false;
    for (const BonusTemplate& bonus : Bonuses)
        any = any || eligible(bonus);
    // The draw below ends only when it hits an eligible bonus, so a list without one, the empty
    // list included, has to leave here.
    if (!any) {
        Log::Error("GameData.Bonuses holds no bonus other than coins and random bonuses; no random bonus "
                   "can be drawn");
        return nullptr;
    }
    // Uniform over the whole list, drawn again until an eligible bonus comes up.
    for (;;) {
        // The upper bound is exclusive, so the index stays within the list. Rejecting and
        // redrawing keeps the odds equal among eligible entries: with 4 eligible out of 10, each
        // gets 1/4, after 2.5 draws on average. A bonus type listed twice comes up twice as often.
        const BonusTemplate& bonus = Bonuses[size_t(Random::Range(0, int(Bonuses.size())))];
        if (eligible(bonus))
            return &bonus;
    }
}

const CarData* GameData::GetCarByID(int id) const {
    return CarsData::Instance->GetCarByID(id);
}

// With the order {3, 1, 4}, 1 leads to 4 and 4 wraps to 3; a single car leads to itself. Ids
// should occur once: in {1, 2, 1, 3}, stepping on from 1 gives 2, then 1 again, and never reaches
// 3.
const CarData* GameData::GetNextCar(int fromID) const {
    const CarsData& cars = *CarsData::Instance;
    const std::vector<int32_t>& order = cars.CarsOrder;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == fromID)
            return cars.GetCarByID(i + 1 < order.size() ? order[i + 1] : order[0]);
    return nullptr;
}

const CarData* GameData::GetPrevCar(int fromID) const {
    const CarsData& cars = *CarsData::Instance;
    const std::vector<int32_t>& order = cars.CarsOrder;
    // The test reads j before the decrement, so the body sees size - 1 down to 0 and an empty
    // order skips the loop. A condition j >= 0 would always hold for an unsigned index. With {3,
    // 1, 4}, 3 wraps back to 4.
    for (size_t j = order.size(); j-- > 0;)
        if (order[j] == fromID)
            return cars.GetCarByID(j > 0 ? order[j - 1] : order.back());
    return nullptr;
}

const SingleUseProduct& GameData::GetSingleUseProduct(const std::string& name) const {
    for (const SingleUseProduct& product : SingleUseProducts)
        if (product.Name == name)
            return product;
    throw ConfigError("There is no price for that single use product Name=" + name);
}

const ShopItem& GameData::GetChestsPackProduct(int id) const {
    for (const ShopItem& pack : ChestsPacks)
        if (pack.id == id)
            return pack;
    throw ConfigError("There is no price for that chests pack id=" + std::to_string(id));
}

// Takes the asset name and returns the full path: "shield" finds "Icons/SingleUse/shield". The
// match is case-sensitive, and a name containing '/' never matches, since SpriteName leaves none.
const std::string& GameData::GetSingleUseIcon(const std::string& name) const {
    for (const std::string& icon : SingleUseIcons)
        if (SpriteName(icon) == name)
            return icon;
    throw ConfigError("There is no single use icon with name=" + name);
}

// Searches its own list, because a name such as "shield" can stand in both icon lists with
// different paths.
const std::string& GameData::GetBonusIcon(const std::string& name) const {
    for (const std::string& icon : BonusIcons)
        if (SpriteName(icon) == name)
            return icon;
    throw ConfigError("There is no bonus icon with name=" + name);
}

// Builds the path from the id alone, without checking that such a car exists: 12 gives
// "CarsIcons/car_12".
std::string GameData::GetCarIconById(int id) const {
    return "CarsIcons/car_" + std::to_string(id);
}

// A path without '/' is returned whole; one that ends in '/' gives an empty name.
std::string SpriteName(const std::string& spritePath) {
    size_t slash = spritePath.rfind('/');
    return slash == std::string::npos ? spritePath : spritePath.substr(slash + 1);
}

namespace {

// The JSON key starts with a small letter, unlike the member TemplatePath.
constexpr auto obstacleTemplateFields =
    data::Fields<ObstacleTemplate>("ObstacleTemplate", data::Member("id", &ObstacleTemplate::id),
                                   data::Member("templatePath", &ObstacleTemplate::TemplatePath));

constexpr auto bonusTemplateFields =
    data::Fields<BonusTemplate>("BonusTemplate", data::Member("id", &BonusTemplate::id),
                                data::Member("bonusType", &BonusTemplate::bonusType),
                                data::Member("templatePath", &BonusTemplate::TemplatePath));

constexpr auto gameDataFields = data::Fields<GameData>(
    "GameData", data::Member("StartCarId", &GameData::StartCarId),
    data::Member("MaxUpgradeLevel", &GameData::MaxUpgradeLevel),
    data::Member("SingleUseProducts", &GameData::SingleUseProducts),
    data::Member("Obstacles", &GameData::Obstacles), data::Member("Bonuses", &GameData::Bonuses),
    data::Member("CoinIcon", &GameData::CoinIcon), data::Member("KeyIcon", &GameData::KeyIcon),
    data::Member("DetailIcon", &GameData::DetailIcon),
    data::Member("SingleUseIcons", &GameData::SingleUseIcons),
    data::Member("BonusIcons", &GameData::BonusIcons),
    data::Member("ActiveCheckbox", &GameData::ActiveCheckbox),
    data::Member("UnactiveCheckbox", &GameData::UnactiveCheckbox),
    data::Member("ChestsPacks", &GameData::ChestsPacks));

} // namespace

void from_json(const nlohmann::ordered_json& j, ObstacleTemplate& obstacle) {
    data::ReadFields(j, obstacle, obstacleTemplateFields);
}

void from_json(const nlohmann::ordered_json& j, BonusTemplate& bonus) {
    data::ReadFields(j, bonus, bonusTemplateFields);
}

void from_json(const nlohmann::ordered_json& j, GameData& gameData) {
    data::ReadFields(j, gameData, gameDataFields);
}

} // namespace wr
