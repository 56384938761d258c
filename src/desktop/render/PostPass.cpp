/*
 * Keeps an off-screen colour and depth target at the scene's size and copies its colour to another
 * framebuffer through a full-screen triangle. SceneTarget::Ensure has to run before its ids are
 * used, and it leaves the default framebuffer bound, so the caller binds the target again before
 * drawing the scene. DrawPostPass then reads that colour and writes to whichever framebuffer is
 * bound at the call, which lets one pass feed another target as well as the window.
 */
#include "desktop/render/PostPass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "desktop/render/FrameStats.h"
#include "engine/Log.h"
#include "engine/Rendering.h"

namespace wr::desktop {

void SceneTarget::Ensure(glm::ivec2 wanted) {
    if (fbo && wanted == size)
        return;
    size = wanted;
    if (!fbo) {
        color = TextureHandle::Create();
        glBindTexture(GL_TEXTURE_2D, color.Id());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        depth = RenderbufferHandle::Create();
        fbo = FramebufferHandle::Create();
    }
    // Runs for a new target and for a resize alike; the null data leaves the contents undefined
    // until the next clear or draw.
    glBindTexture(GL_TEXTURE_2D, color.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, depth.Id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.Id(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Id());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("The scene render target is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void DrawPostPass(const SceneTarget& target, glm::ivec2 sceneSize, glm::ivec2 windowSize, PostKind kind,
                  const PostProcessProfile& profile, const ProgramCache& programs, GLuint emptyVao,
                  FrameStats& stats) {
    // The triangle has to replace every pixel, so neither old depth nor blending may affect it.
    // Both stay off afterwards, and later passes enable what they need.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const ProgramWith<PostUniforms>& p = programs.Post(kind);
    const PostUniforms& u = p.U;
    p.P.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.Color());
    glUniform1i(u.Scene, 0);
    const glm::vec2 texScale = glm::vec2(sceneSize) / glm::vec2(target.Size());
    // The centre of the last drawn texel: a scene 960 wide in a target 960 wide gives 959.5 / 960.
    const glm::vec2 texMax = (glm::vec2(sceneSize) - 0.5f) / glm::vec2(target.Size());
    glUniform2fv(u.TexScale, 1, glm::value_ptr(texScale));
    glUniform2fv(u.TexMax, 1, glm::value_ptr(texMax));
    const auto& grading = profile.ColorGrading;
    const auto& aberration = profile.ChromaticAberration;
    glUniform1f(u.Aberration, aberration.Enabled ? std::clamp(aberration.Intensity, 0.0f, 1.0f) : 0);
    const float t = grading.Enabled ? std::clamp(grading.Temperature / 100.0f, -1.0f, 1.0f) : 0;
    // A temperature of 50 gives t = 0.5 and a tint of (1.125, 1.015, 0.875), warmer; a negative
    // one raises blue instead. Disabled grading leaves (1, 1, 1).
    const glm::vec3 tint(1 + 0.25f * t, 1 + 0.03f * t, 1 - 0.25f * t);
    glUniform3fv(u.Tint, 1, glm::value_ptr(tint));
    glUniform1f(u.Contrast, 1 + (grading.Enabled ? grading.Contrast : 0) * 0.25f);
    glUniform1f(u.Saturation, grading.Enabled ? grading.Saturation : 1);
    glViewport(0, 0, windowSize.x, windowSize.y);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.DrawCalls;
}

} // namespace wr::desktop
