/*
 * Draws the world's particles as camera-facing squares, one draw call per emitter. Init sets up
 * the vertex layout and has to run before Draw. Draw gathers the emitters that have particles,
 * sets the program and blend state once, then for each emitter rebuilds the vertices on the CPU,
 * sends them through one shared buffer and draws them. It ends by putting back the blend and
 * depth-write state it changed.
 */
#include "desktop/render/ParticlePass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "desktop/render/FrameStats.h"
#include "desktop/render/FrameView.h"
#include "desktop/render/ProgramCache.h"
#include "engine/Rendering.h"
#include "engine/World.h"

namespace wr::desktop {

void ParticlePass::Init() {
    vao = VertexArrayHandle::Create();
    vbo = BufferHandle::Create();
    glBindVertexArray(vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo.Id());
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, Center));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, Corner));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, Size));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, Color));
    glBindVertexArray(0);
}

void ParticlePass::Draw(World& world, const FrameView& view, const ProgramCache& programs, GLuint glow,
                        FrameStats& stats) {
    // Gathering first means that a frame without particles returns before touching any GL state.
    emitters.clear();
    for (const ParticleEmitter* e : world.Enabled<ParticleEmitter>())
        if (!e->Particles().empty())
            emitters.push_back(e);
    if (emitters.empty())
        return;
    const ProgramWith<ParticleUniforms>& p = programs.Particles();
    const ParticleUniforms& u = p.U;
    p.P.Use();
    glUniformMatrix4fv(u.ViewProj, 1, GL_FALSE, glm::value_ptr(view.ViewProj));
    glUniform3fv(u.CamRight, 1, glm::value_ptr(view.Right));
    glUniform3fv(u.CamUp, 1, glm::value_ptr(view.Up));
    glUniform3fv(u.CameraPos, 1, glm::value_ptr(view.CameraPos));
    glUniform2fv(u.Fog, 1, glm::value_ptr(view.Fog));
    glUniform3fv(u.Bend, 1, glm::value_ptr(view.Bend));
    glUniform1f(u.BendPivotZ, view.BendPivotZ);
    glUniform1f(u.BendStrength, view.BendStrength);
    glUniform1i(u.Texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glow);
    glEnable(GL_DEPTH_TEST);
    // Particles are tested against the depth already drawn but write none, so they do not cut
    // holes into one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBindVertexArray(vao.Id());
    // The vertex array does not restore this binding, and the uploads below go to whichever array
    // buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, vbo.Id());
    static const glm::vec2 corners[6] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                         {-0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}};
    for (const ParticleEmitter* e : emitters) {
        vertices.clear();
        // Local particles follow the emitter's transform; the others already hold world positions,
        // so the matrix goes unused for them.
        const glm::mat4 toWorld = e->LocalSpace ? e->GetTransform().LocalToWorld() : glm::mat4(1);
        for (const ParticleEmitter::Particle& particle : e->Particles()) {
            // At age 0.5 of a lifetime of 2, t is 0.25, so a size of 4 shrinking to 0 is now 3.
            // The size starts from the particle's own value, the colour from the emitter's.
            const float t = std::clamp(particle.Age / particle.Lifetime, 0.0f, 1.0f);
            const float size = particle.Size + (e->EndSize - particle.Size) * t;
            const glm::vec4 color = glm::mix(e->StartColor, e->EndColor, t);
            const glm::vec3 center =
                e->LocalSpace ? glm::vec3(toWorld * glm::vec4(particle.Position, 1)) : particle.Position;
            for (const glm::vec2& corner : corners)
                vertices.push_back({center, corner, size, color});
        }
        const size_t bytes = vertices.size() * sizeof(Vertex);
        if (bytes > capacity) {
            // At least doubling keeps reallocations rare: from 1000 bytes, a need of 1200 gives
            // 2000 and a need of 2500 gives 2500. The storage is never made smaller.
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        }
        // Each emitter overwrites the buffer from its start. GL keeps commands in order, so the
        // draw before still sees its own vertices.
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices.data());
        // Additive particles only brighten what is behind them; the others cover it in proportion
        // to their alpha.
        if (e->Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        ++stats.DrawCalls;
        stats.Particles += int(e->Particles().size());
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    // The depth mask also governs clearing, so left off it would keep the next depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace wr::desktop
