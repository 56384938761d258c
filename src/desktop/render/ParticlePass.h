#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/render/GlHandles.h"

namespace wr {
class ParticleEmitter;
class World;
} // namespace wr

namespace wr::desktop {

struct FrameStats;
struct FrameView;
class ProgramCache;

// The particles of every live emitter as camera-facing quads, one streamed draw per emitter with its
// blending (additive or alpha), fogged and bent like the scene; tested against the scene's depth
// without writing it.
class ParticlePass {
public:
    // Needs a current context.
    void Init();
    void Draw(World& world, const FrameView& view, const ProgramCache& programs, GLuint glow,
              FrameStats& stats);

    struct Vertex {
        glm::vec3 Center;
        glm::vec2 Corner;
        float Size;
        glm::vec4 Color;
    };

private:
    VertexArrayHandle vao;
    BufferHandle vbo;
    size_t capacity = 0;
    std::vector<Vertex> vertices;
    std::vector<const ParticleEmitter*> emitters;
};

} // namespace wr::desktop
