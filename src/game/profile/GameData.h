#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/BonusType.h"
#include "game/profile/CarData.h"
#include "game/profile/SharedAsset.h"
#include "game/profile/ShopItem.h"

namespace wr {

class Template;

// An obstacle template of the pools: the id that layouts use and the template's resource path.
struct ObstacleTemplate {
    int32_t id = 0;
    std::string TemplatePath; // e.g. "Obstacles/half_ring"

    // The registered template; null (error logged) when none has the path.
    const Template* Load() const;
};

// A bonus pickup template: the id that layouts use, what it gives, and the template's resource path.
struct BonusTemplate {
    int32_t id = 0;
    BonusType bonusType = BonusType::Coin;
    std::string TemplatePath; // e.g. "Bonuses/coin"

    const Template* Load() const;
};

// General settings, single-use prices, the obstacle and bonus templates, icons and chest packs; data
// asset "Data/GameData". Sprites are given by resource path; a sprite's asset name is the last part of
// its path ("Icons/SingleUse/shield" is the sprite "shield").
class GameData {
public:
    int32_t StartCarId = 1;      // the car every new profile starts with, owned and chosen
    int32_t MaxUpgradeLevel = 7; // highest level any upgrade may reach
    std::vector<SingleUseProduct> SingleUseProducts;
    std::vector<ObstacleTemplate> Obstacles;
    std::vector<BonusTemplate> Bonuses;
    std::string CoinIcon;
    std::string KeyIcon;
    std::string DetailIcon;
    std::vector<std::string>
        SingleUseIcons; // asset names "start_nitro", "score_multiplayer", "shield", "random"
    std::vector<std::string>
        BonusIcons; // asset names "magnet", "nitro", "score2x", "coins2x", "shield", "chest"
    std::string ActiveCheckbox;
    std::string UnactiveCheckbox;
    std::vector<ShopItem> ChestsPacks;

    static constexpr const char* Path = "Data/GameData";
    // The shared configuration, loaded on first access (again while the load finds nothing).
    static SharedAsset<const GameData> Instance;

    // Lookups by id give null when nothing matches; lookups by name (and chest packs by id) throw a
    // ConfigError "There is no ...". Every scan starts at the first element; the first match wins.

    const BonusTemplate* GetBonusByID(int id) const;
    // A random bonus that is neither Coin nor Random; null (error logged) when Bonuses holds none.
    const BonusTemplate* GetRandomBonus() const;
    const CarData* GetCarByID(int id) const;
    // The car after / before fromID in CarsData.CarsOrder, wrapping around; null when fromID is not in
    // the order or the neighbour's id has no car. Next uses the first occurrence of fromID, previous
    // the last.
    const CarData* GetNextCar(int fromID) const;
    const CarData* GetPrevCar(int fromID) const;
    const SingleUseProduct& GetSingleUseProduct(const std::string& name) const;
    const ShopItem& GetChestsPackProduct(int id) const;
    // Sprite paths.
    const std::string& GetSingleUseIcon(const std::string& name) const;
    const std::string& GetBonusIcon(const std::string& name) const;
    // "CarsIcons/car_" followed by the id.
    std::string GetCarIconById(int id) const;
};

// The asset name of a sprite path: the text after the last '/'.
std::string SpriteName(const std::string& spritePath);

void from_json(const nlohmann::ordered_json& j, ObstacleTemplate& obstacle);
void from_json(const nlohmann::ordered_json& j, BonusTemplate& bonus);
void from_json(const nlohmann::ordered_json& j, GameData& gameData);

} // namespace wr
