#pragma once

#include <memory>
#include <string_view>

#include "engine/Rendering.h"

namespace wr::content {

// Templates of the track's content: the obstacle kinds under "Obstacles/...", the bonus pickups under
// "Bonuses/...", with the ids the configuration gives them (Data/GameData).
void RegisterObstacleTemplates();
void RegisterBonusTemplates();

// The shared material of the track palette with that name; every copy of a template draws with the same
// material. "vertex_colored" shows a mesh in the colours made into it; the others tint or light it:
// "lamp_amber" and "lamp_red" (glowing bulbs), "brick" (breakable chunks). An unknown name logs an error
// and gives "vertex_colored".
std::shared_ptr<Material> TrackMaterial(std::string_view name);

} // namespace wr::content
