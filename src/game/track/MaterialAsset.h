#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Rendering.h"
#include "engine/data/DataJson.h"

namespace wr {

// Every surface the game draws is a material record under the resource folder "Materials", one JSON
// file each: {"Name": "tube_steel", "Color": [r, g, b, a], "Texture": "", "Tiling": [5, 40],
// "Offset": [0, 0], "Shaders": ["lit_simple", "lit"], "Emission": [r, g, b], "Bends": true}. Absent
// members keep Material's defaults; the Name defaults to the file's name. The shaders of the materials
// that Data/MaterialsContainer lists come from there (see MaterialsContainer).
void from_json(const data::Json& j, Material& material);

// The material of the record "Materials/<name>" ("tube_steel", "Track/brick"), read once per engine world
// and shared by every renderer that asks for it. A missing or broken record throws ConfigError naming
// the file and the member ("Materials/Track/brick: Color: must hold 4 numbers"), also logged.
std::shared_ptr<Material> LoadMaterial(std::string_view name);

// A copy of the record's material under a name of its own (a car's paint made from the body), kept with
// the record so that whatever is set on the record's materials later (the shader of a quality level)
// reaches the copy too. Throws as LoadMaterial does.
std::shared_ptr<Material> DeriveMaterial(std::string_view name, std::string copyName);

// The material of the record "Materials/<name>" followed by every copy derived from it.
std::vector<std::shared_ptr<Material>> MaterialsOf(std::string_view name);

} // namespace wr
