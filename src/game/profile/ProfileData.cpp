#include "game/profile/ProfileData.h"

#include "engine/data/DataJson.h"

namespace wr {

namespace {

using Json = nlohmann::ordered_json;

// A JSON object into an insertion-ordered map, in the object's member order.
template <class T>
void readMap(const Json& j, const char* name, InsertionOrderedMap<T>& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null())
        return;
    if (!it->is_object())
        throw data::DataError(name, std::string("must be a JSON object, not ") + it->type_name());
    out.clear();
    const Json::object_t& members = it->get_ref<const Json::object_t&>();
    out.reserve(members.size());
    for (const auto& [key, value] : members) {
        T element{};
        try {
            data::ReadValue(value, element);
        } catch (const data::DataError& e) {
            throw e.Under(key).Under(name);
        } catch (const std::exception& e) {
            throw data::DataError(std::string(name) + "." + key, e.what());
        }
        out[key] = std::move(element);
    }
}

// An object holding the map's entries in order. The keys are unique already: each entry is appended
// (the library's operator[] would look every key up among the earlier ones).
template <class T, class F>
Json writeMap(const InsertionOrderedMap<T>& map, F&& value) {
    Json j = Json::object();
    Json::object_t& members = j.get_ref<Json::object_t&>();
    members.reserve(map.size());
    for (const auto& [key, entry] : map)
        members.emplace_back(key, value(entry));
    return j;
}

} // namespace

void from_json(const nlohmann::ordered_json& j, UpgradeProgress& progress) {
    data::RequireObject(j, "UpgradeProgress");
    data::Read(j, "Level", progress.Level);
}

std::string DetailsKey(int32_t carId) {
    return "car_" + std::to_string(carId);
}

ProfileData ProfileData::CreateDefault(int32_t startCarId) {
    ProfileData profile;
    profile.CreatedVersion = CurrentVersion;
    profile.version = 1;
    profile.ChosenCarId = startCarId;
    profile.PurchasedCars = {startCarId};
    profile.KeysNumber = 5;
    profile.SoftMoneyNumber = 100;
    profile.ChestsNumber = 0;
    for (const char* name : UpgradeNames)
        profile.Upgrades[name] = UpgradeProgress(0);
    for (const char* name : SingleUseNames)
        profile.SingleUseProducts[name] = 0;
    profile.ActiveQuests.reset();
    profile.CompletedPacksOfQuests = 1;
    profile.doubleCoinsBonus = false;
    profile.HighScore = 0;
    profile.AdsOff = false;
    return profile;
}

std::string ProfileData::ToJson() const {
    Json j = Json::object();
    j["CreatedVersion"] = CreatedVersion;
    j["version"] = version;
    j["ChosenCarId"] = ChosenCarId;
    j["PurchasedCars"] = PurchasedCars;
    j["KeysNumber"] = KeysNumber;
    j["SoftMoneyNumber"] = SoftMoneyNumber;
    j["ChestsNumber"] = ChestsNumber;
    j["DetailsNumber"] = writeMap(DetailsNumber, [](int32_t count) { return Json(count); });
    j["Upgrades"] = writeMap(Upgrades, [](const UpgradeProgress& progress) {
        return Json{{"Level", progress.Level}};
    });
    j["SingleUseProducts"] = writeMap(SingleUseProducts, [](int32_t stock) { return Json(stock); });
    j["ActiveQuests"] = ActiveQuests ? Json(*ActiveQuests) : Json(nullptr);
    j["CompletedPacksOfQuests"] = CompletedPacksOfQuests;
    j["doubleCoinsBonus"] = doubleCoinsBonus;
    j["HighScore"] = HighScore;
    j["AdsOff"] = AdsOff;
    // Texts that are not valid UTF-8 (a hand-edited mission text) are written with replacement
    // characters rather than failing the save.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<ProfileData> ProfileData::FromJson(std::string_view text, std::string* error) {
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
    if (!j.is_object())
        return fail(std::string("a profile must be a JSON object, not ") + j.type_name());

    ProfileData profile;
    try {
        data::Read(j, "CreatedVersion", profile.CreatedVersion);
        data::Read(j, "version", profile.version);
        data::Read(j, "ChosenCarId", profile.ChosenCarId);
        data::Read(j, "PurchasedCars", profile.PurchasedCars);
        data::Read(j, "KeysNumber", profile.KeysNumber);
        data::Read(j, "SoftMoneyNumber", profile.SoftMoneyNumber);
        data::Read(j, "ChestsNumber", profile.ChestsNumber);
        readMap(j, "DetailsNumber", profile.DetailsNumber);
        readMap(j, "Upgrades", profile.Upgrades);
        readMap(j, "SingleUseProducts", profile.SingleUseProducts);
        if (auto it = j.find("ActiveQuests"); it != j.end() && !it->is_null()) {
            QuestsLevel pack;
            data::Read(j, "ActiveQuests", pack);
            profile.ActiveQuests = std::move(pack);
        }
        data::Read(j, "CompletedPacksOfQuests", profile.CompletedPacksOfQuests);
        data::Read(j, "doubleCoinsBonus", profile.doubleCoinsBonus);
        data::Read(j, "HighScore", profile.HighScore);
        data::Read(j, "AdsOff", profile.AdsOff);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return profile;
}

} // namespace wr
