#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

} // namespace wr::desktop
