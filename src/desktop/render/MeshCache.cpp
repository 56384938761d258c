#include "desktop/render/MeshCache.h"

#include <algorithm>
#include <cstddef>

#include "engine/Rendering.h"

namespace wr::desktop {

const GpuMesh* MeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    auto found = meshes.find(mesh.get());
    if (found != meshes.end()) {
        if (found->second.Source.lock() == mesh)
            return &found->second;
        meshes.erase(found); // another mesh now lives at the same address
    }
    if (mesh->Vertices.empty() || mesh->Indices.empty())
        return nullptr;
    GpuMesh gpu;
    gpu.Source = mesh;
    gpu.Count = GLsizei(mesh->Indices.size());
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const Vertex& v : mesh->Vertices) {
        lo = glm::min(lo, v.Position);
        hi = glm::max(hi, v.Position);
    }
    gpu.Center = (lo + hi) * 0.5f;
    for (const Vertex& v : mesh->Vertices)
        gpu.Radius = std::max(gpu.Radius, glm::length(v.Position - gpu.Center));
    gpu.Vao = VertexArrayHandle::Create();
    glBindVertexArray(gpu.Vao.Id());
    gpu.Vbo = BufferHandle::Create();
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo.Id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->Vertices.size() * sizeof(Vertex)), mesh->Vertices.data(),
                 GL_STATIC_DRAW);
    gpu.Ibo = BufferHandle::Create();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Ibo.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->Indices.size() * sizeof(uint32_t)),
                 mesh->Indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Color));
    glBindVertexArray(0);
    return &meshes.emplace(mesh.get(), std::move(gpu)).first->second;
}

void MeshCache::Sweep() {
    std::erase_if(meshes, [](const auto& entry) { return entry.second.Source.expired(); });
}

} // namespace wr::desktop
