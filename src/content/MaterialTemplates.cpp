#include <map>
#include <string>

#include "content/Meshes.h"
#include "content/TrackContent.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace wr::content {

namespace {

// The palette of obstacles and pickups. Their meshes carry warning stripes, gold and one colour per
// power-up in the vertices; the materials only add the glow of lamps and the tint of breakable bricks.
std::map<std::string, std::shared_ptr<Material>, std::less<>> buildPalette() {
    std::map<std::string, std::shared_ptr<Material>, std::less<>> palette;
    auto add = [&](std::shared_ptr<Material> m) { palette.emplace(m->Name, std::move(m)); };
    add(Meshes::VertexColored("vertex_colored"));
    add(Meshes::Plain("lamp_amber", {1.0f, 0.72f, 0.15f, 1}, {1.6f, 1.0f, 0.1f}));
    add(Meshes::Plain("lamp_red", {1.0f, 0.2f, 0.12f, 1}, {1.6f, 0.15f, 0.05f}));
    add(Meshes::Plain("brick", {1.0f, 0.55f, 0.3f, 1}));
    return palette;
}

} // namespace

std::shared_ptr<Material> TrackMaterial(std::string_view name) {
    static const auto palette = buildPalette();
    if (auto it = palette.find(name); it != palette.end())
        return it->second;
    Log::Error("There is no track material " + std::string(name));
    return palette.find("vertex_colored")->second;
}

} // namespace wr::content
