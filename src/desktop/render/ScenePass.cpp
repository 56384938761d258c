/*
 * Issues the GL calls for a draw list through one DrawState, which lives for a single pass. It
 * remembers the program, materials, textures and vertex array last set, and an item changes just
 * what differs from them. It starts out empty, so nothing bound before the pass is relied on. The
 * opaque and transparent loops share it, so the second goes on from what the first left bound.
 */
#include "desktop/render/ScenePass.h"

#include <glm/gtc/type_ptr.hpp>

#include "desktop/render/DrawList.h"
#include "desktop/render/FrameStats.h"
#include "desktop/render/MeshCache.h"
#include "desktop/render/ProgramCache.h"
#include "engine/Rendering.h"

namespace wr::desktop {

namespace {

// What is bound and set, so that a draw changes only what differs.
struct DrawState {
    const ProgramCache& Programs;
    const FrameView& View;
    FrameStats& Stats;
    // Draw calls no Use after SetFrame, so it relies on SetFrame leaving the program in use.
    bool Ready[SceneProgramCount] = {};
    // The material whose values each program holds now.
    const Material* MaterialOf[SceneProgramCount] = {};
    int Current = -1;
    GLuint Texture = 0, Pattern = 0;
    GLuint Vao = 0;

    void Draw(const DrawItem& item) {
        const ProgramWith<SceneUniforms>& p = Programs.Scene(item.Program);
        const SceneUniforms& u = p.U;
        if (!Ready[item.Program]) {
            Programs.SetFrame(item.Program, View);
            Ready[item.Program] = true;
            Current = item.Program;
        } else if (Current != item.Program) {
            p.P.Use();
            Current = item.Program;
        }
        glUniformMatrix4fv(u.Model, 1, GL_FALSE, glm::value_ptr(item.Model));
        glUniformMatrix3fv(u.NormalMatrix, 1, GL_FALSE, glm::value_ptr(item.NormalMatrix));
        // GL keeps uniform values per program, so coming back to a program needs no resend.
        // Materials are compared by address and must not change during the pass.
        if (MaterialOf[item.Program] != item.Mat) {
            const Material& m = *item.Mat;
            glUniform4fv(u.Color, 1, glm::value_ptr(m.Color));
            glUniform3fv(u.Emission, 1, glm::value_ptr(m.Emission));
            glUniform2fv(u.Tiling, 1, glm::value_ptr(m.Tiling));
            glUniform2fv(u.Offset, 1, glm::value_ptr(m.Offset));
            glUniform1f(u.BendOn, m.Bends ? 1.0f : 0.0f);
            MaterialOf[item.Program] = item.Mat;
        }
        if (item.Texture && item.Texture != Texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, item.Texture);
            Texture = item.Texture;
        }
        if (item.Pattern && item.Pattern != Pattern) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, item.Pattern);
            // Unit 0 is made active again because UploadTexture binds to whichever unit is active.
            glActiveTexture(GL_TEXTURE0);
            Pattern = item.Pattern;
        }
        if (item.Mesh->Vao.Id() != Vao) {
            Vao = item.Mesh->Vao.Id();
            glBindVertexArray(Vao);
        }
        // The offset is in bytes: First = 300 starts at byte 1200.
        glDrawElements(GL_TRIANGLES, item.Count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(item.First) * sizeof(uint32_t)));
        ++Stats.DrawCalls;
        Stats.Triangles += item.Count / 3;
    }
};

} // namespace

void DrawScenePass(const DrawList& list, const FrameView& view, const ProgramCache& programs,
                   FrameStats& stats) {
    DrawState state{programs, view, stats};
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE); // meshes are lit from the side seen; the tube is seen from inside
    glDisable(GL_BLEND);
    for (const DrawItem& item : list.Opaque())
        state.Draw(item);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are still hidden by nearer opaque ones but do not hide each other.
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : list.Transparent())
        state.Draw(item);
    // Clearing the depth buffer obeys this mask, so leaving it off would stop the next depth
    // clear.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace wr::desktop
