#pragma once

#include <string>
#include <vector>

#include "engine/data/DataJson.h"

namespace wr {

// One group of materials and the shader each quality level draws them with.
struct ShadingSettings {
    // Material records by name under "Materials" ("Cars/body", "tube_steel").
    std::vector<std::string> materials;
    // A shader name (Shaders::Lit, ...) per quality level, indexed by level.
    std::vector<std::string> shadersForEachQualityLevel;

    // Every material of the group, and every copy made from one of them, gets the shader of `level` (with
    // the group's shaders of the other levels). A group without a shader for the level is a content
    // error: logged, nothing changed.
    void update(int level) const;
};

// The shaders of the game's materials per quality level: the data asset "Data/MaterialsContainer",
// {"shadingSettings": [{"materials": ["Cars/body", ...], "shadersForEachQualityLevel": ["lit_simple",
// "lit", "lit"]}, ...]}.
struct MaterialsContainer {
    static constexpr const char* Path = "Data/MaterialsContainer";

    std::vector<ShadingSettings> shadingSettings;

    // Loads the asset, switches every group to its shader of `level`, and lets the asset go. A missing or
    // broken asset is logged and changes nothing.
    static void SetQualityLevel(int level);
};

void from_json(const data::Json& j, ShadingSettings& settings);
void from_json(const data::Json& j, MaterialsContainer& container);

} // namespace wr
