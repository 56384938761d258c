/*
 * Paints the scene's textures in code, texel by texel, and hands images to OpenGL. The painting
 * functions start from an opaque white image, work out a brightness or colour for each texel and
 * store it as 8-bit RGBA; they make no OpenGL calls, so they need no context. Uploading is a
 * separate step that does need a current context: it creates the texture, sets wrapping and
 * filtering and, on request, builds the mipmap chain on the CPU, each level from the one before.
 */
#include "desktop/render/Textures.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "desktop/render/Gl.h"

namespace wr::desktop {

namespace {

// All bytes start at 255, so an image that is not painted is opaque white; "white" relies on that.
TextureImage make(int w, int h) {
    TextureImage t;
    t.Width = w;
    t.Height = h;
    t.Pixels.assign(size_t(w * h * 4), 255);
    return t;
}

// There is no bounds check: x and y must lie inside the image. Channels are clamped to 0..1 and
// then cut, not rounded, so 0.5 is stored as 127.
void put(TextureImage& t, int x, int y, float r, float g, float b, float a = 1) {
    uint8_t* p = &t.Pixels[size_t((y * t.Width + x) * 4)];
    p[0] = uint8_t(std::clamp(r, 0.0f, 1.0f) * 255);
    p[1] = uint8_t(std::clamp(g, 0.0f, 1.0f) * 255);
    p[2] = uint8_t(std::clamp(b, 0.0f, 1.0f) * 255);
    p[3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255);
}

} // namespace

TextureImage MakeTubeWallTexture(int platesAround) {
    constexpr int n = TubePlateTexels;
    constexpr int along = 4;
    // Keeps the division by `around` in `shade` away from zero and caps the image at 16 × 128 =
    // 2048 texels around by 512 along.
    const int around = std::clamp(platesAround, 1, 16);
    TextureImage t = make(around * n, along * n);
    // The brightness (×2) at a point in plate units: x around, y along.
    auto shade = [&](float x, float y) -> glm::vec3 {
        const float cx = std::floor(x), cy = std::floor(y);
        const float fx = x - cx, fy = y - cy;
        // Guide lights: 0.024 radians wide, at the top and both sides, on even plates along.
        const float angle = x / float(around) * glm::two_pi<float>();
        // 0 and two pi are the same line on the wall, where the left and right edges of the
        // texture meet. With both listed, each edge gets half of that light and it is whole once
        // the texture repeats.
        for (float at : {0.0f, glm::half_pi<float>(), 3 * glm::half_pi<float>(), glm::two_pi<float>()})
            if (std::abs(angle - at) < 0.012f && int(cy) % 2 == 0)
                return {1.6f, 1.5f, 1.2f};
        // A dark rib 0.18 plates wide across the wall, where the second plate of four meets the third.
        if (std::abs(std::fmod(y, float(along)) - 2.0f) < 0.09f)
            return {0.37f, 0.38f, 0.41f};
        // Soft seams along the plate edges.
        auto edge = [](float f) {
            // A smoothstep: 0 on the plate's edge, 1 from 0.025 plates inwards, which is 3.2
            // texels.
            const float e = std::clamp(std::min(f, 1 - f) / 0.025f, 0.0f, 1.0f);
            return e * e * (3 - 2 * e);
        };
        // On a plate edge the shade drops to 0.35 of the plate's own. The inside of plate (0, 0)
        // gets 1 × 1 × 1.25 = 1.25, which is stored halved as 0.625, byte 159.
        const float seam = 0.35f + 0.65f * edge(fx) * edge(fy);
        const float checker = (int(cx) + int(cy)) % 2 == 0 ? 1.0f : 0.82f;
        const float band = int(cy) % along == 0 ? 1.25f : 1.0f;
        return glm::vec3(seam * checker * band);
    };
    for (int y = 0; y < t.Height; ++y)
        for (int x = 0; x < t.Width; ++x) {
            // 2×2 samples a texel, so that the thin lights and the seams are smooth in the finest level.
            glm::vec3 sum(0);
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx)
                    sum += shade((float(x) + 0.25f + 0.5f * float(sx)) / n,
                                 (float(y) + 0.25f + 0.5f * float(sy)) / n);
            // One quarter for the four samples times one half for the storage. The brightest
            // value, 1.6, becomes 0.8, so the clamp in `put` cuts nothing off.
            const glm::vec3 c = sum * 0.125f; // the mean, halved
            put(t, x, y, c.x, c.y, c.z);
        }
    return t;
}

TextureImage MakeNamedTexture(const std::string& name) {
    if (name == "white") {
        TextureImage t = make(1, 1);
        return t;
    }
    if (name == "panels") {
        constexpr int n = 128;
        TextureImage t = make(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Dark seams at the plate edges, a bevel, rivets in the corners, a faint brushing.
                const int ex = std::min(x, n - 1 - x), ey = std::min(y, n - 1 - y);
                float v = 0.92f + 0.04f * std::sin(float(y) * 0.9f);
                if (ex < 3 || ey < 3)
                    v = 0.35f;
                else if (ex < 6 || ey < 6)
                    v = 1.0f;
                // A rivet's centre lies 10 texels in from both edges and its radius is just under
                // 2.5 texels.
                const float rx = float(std::min(ex, 14) - 10), ry = float(std::min(ey, 14) - 10);
                if (ex < 16 && ey < 16 && rx * rx + ry * ry < 6)
                    v = 0.6f;
                put(t, x, y, v, v, v);
            }
        return t;
    }
    if (name == "hazard") {
        constexpr int n = 64;
        TextureImage t = make(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Each stripe is 16 texels wide along a row. A yellow and black pair takes 32,
                // which divides 64, so the stripes run on unbroken where the texture repeats.
                const bool yellow = ((x + y) / 16) % 2 == 0;
                if (yellow)
                    put(t, x, y, 1.0f, 0.78f, 0.08f);
                else
                    put(t, x, y, 0.08f, 0.08f, 0.09f);
            }
        return t;
    }
    if (name == "checker") {
        constexpr int n = 64;
        TextureImage t = make(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float v = ((x / 32) + (y / 32)) % 2 ? 0.55f : 1.0f;
                put(t, x, y, v, v, v);
            }
        return t;
    }
    if (name == "glow") {
        constexpr int n = 64;
        TextureImage t = make(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The clamp matters in the corners, where d reaches about 1.39: a negative base
                // raised to 1.6 would give NaN.
                const float a = std::pow(std::clamp(1 - d, 0.0f, 1.0f), 1.6f);
                // The colour stays white out to the rim and only alpha fades, so filtering does
                // not mix a dark fringe into the spot.
                put(t, x, y, 1, 1, 1, a);
            }
        return t;
    }
    // Zero size and no pixels tell the caller that the name is unknown.
    return {};
}

namespace {

// The next smaller mipmap level: each pixel the mean of the (up to) four pixels it covers.
std::vector<uint8_t> halved(const uint8_t* rgba, int width, int height, int& outWidth, int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight) * 4);
    for (int y = 0; y < outHeight; ++y) {
        // For an axis of one texel both indices are 0, so the same row counts twice and the mean
        // stays right. An odd size above one loses its last row: 5 rows give 2, made from rows 0
        // to 3.
        const int y0 = std::min(height - 1, y * 2), y1 = std::min(height - 1, y * 2 + 1);
        for (int x = 0; x < outWidth; ++x) {
            const int x0 = std::min(width - 1, x * 2), x1 = std::min(width - 1, x * 2 + 1);
            for (int c = 0; c < 4; ++c) {
                const int sum =
                    rgba[(size_t(y0) * width + x0) * 4 + c] + rgba[(size_t(y0) * width + x1) * 4 + c] +
                    rgba[(size_t(y1) * width + x0) * 4 + c] + rgba[(size_t(y1) * width + x1) * 4 + c];
                // Adding 2 rounds to the nearest value; four times 255 still gives 255.
                out[(size_t(y) * outWidth + x) * 4 + c] = uint8_t((sum + 2) / 4);
            }
        }
    }
    return out;
}

} // namespace

// Leaves the new texture bound and the unpack alignment at 1. With `mipmaps` set the pixels are
// also read here, so `rgba` must not be null for an image larger than 1×1.
TextureHandle UploadTexture(int width, int height, const void* rgba, bool repeat, bool mipmaps) {
    TextureHandle texture = TextureHandle::Create();
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps) {
        // The levels are made here rather than by glGenerateMipmap: a software rasterizer compiles a
        // blit program for it, a tenth of a second in the first frame that shows a mipmapped texture.
        std::vector<uint8_t> level;
        const uint8_t* source = static_cast<const uint8_t*>(rgba);
        int w = width, h = height;
        // Runs until both axes are 1, because a texture with a mipmap filter is incomplete without
        // its whole chain. 128×128 gets seven more levels, 64 down to 1; a 1×1 image gets none.
        for (int index = 1; w > 1 || h > 1; ++index) {
            int nextW = 0, nextH = 0;
            // From the second round on, `source` points into `level`. That works because `halved`
            // finishes its new buffer before the assignment gives up the old one; `source` must
            // then be moved on before it is read again.
            level = halved(source, w, h, nextW, nextH);
            glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, nextW, nextH, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.data());
            source = level.data();
            w = nextW;
            h = nextH;
        }
    }
    return texture;
}

TextureHandle UploadTexture(const TextureImage& image, bool repeat, bool mipmaps) {
    return UploadTexture(image.Width, image.Height, image.Pixels.data(), repeat, mipmaps);
}

} // namespace wr::desktop
