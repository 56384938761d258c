#pragma once

#include <glm/glm.hpp>

#include "desktop/render/GlHandles.h"
#include "desktop/render/ProgramCache.h"

namespace wr {
struct PostProcessProfile;
}

namespace wr::desktop {

struct FrameStats;

// The target the scene is drawn into when the post pass follows: a colour texture and a depth buffer of
// the scene's size. Drawing into the whole of it lets the frame begin with a clear of the whole target,
// which a software rasterizer does tile by tile for next to nothing; a clear of part of a larger target
// costs it a pass over those pixels.
class SceneTarget {
public:
    // Keeps a target of exactly `size`: a new size re-specifies the storage of the same objects.
    void Ensure(glm::ivec2 size);
    GLuint Framebuffer() const { return fbo.Id(); }
    GLuint Color() const { return color.Id(); }
    glm::ivec2 Size() const { return size; }

private:
    FramebufferHandle fbo;
    TextureHandle color;
    RenderbufferHandle depth;
    glm::ivec2 size{0};
};

// The full-screen pass from the scene target to the window: scales the drawn part of `sceneSize` up with
// linear filtering and applies the profile's grading and colour fringes on the way.
void DrawPostPass(const SceneTarget& target, glm::ivec2 sceneSize, glm::ivec2 windowSize, PostKind kind,
                  const PostProcessProfile& profile, const ProgramCache& programs, GLuint emptyVao,
                  FrameStats& stats);

} // namespace wr::desktop
