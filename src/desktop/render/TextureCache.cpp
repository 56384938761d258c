/*
 * Makes textures on first request and keeps them in maps, so later requests are a lookup; Init has
 * to run first, because its white texture stands in for names that have none.
 */
#include "desktop/render/TextureCache.h"

#include <cstdint>

#include "desktop/render/Textures.h"
#include "engine/Log.h"

namespace wr::desktop {

void TextureCache::Init() {
    const uint8_t pixel[4] = {255, 255, 255, 255};
    white = UploadTexture(1, 1, pixel, true, false);
}

GLuint TextureCache::Get(const std::string& name) {
    if (name.empty())
        return white.Id();
    auto found = named.find(name);
    if (found == named.end()) {
        const TextureImage image = MakeNamedTexture(name);
        TextureHandle texture;
        if (image.Width > 0)
            texture = UploadTexture(image, true, true);
        else
            Log::Warning("Unknown texture " + name + ": drawn as plain colour");
        // The empty handle of an unknown name is stored as well, so that later lookups neither try
        // to build it nor warn again.
        found = named.emplace(name, std::move(texture)).first;
    }
    return found->second ? found->second.Id() : white.Id();
}

GLuint TextureCache::TubeWall(int platesAround) {
    auto found = tubeWalls.find(platesAround);
    if (found == tubeWalls.end())
        found = tubeWalls.emplace(platesAround, UploadTexture(MakeTubeWallTexture(platesAround), true, true))
                    .first;
    return found->second.Id();
}

} // namespace wr::desktop
