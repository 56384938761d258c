#pragma once

namespace wr::content {

// Templates of the track's content: the obstacle kinds under "Obstacles/...", the bonus pickups under
// "Bonuses/...", with the ids the configuration gives them (Data/GameData).
void RegisterObstacleTemplates();
void RegisterBonusTemplates();

// The track's materials, records under Materials/Track. "vertex_colored" shows a mesh in the colours
// made into it; the others tint or light it: "lamp_amber" and "lamp_red" (glowing bulbs), "brick"
// (breakable chunks). Every copy of a template draws with the same material.
inline constexpr const char* VertexColoredMaterial = "Track/vertex_colored";
inline constexpr const char* AmberLampMaterial = "Track/lamp_amber";
inline constexpr const char* RedLampMaterial = "Track/lamp_red";
inline constexpr const char* BrickMaterial = "Track/brick";

} // namespace wr::content
