#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/PerWorld.h"
#include "game/profile/SharedAsset.h"
#include "game/track/TubeData.h"

namespace wr {

struct Material;

// The catalogue of tube layouts, data asset "Data/Tubes", and the tube surface materials found under the
// resource folder "Materials" (one JSON file per material).
class TubesData {
public:
    std::vector<TubeData> Tubes;                                // authoring order
    std::map<std::string, std::shared_ptr<Material>> Materials; // by name; built by Initialize

    static constexpr const char* Path = "Data/Tubes";
    static constexpr const char* MaterialsFolder = "Materials";
    // The catalogue, loaded and initialized on first use.
    static SharedAsset<TubesData> Instance;

    // Fills Materials from the resource folder "Materials".
    void Initialize();

    // The layout for fill number `index`: a random layout of difficulty index / 3, clamped to the lowest
    // and highest levels present. An empty layout (error logged) when the catalogue has none.
    static const TubeData& generateTubeByIndex(int index);
    static const TubeData& GetRandomTube(int tubeIndex) { return generateTubeByIndex(tubeIndex); }

    // A uniformly random material; null (error logged) when there are none.
    std::shared_ptr<Material> GetRandomMaterial();
    // The material of that name, else the one whose name comes first; null when there are none.
    std::shared_ptr<Material> GetMaterialByName(const std::string& name) const;

    // Authoring: replaces the first record with the same id, or appends. A null record is ignored.
    void AddTube(const TubeData* data);

    // Groups the loaded catalogue's layouts by difficulty; done once, on the first layout request.
    static void InitializeTubesData();
    static int MinDifficultyLevel();
    static int MaxDifficultyLevel();

private:
    std::vector<std::string> materialsKeys; // names of Materials, built on the first random draw

    struct Grouping {
        bool Built = false;
        std::map<int, std::vector<TubeData>> tubesDataByDifficulty;
        int minDifficultyLevel = 2147483647;
        int maxDifficultyLevel = -2147483647 - 1;
    };
    static inline PerWorld<Grouping> grouping;
};

void from_json(const nlohmann::ordered_json& j, TubesData& tubes);

} // namespace wr
