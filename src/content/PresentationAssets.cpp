#include "content/PresentationAssets.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/data/DataJson.h"
#include "game/presentation/MaterialsContainer.h"
#include "game/presentation/PostProcessProfileAsset.h"
#include "game/profile/Localizator.h"
#include "game/profile/RequiredAsset.h"
#include "game/track/MaterialAsset.h"

namespace wr::content {
namespace {

constexpr const char* MaterialsFolder = "Materials";

// The data assets in the folder and in every folder below it, by path, each folder's in name order.
std::vector<std::string> assetsBelow(const std::string& folder) {
    std::vector<std::string> paths = Resources::AssetsIn(folder);
    std::vector<std::string> folders;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Resources::Root() / folder, ec))
        if (entry.is_directory(ec))
            folders.push_back(folder + "/" + entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    for (const std::string& below : folders)
        for (std::string& path : assetsBelow(below))
            paths.push_back(std::move(path));
    return paths;
}

// One language's texts, as the start reads them: one object of texts by key.
struct Texts {};

void from_json(const data::Json& j, Texts&) {
    if (!j.is_object())
        throw std::runtime_error(std::string("must be an object of texts by key, not ") + j.type_name());
    for (const auto& [key, value] : j.items())
        if (!value.is_string())
            throw std::runtime_error(key + ": must be a text, not " + value.type_name());
}

} // namespace

void RequirePresentationAssets() {
    ReadRequiredAsset<SoundsData>(SoundsData::Path);

    const MaterialsContainer container = ReadRequiredAsset<MaterialsContainer>(MaterialsContainer::Path);
    for (const std::string& path : assetsBelow(MaterialsFolder))
        ReadRequiredAsset<Material>(path);
    // A material that a group names and that has no record would be drawn with the defaults.
    for (const ShadingSettings& group : container.shadingSettings)
        for (const std::string& name : group.materials)
            if (!name.empty())
                ReadRequiredAsset<Material>(std::string(MaterialsFolder) + "/" + name);

    for (const std::string& path : Resources::AssetsIn(PostProcessingFolder))
        ReadRequiredAsset<PostProcessProfile>(path);

    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Russian})
        ReadRequiredAsset<Texts>(std::string("Localizations/") + Localizator::LanguageName(language));
}

} // namespace wr::content
