/*
 * Reads surface materials from JSON records and hands them out as shared objects, keeping one
 * entry per record name in each world. Loading, deriving and listing all go through loadRecord, so
 * whichever comes first reads the asset and the rest find it in the map. Derived copies are held
 * beside their record, so both can be changed together later.
 */
#include "game/track/MaterialAsset.h"

#include <map>
#include <string>

#include "engine/PerWorld.h"
#include "engine/data/GlmJson.h"
#include "engine/data/Record.h"
#include "game/profile/RequiredAsset.h"

namespace wr {

namespace {

constexpr auto materialFields = data::Fields<Material>(
    "Material", data::Member("Name", &Material::Name), data::Member("Color", &Material::Color),
    data::Member("Texture", &Material::Texture), data::Member("Tiling", &Material::Tiling),
    data::Member("Offset", &Material::Offset), data::Member("Shaders", &Material::Shaders),
    data::Member("Emission", &Material::Emission), data::Member("Bends", &Material::Bends));

} // namespace

void from_json(const data::Json& j, Material& material) {
    data::ReadFields(j, material, materialFields);
}

namespace {

// The materials of the records read in this world, each with the copies derived from it.
struct LoadedMaterial {
    std::shared_ptr<Material> Record;
    std::vector<std::shared_ptr<Material>> Copies;
};
PerWorld<std::map<std::string, LoadedMaterial, std::less<>>> loaded;

LoadedMaterial& loadRecord(std::string_view name) {
    if (auto it = loaded->find(name); it != loaded->end())
        return it->second;
    // A failed read throws before anything is stored, so the name stays unknown and the next
    // request reads the file again.
    auto material = std::make_shared<Material>(ReadRequiredAsset<Material>("Materials/" + std::string(name)));
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0: "tube_steel" stays whole,
    // while "Track/brick" becomes "brick".
    if (material->Name.empty())
        material->Name = std::string(name.substr(name.find_last_of('/') + 1));
    return loaded->emplace(std::string(name), LoadedMaterial{std::move(material), {}}).first->second;
}

} // namespace

std::shared_ptr<Material> LoadMaterial(std::string_view name) {
    return loadRecord(name).Record;
}

std::shared_ptr<Material> DeriveMaterial(std::string_view name, std::string copyName) {
    LoadedMaterial& record = loadRecord(name);
    // Copies the record's present state, including changes made since it was read. Each call adds
    // another copy, even under a name already used.
    auto copy = std::make_shared<Material>(*record.Record);
    copy->Name = std::move(copyName);
    record.Copies.push_back(copy);
    return copy;
}

std::vector<std::shared_ptr<Material>> MaterialsOf(std::string_view name) {
    LoadedMaterial& record = loadRecord(name);
    std::vector<std::shared_ptr<Material>> all{record.Record};
    all.insert(all.end(), record.Copies.begin(), record.Copies.end());
    return all;
}

} // namespace wr
