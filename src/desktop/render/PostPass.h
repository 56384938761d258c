#pragma once

#include <glm/glm.hpp>

#include "desktop/render/GlHandles.h"
#include "desktop/render/ProgramCache.h"

namespace wr {
struct PostProcessProfile;
}

namespace wr::desktop {

struct FrameStats;

// The target the scene is drawn into when the post pass follows: a colour texture and a depth buffer,
// made for the largest size the preset allows, smaller scenes drawn into its lower left.
class SceneTarget {
public:
    // Keeps a target of at least `size` for a window of `window` pixels: one made larger for the same
    // window (a preset that allowed more) serves on.
    void Ensure(glm::ivec2 size, glm::ivec2 window);
    GLuint Framebuffer() const { return fbo.Id(); }
    GLuint Color() const { return color.Id(); }
    glm::ivec2 Size() const { return size; }

private:
    FramebufferHandle fbo;
    TextureHandle color;
    RenderbufferHandle depth;
    glm::ivec2 size{0};
    glm::ivec2 window{0};
};

// The full-screen pass from the scene target to the window: scales the drawn part of `sceneSize` up with
// linear filtering and applies the profile's grading and colour fringes on the way.
void DrawPostPass(const SceneTarget& target, glm::ivec2 sceneSize, glm::ivec2 windowSize, PostKind kind,
                  const PostProcessProfile& profile, const ProgramCache& programs, GLuint emptyVao,
                  FrameStats& stats);

} // namespace wr::desktop
