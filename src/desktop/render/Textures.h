#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/render/GlHandles.h"

namespace wr::desktop {

// A texture made in code: RGBA rows, top first.
struct TextureImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
};

// The named textures materials may use: "panels" (wall plates with seams and rivets), "hazard"
// (diagonal yellow and black stripes), "checker", "glow" (a soft round spot, for particles) and
// "white". Empty for an unknown name.
TextureImage MakeNamedTexture(const std::string& name);

// Plates of the tube wall in this many texels a side.
inline constexpr int TubePlateTexels = 128;

// One turn of the tube wall, `platesAround` plates around (u) by four along (v), at half brightness so
// that the brighter parts fit in 8 bits (the shader doubles it): plates with soft seams in alternating
// shades, a bright band on the first plate of four, a darker rib across the wall between the second
// and third, and guide-light dashes along the top and both sides on every other plate. Made as a
// texture, mipmapped, so that the pattern averages out with distance instead of shimmering.
TextureImage MakeTubeWallTexture(int platesAround);

// A 2D RGBA8 texture from 8-bit RGBA rows (top row first), repeating or clamped at the edges; mipmapped
// ones are filtered trilinearly, so that detail smaller than a pixel averages out instead of shimmering.
TextureHandle UploadTexture(int width, int height, const void* rgba, bool repeat, bool mipmaps);
TextureHandle UploadTexture(const TextureImage& image, bool repeat, bool mipmaps);

} // namespace wr::desktop
