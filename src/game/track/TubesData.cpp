/*
 * Loads the tube surface materials, groups the layouts by difficulty and draws random entries from
 * both. Initialize fills Materials when the shared catalogue is set up, while the name list and
 * the grouping are built on first request. The grouping holds copies, so a layout added through
 * AddTube after that is not drawn until InitializeTubesData runs again.
 */
#include "game/track/TubesData.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/data/DataJson.h"
#include "engine/data/Record.h"
#include "game/profile/ConfigError.h"
#include "game/track/MaterialAsset.h"

namespace wr {

namespace {

const TubeData& emptyTube() {
    static const TubeData empty;
    return empty;
}

} // namespace

SharedAsset<TubesData> TubesData::Instance{TubesData::Path, [](TubesData& tubes) { tubes.Initialize(); }};

void TubesData::Initialize() {
    Materials.clear();
    // Cleared together with Materials: GetRandomMaterial looks names up with at(), which throws
    // for a name no longer in the map.
    materialsKeys.clear();
    const std::vector<std::string> paths = Resources::AssetsIn(MaterialsFolder);
    if (paths.empty()) {
        Log::Error(std::string("No tube materials found in the resource folder ") + MaterialsFolder);
        return;
    }
    for (const std::string& path : paths) {
        try {
            // Drops everything up to the first slash, so "Materials/Brick" becomes "Brick". A path
            // without a slash stays whole, because npos + 1 wraps to 0.
            std::shared_ptr<Material> material = LoadMaterial(path.substr(path.find('/') + 1));
            std::string name = material->Name;
            // emplace does not overwrite, so the first path that yields a name keeps it.
            if (!Materials.emplace(name, std::move(material)).second)
                Log::Error("Tube material name " + name + " is used twice; " + path + " is left out");
        } catch (const ConfigError&) {
            // Logged with the file and the member; the other surfaces still serve.
        }
    }
}

void TubesData::InitializeTubesData() {
    Grouping& g = grouping.Get();
    g = Grouping{};
    // Set even when the catalogue is empty, so that later requests do not group again.
    g.Built = true;
    for (const TubeData& tube : Instance->Tubes) {
        g.tubesDataByDifficulty[tube.DifficultyLevel].push_back(tube);
        g.minDifficultyLevel = std::min(g.minDifficultyLevel, tube.DifficultyLevel);
        g.maxDifficultyLevel = std::max(g.maxDifficultyLevel, tube.DifficultyLevel);
    }
}

int TubesData::MinDifficultyLevel() {
    if (!grouping->Built)
        InitializeTubesData();
    return grouping->minDifficultyLevel;
}

int TubesData::MaxDifficultyLevel() {
    if (!grouping->Built)
        InitializeTubesData();
    return grouping->maxDifficultyLevel;
}

const TubeData& TubesData::generateTubeByIndex(int index) {
    if (!grouping->Built)
        InitializeTubesData();
    Grouping& g = grouping.Get();
    // Must come before the clamp: with no groups the limits still hold their starting values, the
    // minimum above the maximum, and std::clamp is undefined for such a range.
    if (g.tubesDataByDifficulty.empty()) {
        Log::Error(std::string("The tube catalogue ") + Path + " holds no layouts; the segment stays empty");
        return emptyTube();
    }
    // With levels 1 to 4 present, fills 0 to 5 give level 1, fills 6 to 8 give level 2, and fill
    // 30 gives 10, clamped to 4.
    int level = std::clamp(index / 3, g.minDifficultyLevel, g.maxDifficultyLevel);
    auto found = g.tubesDataByDifficulty.find(level);
    if (found == g.tubesDataByDifficulty.end()) {
        Log::Error("The tube catalogue has no layout of difficulty " + std::to_string(level) +
                   "; the segment stays empty");
        return emptyTube();
    }
    const std::vector<TubeData>& tubes = found->second;
    // The reference points into the grouping and goes stale when that is rebuilt, so a caller that
    // keeps the layout should copy it, as the spawner's Deserialize does.
    return tubes[size_t(Random::Range(0, int(tubes.size())))];
}

std::shared_ptr<Material> TubesData::GetRandomMaterial() {
    if (materialsKeys.empty())
        for (const auto& [name, material] : Materials)
            materialsKeys.push_back(name);
    if (materialsKeys.empty()) {
        Log::Error("There are no tube materials to draw from");
        return nullptr;
    }
    return Materials.at(materialsKeys[size_t(Random::Range(0, int(materialsKeys.size())))]);
}

std::shared_ptr<Material> TubesData::GetMaterialByName(const std::string& name) const {
    auto found = Materials.find(name);
    if (found != Materials.end())
        return found->second;
    return Materials.empty() ? nullptr : Materials.begin()->second;
}

void TubesData::AddTube(const TubeData* data) {
    if (!data)
        return;
    for (TubeData& tube : Tubes) {
        if (tube.id == data->id) {
            tube = *data;
            return;
        }
    }
    Tubes.push_back(*data);
}

namespace {

constexpr auto tubesDataFields =
    data::Fields<TubesData>("TubesData", data::Member("Tubes", &TubesData::Tubes));

} // namespace

// Found by the JSON library through argument-dependent lookup, so it has to stay in the namespace
// of TubesData. It reads the layouts only; Materials are filled by Initialize.
void from_json(const nlohmann::ordered_json& j, TubesData& tubes) {
    data::ReadFields(j, tubes, tubesDataFields);
}

} // namespace wr
