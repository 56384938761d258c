#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/render/GlHandles.h"

namespace wr {
struct Mesh;
}

namespace wr::desktop {

// A run of a mesh's triangles with their bounding sphere in the mesh's own space: `Count` indices from
// index `First`.
struct MeshPiece {
    GLsizei First = 0;
    GLsizei Count = 0;
    glm::vec3 Center{0};
    float Radius = 0;
};

// A mesh's copy on the GPU: its vertex array, buffers and index count, with a bounding sphere in the
// mesh's own space. A long mesh (a tube segment) also comes in pieces along its length, its triangles
// ordered piece by piece, so that the parts out of view (behind the camera, lost in the fog) are not
// drawn.
struct GpuMesh {
    std::weak_ptr<const Mesh> Source;
    VertexArrayHandle Vao;
    BufferHandle Vbo, Ibo;
    GLsizei Count = 0;
    glm::vec3 Center{0};
    float Radius = 0;
    // Empty for a mesh drawn whole.
    std::vector<MeshPiece> Pieces;
};

// Pieces at most this long (world units before scaling) cut a mesh more than twice as long.
inline constexpr float MeshPieceLength = 25.0f;

// The triangles of `indices` (over `positions`) in pieces along the longest axis of their bounds, each
// piece's triangles in their own order; `indices` is reordered to match. None for a mesh no longer
// than two pieces.
std::vector<MeshPiece> CutIntoPieces(const std::vector<glm::vec3>& positions, std::vector<uint32_t>& indices,
                                     float pieceLength = MeshPieceLength);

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
