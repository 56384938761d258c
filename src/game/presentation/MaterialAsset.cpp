/*
 * Material records are parsed through one field table and kept by name in a per-world map. A
 * repeated request returns the same shared object, so a change made through one holder shows for
 * all. A failed read throws before the map is touched, and the next request reads again.
 */
#include "game/presentation/MaterialAsset.h"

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

std::shared_ptr<Material> LoadMaterial(std::string_view name) {
    static PerWorld<std::map<std::string, std::shared_ptr<Material>, std::less<>>> loaded;
    if (auto it = loaded->find(name); it != loaded->end())
        return it->second;
    auto material = std::make_shared<Material>(ReadRequiredAsset<Material>("Materials/" + std::string(name)));
    // "Track/brick" gives "brick". Without a slash the search returns npos, and adding 1 wraps it
    // to 0, so "tube_steel" is kept whole.
    if (material->Name.empty())
        material->Name = std::string(name.substr(name.find_last_of('/') + 1));
    loaded->emplace(std::string(name), material);
    return material;
}

} // namespace wr
