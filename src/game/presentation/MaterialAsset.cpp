#include "game/presentation/MaterialAsset.h"

#include <map>
#include <string>

#include "engine/PerWorld.h"
#include "engine/data/GlmJson.h"
#include "game/profile/RequiredAsset.h"

namespace wr {

void from_json(const data::Json& j, Material& material) {
    data::RequireObject(j, "Material");
    data::Read(j, "Name", material.Name);
    data::Read(j, "Color", material.Color);
    data::Read(j, "Texture", material.Texture);
    data::Read(j, "Tiling", material.Tiling);
    data::Read(j, "Offset", material.Offset);
    data::Read(j, "Shaders", material.Shaders);
    data::Read(j, "Emission", material.Emission);
    data::Read(j, "Bends", material.Bends);
}

std::shared_ptr<Material> LoadMaterial(std::string_view name) {
    static PerWorld<std::map<std::string, std::shared_ptr<Material>, std::less<>>> loaded;
    if (auto it = loaded->find(name); it != loaded->end())
        return it->second;
    auto material = std::make_shared<Material>(ReadRequiredAsset<Material>("Materials/" + std::string(name)));
    if (material->Name.empty())
        material->Name = std::string(name.substr(name.find_last_of('/') + 1));
    loaded->emplace(std::string(name), material);
    return material;
}

} // namespace wr
