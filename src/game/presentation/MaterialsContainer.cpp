#include "game/presentation/MaterialsContainer.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/data/Record.h"
#include "game/profile/ConfigError.h"
#include "game/profile/RequiredAsset.h"
#include "game/track/MaterialAsset.h"

namespace wr {

namespace {

constexpr auto shadingFields = data::Fields<ShadingSettings>(
    "ShadingSettings", data::Member("materials", &ShadingSettings::materials),
    data::Member("shadersForEachQualityLevel", &ShadingSettings::shadersForEachQualityLevel));

constexpr auto containerFields = data::Fields<MaterialsContainer>(
    "MaterialsContainer", data::Required("shadingSettings", &MaterialsContainer::shadingSettings));

} // namespace

void from_json(const data::Json& j, ShadingSettings& settings) {
    data::ReadFields(j, settings, shadingFields);
}

void from_json(const data::Json& j, MaterialsContainer& container) {
    data::ReadFields(j, container, containerFields);
}

void ShadingSettings::update(int level) const {
    if (level < 0 || size_t(level) >= shadersForEachQualityLevel.size() ||
        shadersForEachQualityLevel[size_t(level)].empty()) {
        Log::Error(std::string(MaterialsContainer::Path) + ": the group of " +
                   (materials.empty() ? std::string("no materials") : materials.front()) +
                   " has no shader for quality level " + std::to_string(level));
        return;
    }
    for (const std::string& name : materials) {
        if (name.empty())
            continue;
        try {
            // The whole row: the renderer draws each material with the entry of the level in use, and a
            // level set on the engine alone (a test, a benchmark) still finds its shader.
            for (const std::shared_ptr<Material>& material : MaterialsOf(name))
                material->Shaders = shadersForEachQualityLevel;
        } catch (const ConfigError&) {
            // A missing or broken record is logged with its file; the group's other materials still switch.
        }
    }
}

void MaterialsContainer::SetQualityLevel(int level) {
    MaterialsContainer container;
    try {
        container = ReadRequiredAsset<MaterialsContainer>(Path);
    } catch (const ConfigError&) {
        return; // logged with the file and the member
    }
    for (const ShadingSettings& settings : container.shadingSettings)
        if (!settings.materials.empty())
            settings.update(level);
}

} // namespace wr
