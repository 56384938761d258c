#pragma once

#include <memory>
#include <string_view>

#include "engine/Rendering.h"
#include "engine/data/DataJson.h"

namespace wr {

// Every surface the game draws is a material record under the resource folder "Materials", one JSON
// file each: {"Name": "tube_steel", "Color": [r, g, b, a], "Texture": "", "Tiling": [5, 40],
// "Offset": [0, 0], "Shaders": ["lit_simple", "lit"], "Emission": [r, g, b], "Bends": true}. Absent
// members keep Material's defaults; the Name defaults to the file's name.
void from_json(const data::Json& j, Material& material);

// The material of the record "Materials/<name>" ("tube_steel", "Track/brick"), read once per engine world
// and shared by every renderer that asks for it. A missing or broken record throws ConfigError naming
// the file and the member ("Materials/Track/brick: Color: must hold 4 numbers"), also logged.
std::shared_ptr<Material> LoadMaterial(std::string_view name);

} // namespace wr
