/*
 * Uploads meshes to the GPU on first use and finds them again by address. Get copies the indices,
 * lets CutIntoPieces group them by place along the mesh, and stores buffers, bounds and pieces in
 * one entry. The entry holds its mesh weakly, so the cache never keeps a mesh alive; Sweep removes
 * entries whose mesh has gone. Uploading and removing both make GL calls, so the context has to be
 * current.
 */
#include "desktop/render/MeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/Rendering.h"

namespace wr::desktop {

namespace {

// The sphere around the box of `points`.
void boundingSphere(const std::vector<glm::vec3>& points, glm::vec3& center, float& radius) {
    // The box starts inside out, so the first point sets both corners.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    center = (lo + hi) * 0.5f;
    radius = 0;
    // The farthest point sets the radius, which is often smaller than half the box's diagonal.
    for (const glm::vec3& p : points)
        radius = std::max(radius, glm::length(p - center));
}

} // namespace

std::vector<MeshPiece> CutIntoPieces(const std::vector<glm::vec3>& positions, std::vector<uint32_t>& indices,
                                     float pieceLength) {
    // Written as a negation so that a NaN length is turned away too.
    if (positions.empty() || indices.size() < 3 || !(pieceLength > 0))
        return {};
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 extent = hi - lo;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    // An extent of 110 with pieces of 25 gives ceil(4.4) = 5 pieces, each 22 long. Going on only
    // above two pieces also rules out a zero extent, which is divided by below.
    const int count = int(std::ceil(extent[axis] / pieceLength));
    if (count <= 2)
        return {};
    // Each triangle goes to the piece of its centre.
    const size_t triangles = indices.size() / 3;
    std::vector<int> pieceOf(triangles);
    std::vector<GLsizei> perPiece(size_t(count), 0);
    for (size_t t = 0; t < triangles; ++t) {
        const float c = (positions[indices[t * 3]][axis] + positions[indices[t * 3 + 1]][axis] +
                         positions[indices[t * 3 + 2]][axis]) /
                        3.0f;
        // With extent 110 and 5 pieces, a centre 45 from the low end gives 2.04, so piece 2. A
        // centre at the far end would give 5, which the clamp brings back to 4.
        pieceOf[t] = std::clamp(int((c - lo[axis]) / extent[axis] * float(count)), 0, count - 1);
        ++perPiece[size_t(pieceOf[t])];
    }
    std::vector<MeshPiece> pieces;
    std::vector<GLsizei> start(size_t(count), 0);
    GLsizei at = 0;
    for (int i = 0; i < count; ++i) {
        // Starts count triangles, while pieces count indices. With 4, 0 and 3 triangles the starts
        // are 0, 4 and 4, and the pieces are 12 indices from 0 and 9 from 12; the empty one is
        // left out.
        start[size_t(i)] = at;
        if (perPiece[size_t(i)] > 0)
            pieces.push_back({at * 3, perPiece[size_t(i)] * 3, glm::vec3(0), 0});
        at += perPiece[size_t(i)];
    }
    std::vector<uint32_t> ordered(triangles * 3);
    std::vector<GLsizei> next = start;
    for (size_t t = 0; t < triangles; ++t) {
        const size_t to = size_t(next[size_t(pieceOf[t])]++) * 3;
        std::copy_n(indices.begin() + std::ptrdiff_t(t * 3), 3, ordered.begin() + std::ptrdiff_t(to));
    }
    indices = std::move(ordered);
    std::vector<glm::vec3> corners;
    for (MeshPiece& piece : pieces) {
        corners.clear();
        // The sphere takes in all corners, since a triangle sorted by its centre can reach into
        // the neighbouring piece.
        for (GLsizei i = 0; i < piece.Count; ++i)
            corners.push_back(positions[indices[size_t(piece.First + i)]]);
        boundingSphere(corners, piece.Center, piece.Radius);
    }
    return pieces;
}

const GpuMesh* MeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    auto found = meshes.find(mesh.get());
    if (found != meshes.end()) {
        // An expired source locks to null, which never equals the live mesh asked for.
        if (found->second.Source.lock() == mesh)
            return &found->second;
        meshes.erase(found); // another mesh now lives at the same address
    }
    if (mesh->Vertices.empty() || mesh->Indices.empty())
        return nullptr;
    GpuMesh gpu;
    gpu.Source = mesh;
    gpu.Count = GLsizei(mesh->Indices.size());
    std::vector<glm::vec3> positions;
    positions.reserve(mesh->Vertices.size());
    for (const Vertex& v : mesh->Vertices)
        positions.push_back(v.Position);
    boundingSphere(positions, gpu.Center, gpu.Radius);
    // The mesh is const and keeps its own order; this reordered copy is what must be uploaded, as
    // the pieces index into it.
    std::vector<uint32_t> indices = mesh->Indices;
    gpu.Pieces = CutIntoPieces(positions, indices);
    gpu.Vao = VertexArrayHandle::Create();
    glBindVertexArray(gpu.Vao.Id());
    gpu.Vbo = BufferHandle::Create();
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo.Id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->Vertices.size() * sizeof(Vertex)), mesh->Vertices.data(),
                 GL_STATIC_DRAW);
    gpu.Ibo = BufferHandle::Create();
    // The vertex array records this binding, so it has to be bound now and unbound before any
    // other index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Ibo.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Color));
    glBindVertexArray(0);
    // Later insertions leave pointers to map entries valid, even when the table grows; only
    // erasing the entry ends them.
    return &meshes.emplace(mesh.get(), std::move(gpu)).first->second;
}

void MeshCache::Sweep() {
    std::erase_if(meshes, [](const auto& entry) { return entry.second.Source.expired(); });
}

} // namespace wr::desktop
