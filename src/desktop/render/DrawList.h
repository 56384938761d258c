#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "desktop/render/Gl.h"

namespace wr {
struct Material;
class MeshRenderer;
class World;
} // namespace wr

namespace wr::desktop {

struct FrameStats;
struct FrameView;
struct GpuMesh;
class MeshCache;
class TextureCache;

// One mesh renderer to draw this frame (or a run of its mesh's pieces), with everything its draw needs.
struct DrawItem {
    const GpuMesh* Mesh;
    // The indices drawn: `Count` from index `First`.
    GLsizei First;
    GLsizei Count;
    const Material* Mat;
    glm::mat4 Model;
    glm::mat3 NormalMatrix;
    GLuint Texture; // unit 0; 0 for untextured programs
    GLuint Pattern; // unit 1: the wall pattern of tube programs, else 0
    int Program;
    // Distance in front of the camera, along its view direction.
    float Depth;
};

// The mesh renderers seen this frame, culled against the view and sorted for drawing: opaque ones by
// program and then front to back (fewer switches, early depth rejects), transparent ones back to front.
// A mesh in pieces is culled piece by piece; each run of neighbouring pieces in view is one draw.
class DrawList {
public:
    // Rebuilds the list from the world's mesh renderers; counts the culled ones in `stats`.
    void Build(World& world, const FrameView& view, MeshCache& meshes, TextureCache& textures,
               FrameStats& stats);
    const std::vector<DrawItem>& Opaque() const { return opaque; }
    const std::vector<DrawItem>& Transparent() const { return transparent; }

private:
    void add(const MeshRenderer& renderer, const FrameView& view, MeshCache& meshes, TextureCache& textures,
             FrameStats& stats);

    std::vector<DrawItem> opaque, transparent;
    int quality = 0;
    bool pixelLighting = true;
};

} // namespace wr::desktop
