#pragma once

#include <memory>
#include <unordered_map>

#include <glm/glm.hpp>

#include "desktop/render/GlHandles.h"

namespace wr {
struct Mesh;
}

namespace wr::desktop {

// A mesh's copy on the GPU: its vertex array, buffers and index count, with a bounding sphere in the
// mesh's own space.
struct GpuMesh {
    std::weak_ptr<const Mesh> Source;
    VertexArrayHandle Vao;
    BufferHandle Vbo, Ibo;
    GLsizei Count = 0;
    glm::vec3 Center{0};
    float Radius = 0;
};

// The GPU copies of the meshes drawn, made on first use and dropped some time after nobody holds the
// mesh any more.
class MeshCache {
public:
    // The copy of `mesh`, uploaded now when it has none; null for an empty mesh. Valid until the next
    // Sweep.
    const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
    // Drops the copies of meshes that are gone.
    void Sweep();

private:
    std::unordered_map<const Mesh*, GpuMesh> meshes;
};

} // namespace wr::desktop
