#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/Desktop.h"

namespace wr::desktop::test {

// A picture as the renderer wrote it: RGB rows, top first.
struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;

    glm::vec3 At(int x, int y) const {
        const uint8_t* p = &Rgb[size_t((y * Width + x) * 3)];
        return {p[0], p[1], p[2]};
    }
    float Brightness(int x, int y) const { return glm::dot(At(x, y), glm::vec3(0.299f, 0.587f, 0.114f)); }
    // Mean brightness over a box given in fractions of the picture.
    float Mean(float x0, float y0, float x1, float y1) const {
        double sum = 0;
        int n = 0;
        for (int y = int(y0 * Height); y < int(y1 * Height); ++y)
            for (int x = int(x0 * Width); x < int(x1 * Width); ++x, ++n)
                sum += Brightness(x, y);
        return n ? float(sum / n) : 0;
    }
    size_t DistinctColours() const {
        std::set<uint32_t> seen;
        for (size_t i = 0; i + 2 < Rgb.size(); i += 3 * 7)
            seen.insert(uint32_t(Rgb[i]) << 16 | uint32_t(Rgb[i + 1]) << 8 | Rgb[i + 2]);
        return seen.size();
    }
};

// What the window shows now.
inline Picture Capture(Desktop& desktop) {
    Picture p;
    const glm::ivec2 size = desktop.Size();
    p.Width = size.x;
    p.Height = size.y;
    p.Rgb = desktop.GetRenderer().ReadPixels(size);
    return p;
}

} // namespace wr::desktop::test
