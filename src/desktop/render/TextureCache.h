#pragma once

#include <functional>
#include <map>
#include <string>

#include "desktop/render/GlHandles.h"

namespace wr::desktop {

// The named textures materials use (see MakeNamedTexture), made and mipmapped on first use. An unknown
// name logs a warning once and draws as plain colour.
class TextureCache {
public:
    // Needs a current context: makes the white texture.
    void Init();
    // The texture of a name; the white one for an empty or unknown name.
    GLuint Get(const std::string& name);
    GLuint White() const { return white.Id(); }
    // The tube wall's pattern for a wall of `platesAround` plates around (MakeTubeWallTexture).
    GLuint TubeWall(int platesAround);

private:
    TextureHandle white;
    // Unknown names map to an empty handle.
    std::map<std::string, TextureHandle, std::less<>> named;
    std::map<int, TextureHandle> tubeWalls;
};

} // namespace wr::desktop
