// The check of a stored profile when it is taken into use: what is clamped, what is read in another way,
// and the one warning of each case.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/profile/CarsData.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"

namespace wr {

namespace {

// Entries of one map reported one by one; the rest of the same case in one more line.
constexpr size_t ListedEntries = 10;

// Collects the warnings, listing at most ListedEntries entries of each map case and counting the rest.
class Findings {
public:
    void Add(std::string text) { warnings.push_back(std::move(text)); }

    // One entry of the map case `kind`.
    void AddEntry(const std::string& kind, std::string text) {
        if (++entries[kind] <= ListedEntries)
            warnings.push_back(std::move(text));
    }

    // The warnings, with one line for each case that had more entries than were listed: "N more entries "
    // followed by the summary given for its kind.
    std::vector<std::string> Take(const std::vector<std::pair<std::string, std::string>>& summaries) {
        for (const auto& [kind, what] : summaries)
            if (auto it = entries.find(kind); it != entries.end() && it->second > ListedEntries)
                warnings.push_back(std::to_string(it->second - ListedEntries) + " more entries " + what);
        return std::move(warnings);
    }

private:
    std::vector<std::string> warnings;
    std::map<std::string, size_t> entries;
};

// Raises a count below `lowest` to it, with a warning naming the member.
void clampBelow(Findings& findings, const std::string& path, int32_t& value, int32_t lowest) {
    if (value >= lowest)
        return;
    findings.Add(path + ": " + std::to_string(value) + " is below " + std::to_string(lowest) + "; set to " +
                 std::to_string(lowest));
    value = lowest;
}

bool known(const auto& names, const std::string& name) {
    return std::find_if(names.begin(), names.end(), [&](const char* n) { return name == n; }) != names.end();
}

} // namespace

std::vector<std::string> ProfileManager::CheckStored(ProfileData& profile) {
    Findings findings;
    const CarsData& cars = *CarsData::Instance;
    const ContentData& content = *ContentData::Instance;

    // The chosen car is always an owned one: a chosen car the player does not own (an empty list of owned
    // cars included) gives way to the start car, which becomes owned when it is not.
    const auto owns = [&](int32_t id) {
        return std::find(profile.PurchasedCars.begin(), profile.PurchasedCars.end(), id) !=
               profile.PurchasedCars.end();
    };
    if (!owns(profile.ChosenCarId)) {
        const int32_t start = GameData::Instance->StartCarId;
        std::string repair = "ChosenCarId: car " + std::to_string(profile.ChosenCarId) + " is not owned";
        if (profile.PurchasedCars.empty())
            repair += " (PurchasedCars is empty)";
        repair += "; set to the start car " + std::to_string(start);
        if (!owns(start)) {
            profile.PurchasedCars.push_back(start);
            repair += ", added to PurchasedCars";
        }
        findings.Add(std::move(repair));
        profile.ChosenCarId = start;
    }

    // Car ids: checked against a catalogue that holds cars (an empty one is a content fault of its own).
    if (!cars.Cars.empty()) {
        if (!cars.GetCarByID(profile.ChosenCarId)) {
            const int32_t start = GameData::Instance->StartCarId;
            std::string text = "ChosenCarId: car " + std::to_string(profile.ChosenCarId) +
                               " is not in the car catalogue; the start car " + std::to_string(start) +
                               " drives (the stored id is kept)";
            // The car driven is owned too.
            if (!owns(start)) {
                profile.PurchasedCars.push_back(start);
                text += " and is added to PurchasedCars";
            }
            findings.Add(std::move(text));
        }
        for (size_t i = 0; i < profile.PurchasedCars.size(); ++i)
            if (!cars.GetCarByID(profile.PurchasedCars[i]))
                findings.AddEntry("PurchasedCars unknown",
                                  "PurchasedCars[" + std::to_string(i) + "]: car " +
                                      std::to_string(profile.PurchasedCars[i]) +
                                      " is not in the car catalogue; it is kept and offers nothing");
    }

    clampBelow(findings, "KeysNumber", profile.KeysNumber, 0);
    clampBelow(findings, "SoftMoneyNumber", profile.SoftMoneyNumber, 0);
    clampBelow(findings, "ChestsNumber", profile.ChestsNumber, 0);
    for (auto& [key, count] : profile.DetailsNumber)
        if (count < 0) {
            findings.AddEntry("DetailsNumber below 0", "DetailsNumber." + key + ": " + std::to_string(count) +
                                                           " is below 0; set to 0");
            count = 0;
        }

    // Upgrades: an absent one reads as level 0, a level beyond its table as the table's top level.
    if (profile.Upgrades.empty()) {
        findings.Add("Upgrades: absent or empty; every upgrade reads as level 0");
    } else {
        for (const char* name : UpgradeNames)
            if (!profile.Upgrades.contains(name))
                findings.Add(std::string("Upgrades.") + name + ": absent; reads as level 0");
    }
    for (auto& [name, progress] : profile.Upgrades) {
        const UpgradeInfo* table = nullptr;
        for (const UpgradeInfo& info : content.UpgradesInfo)
            if (info.Name == name) {
                table = &info;
                break;
            }
        if (!table && !known(UpgradeNames, name)) {
            findings.Add("Upgrades." + name + ": no such upgrade; kept and not used");
            continue;
        }
        clampBelow(findings, "Upgrades." + name + ".Level", progress.Level, 0);
        if (table && !table->LevelsInfo.empty() && size_t(progress.Level) >= table->LevelsInfo.size()) {
            const size_t top = table->LevelsInfo.size() - 1;
            findings.Add("Upgrades." + name + ".Level: " + std::to_string(progress.Level) +
                         " is beyond its table (top level " + std::to_string(top) + "); reads as level " +
                         std::to_string(top));
        }
    }

    for (auto& [name, stock] : profile.SingleUseProducts) {
        if (!known(SingleUseNames, name)) {
            findings.Add("SingleUseProducts." + name + ": no such single-use item; kept and not used");
            continue;
        }
        clampBelow(findings, "SingleUseProducts." + name, stock, 0);
    }

    if (profile.ActiveQuests)
        for (size_t i = 0; i < profile.ActiveQuests->quests.size(); ++i)
            clampBelow(findings, "ActiveQuests.quests[" + std::to_string(i) + "].counter",
                       profile.ActiveQuests->quests[i].counter, 0);
    clampBelow(findings, "CompletedPacksOfQuests", profile.CompletedPacksOfQuests, 1);
    clampBelow(findings, "HighScore", profile.HighScore, 0);

    return findings.Take({{"PurchasedCars unknown", "of PurchasedCars are not in the car catalogue"},
                          {"DetailsNumber below 0", "of DetailsNumber were below 0 and are set to 0"}});
}

} // namespace wr
