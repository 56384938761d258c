/*
 * Turns the player's profile into its stored text and back, and builds the profile of a new
 * player. One field table drives both directions, so a member added there is written and read
 * alike. Reading starts from a zeroed record, not from the new player's values, and yields either
 * a complete record or none.
 */
#include "game/profile/ProfileData.h"

#include "engine/data/DataJson.h"
#include "engine/data/Record.h"

namespace wr {

namespace {

using Json = nlohmann::ordered_json;

constexpr auto upgradeProgressFields =
    data::Fields<UpgradeProgress>("UpgradeProgress", data::Member("Level", &UpgradeProgress::Level));

// The stored form, in this order.
constexpr auto profileFields = data::Fields<ProfileData>(
    "ProfileData", data::Member("CreatedVersion", &ProfileData::CreatedVersion),
    data::Member("version", &ProfileData::version), data::Member("ChosenCarId", &ProfileData::ChosenCarId),
    data::Member("PurchasedCars", &ProfileData::PurchasedCars),
    data::Member("KeysNumber", &ProfileData::KeysNumber),
    data::Member("SoftMoneyNumber", &ProfileData::SoftMoneyNumber),
    data::Member("ChestsNumber", &ProfileData::ChestsNumber),
    data::Member("DetailsNumber", &ProfileData::DetailsNumber),
    data::Member("Upgrades", &ProfileData::Upgrades),
    data::Member("SingleUseProducts", &ProfileData::SingleUseProducts),
    data::Member("ActiveQuests", &ProfileData::ActiveQuests),
    data::Member("CompletedPacksOfQuests", &ProfileData::CompletedPacksOfQuests),
    data::Member("doubleCoinsBonus", &ProfileData::doubleCoinsBonus),
    data::Member("HighScore", &ProfileData::HighScore), data::Member("AdsOff", &ProfileData::AdsOff));

} // namespace

void from_json(const nlohmann::ordered_json& j, UpgradeProgress& progress) {
    data::ReadFields(j, progress, upgradeProgressFields);
}

void to_json(nlohmann::ordered_json& j, const UpgradeProgress& progress) {
    j = data::WriteFields(progress, upgradeProgressFields);
}

// Car 4 gives "car_4". Stored profiles hold these keys, so another format would lose sight of the
// details already counted.
std::string DetailsKey(int32_t carId) {
    return "car_" + std::to_string(carId);
}

ProfileData ProfileData::CreateDefault(int32_t startCarId) {
    // DetailsNumber is left empty, since a missing key already counts as 0.
    ProfileData profile;
    profile.CreatedVersion = CurrentVersion;
    profile.version = 1;
    profile.ChosenCarId = startCarId;
    profile.PurchasedCars = {startCarId};
    profile.KeysNumber = 5;
    profile.SoftMoneyNumber = 100;
    profile.ChestsNumber = 0;
    // Filling the map in array order fixes the order in which a new profile is written.
    for (const char* name : UpgradeNames)
        profile.Upgrades[name] = UpgradeProgress(0);
    for (const char* name : SingleUseNames)
        profile.SingleUseProducts[name] = 0;
    profile.ActiveQuests.reset();
    // Starts at 1 because ProfileManager also uses this number as the base score factor.
    profile.CompletedPacksOfQuests = 1;
    profile.doubleCoinsBonus = false;
    profile.HighScore = 0;
    profile.AdsOff = false;
    return profile;
}

std::string ProfileData::ToJson() const {
    const Json j = data::WriteFields(*this, profileFields);
    // Texts that are not valid UTF-8 (a hand-edited mission text) are written with replacement
    // characters rather than failing the save.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<ProfileData> ProfileData::FromJson(std::string_view text, std::string* error) {
    // Every failure leaves through here, so the reason is stored only when the caller passed a
    // string. On success that string is not touched.
    auto fail = [error](std::string message) -> std::optional<ProfileData> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    Json j;
    try {
        j = data::ParseJson(text);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Text such as [1] is valid JSON and gets past the parser, but it has no members to read.
    if (!j.is_object())
        return fail(std::string("a profile must be a JSON object, not ") + j.type_name());

    // Filled locally and returned only when all fields were read, so a failure halfway does not
    // let a partly filled profile out.
    ProfileData profile;
    try {
        data::ReadFields(j, profile, profileFields);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return profile;
}

} // namespace wr
