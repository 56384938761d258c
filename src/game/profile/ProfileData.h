#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/InsertionOrderedMap.h"
#include "game/profile/QuestData.h"

namespace wr {

// The level reached in one upgrade.
struct UpgradeProgress {
    int32_t Level = 0;

    UpgradeProgress() = default;
    explicit UpgradeProgress(int32_t Level) : Level(Level) {}
    bool operator==(const UpgradeProgress&) const = default;
};

// JSON: {"Level": 2}.
void from_json(const nlohmann::ordered_json& j, UpgradeProgress& progress);
void to_json(nlohmann::ordered_json& j, const UpgradeProgress& progress);

// Everything the game remembers about the player. A default-constructed record holds zeros and empty
// maps, as a stored text without any member reads; CreateDefault() makes a new player's profile.
struct ProfileData {
    // Version of the profile layout; profiles created under an older one are discarded at load.
    static constexpr int32_t CurrentVersion = 7;

    int32_t CreatedVersion = 0;         // CurrentVersion when the profile was made
    int64_t version = 0;                // change counter, raised by saves that ask
    int32_t ChosenCarId = 0;            // the car driven; always an owned one
    std::vector<int32_t> PurchasedCars; // owned cars, in order of acquisition
    int32_t KeysNumber = 0;
    int32_t SoftMoneyNumber = 0;                    // coins
    int32_t ChestsNumber = 0;                       // unopened chests
    InsertionOrderedMap<int32_t> DetailsNumber;     // details by "car_<id>"; a missing key is 0
    InsertionOrderedMap<UpgradeProgress> Upgrades;  // level by upgrade name
    InsertionOrderedMap<int32_t> SingleUseProducts; // stock by single-use item name
    std::optional<QuestsLevel> ActiveQuests;        // the mission pack being played, with progress
    int32_t CompletedPacksOfQuests = 0;             // mission level: the active or next pack
    bool doubleCoinsBonus = false;                  // perk: every coin counts twice
    int32_t HighScore = 0;                          // best score of any run
    bool AdsOff = false;                            // perk: no interstitial adverts

    // A new player's profile: the start car owned and chosen, 100 coins, 5 keys, every upgrade at level 0
    // and every single-use stock at 0 in their fixed orders, mission level 1, version 1.
    static ProfileData CreateDefault(int32_t startCarId);

    // The stored form: one compact JSON object with the members in field order.
    std::string ToJson() const;
    // Reads a stored text: members by name in any order, unknown ones ignored, absent ones left at zero.
    // None, with the reason in `error` when given, for a text that is not a JSON object or whose members
    // do not fit their fields (a number beyond its field's range or not a whole number included; the
    // reason names the member by its path, "Upgrades.magnet.Level: ..."). Takes time linear in the text.
    static std::optional<ProfileData> FromJson(std::string_view text, std::string* error = nullptr);
};

// The upgrade names, in the order a new profile lists them.
inline constexpr std::array<const char*, 6> UpgradeNames{
    "magnet", "nitro", "shield", "score_multiplayer", "coins_multiplayer", "keys"};
// The single-use item names, in the order a new profile lists them.
inline constexpr std::array<const char*, 4> SingleUseNames{"start_nitro", "score_multiplayer", "shield",
                                                           "random"};

// The key under which the details of a car are counted: "car_" followed by the id in decimal.
std::string DetailsKey(int32_t carId);

} // namespace wr
