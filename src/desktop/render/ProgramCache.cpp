/*
 * Builds the variants of the scene, particle and post shaders up front and picks among them by
 * index. SceneProgramFor and PostKindFor map a material or a profile to a variant, and
 * ProgramCache::Build fills its arrays in the same order, so the enums, the index formula and the
 * define tables must change together. After each build, Find stores the uniform locations beside
 * the program. SetFrame then uploads the frame's values to one scene program.
 */
#include "desktop/render/ProgramCache.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "desktop/render/FrameView.h"
#include "engine/Rendering.h"

namespace wr::desktop {

int SceneProgramFor(const std::string& shader, bool pixelLighting, bool textured) {
    // A shader name that matches none of the tests below stays lit per pixel, or becomes
    // SimpleScene when pixel lighting is off. Unlit is tested first, so the lighting choice
    // doesn't touch it.
    int kind = LitScene;
    if (shader == Shaders::Unlit)
        kind = UnlitScene;
    else if (shader == Shaders::Tube)
        kind = pixelLighting ? TubeScene : TubeSimpleScene;
    else if (shader == Shaders::LitSimple || !pixelLighting)
        kind = SimpleScene;
    // Plain variants take the even indices and textured ones the odd. A textured tube without
    // pixel lighting is kind 4, so 4 * 2 + 1 = 9, the last scene program.
    return kind * 2 + (textured ? 1 : 0);
}

PostKind PostKindFor(const PostProcessProfile& profile) {
    const auto& g = profile.ColorGrading;
    const auto& a = profile.ChromaticAberration;
    // A temperature of 0.2 scales red by 1 + 0.25 * 0.002 = 1.0005 in DrawPostPass, about an
    // eighth of a level at 255. Contrast is likewise multiplied by 0.25 there, so 0.008 becomes
    // 0.002.
    const bool grades = g.Enabled && (std::abs(g.Temperature) > 0.2f || std::abs(g.Contrast) > 0.008f ||
                                      std::abs(g.Saturation - 1) > 0.004f);
    // Fringes win whether or not the profile grades, because that variant is built with GRADE too.
    // The unscaled variant is never returned here; the renderer chooses it when the scene is
    // smaller than the window.
    if (a.Enabled && a.Intensity > 0.01f)
        return PostGradeAberration;
    return grades ? PostGrade : PostCopy;
}

// Locations belong to one linked program, so this has to run again after every Build. A variant
// that doesn't use a uniform yields -1, and GL ignores writes to it, which lets all scene variants
// share one struct and one upload path. A misspelt name is just as silent.
void SceneUniforms::Find(const Program& p) {
    ViewProj = p.Location("uViewProj");
    CameraPos = p.Location("uCameraPos");
    Bend = p.Location("uBend");
    BendPivotZ = p.Location("uBendPivotZ");
    BendStrength = p.Location("uBendStrength");
    Ambient = p.Location("uAmbient");
    KeyDir = p.Location("uKeyDir");
    KeyColor = p.Location("uKeyColor");
    SpotPos = p.Location("uSpotPos");
    SpotDir = p.Location("uSpotDir");
    SpotColor = p.Location("uSpotColor");
    SpotCos = p.Location("uSpotCos");
    SpotConeScale = p.Location("uSpotConeScale");
    SpotInvRange = p.Location("uSpotInvRange");
    FogColor = p.Location("uFogColor");
    Fog = p.Location("uFog");
    Texture = p.Location("uTexture");
    Pattern = p.Location("uPattern");
    Model = p.Location("uModel");
    NormalMatrix = p.Location("uNormalMatrix");
    Color = p.Location("uColor");
    Emission = p.Location("uEmission");
    Tiling = p.Location("uTiling");
    Offset = p.Location("uOffset");
    BendOn = p.Location("uBendOn");
}

void ParticleUniforms::Find(const Program& p) {
    ViewProj = p.Location("uViewProj");
    CamRight = p.Location("uCamRight");
    CamUp = p.Location("uCamUp");
    CameraPos = p.Location("uCameraPos");
    Fog = p.Location("uFog");
    Bend = p.Location("uBend");
    BendPivotZ = p.Location("uBendPivotZ");
    BendStrength = p.Location("uBendStrength");
    Texture = p.Location("uTexture");
}

void PostUniforms::Find(const Program& p) {
    Scene = p.Location("uScene");
    TexScale = p.Location("uTexScale");
    TexMax = p.Location("uTexMax");
    Aberration = p.Location("uAberration");
    Tint = p.Location("uTint");
    Contrast = p.Location("uContrast");
    Saturation = p.Location("uSaturation");
}

bool ProgramCache::Build(std::string& error) {
    // One entry per SceneKind, in the enum's order, since the loop reads it with i / 2. For i = 7
    // the defines are TUBE and TEXTURED, the program SceneProgramFor names for a textured
    // TubeScene.
    const char* kinds[SceneKindCount] = {"", "#define SIMPLE\n", "#define UNLIT\n", "#define TUBE\n",
                                         "#define TUBE\n#define SIMPLE\n"};
    for (int i = 0; i < SceneProgramCount; ++i) {
        const std::string defines = std::string(kinds[i / 2]) + (i % 2 ? "#define TEXTURED\n" : "");
        if (!scene[i].P.Build(defines, "scene.vert.glsl", "scene.frag.glsl", error)) {
            error = "scene shader: " + error;
            return false;
        }
        scene[i].U.Find(scene[i].P);
    }
    if (!particles.P.Build("", "particle.vert.glsl", "particle.frag.glsl", error)) {
        error = "particle shader: " + error;
        return false;
    }
    particles.U.Find(particles.P);
    // In PostKind's order. Each define ends with its own newline, because the preprocessor takes
    // one directive per line.
    const char* postDefines[PostKindCount] = {"", "#define GRADE\n", "#define GRADE\n#define ABERRATION\n",
                                              "#define GRADE\n#define ABERRATION\n#define UNSCALED\n"};
    for (int i = 0; i < PostKindCount; ++i) {
        if (!post[i].P.Build(postDefines[i], "post.vert.glsl", "post.frag.glsl", error)) {
            error = "post-processing shader: " + error;
            return false;
        }
        post[i].U.Find(post[i].P);
    }
    return true;
}

// Uniform values are stored per program, so each scene program drawn with in a frame needs its own
// call. The index must lie in 0 to SceneProgramCount - 1; it isn't checked. The per-draw uniforms,
// such as Model and Color, are left for the draws to set.
void ProgramCache::SetFrame(int index, const FrameView& v) const {
    const ProgramWith<SceneUniforms>& s = scene[index];
    const SceneUniforms& u = s.U;
    // glUniform calls write to the program in use, so this has to come before them.
    s.P.Use();
    glUniformMatrix4fv(u.ViewProj, 1, GL_FALSE, glm::value_ptr(v.ViewProj));
    glUniform3fv(u.CameraPos, 1, glm::value_ptr(v.CameraPos));
    glUniform3fv(u.Bend, 1, glm::value_ptr(v.Bend));
    glUniform1f(u.BendPivotZ, v.BendPivotZ);
    glUniform1f(u.BendStrength, v.BendStrength);
    glUniform3fv(u.Ambient, 1, glm::value_ptr(v.Ambient));
    glUniform3fv(u.KeyDir, 1, glm::value_ptr(v.KeyDir));
    glUniform3fv(u.KeyColor, 1, glm::value_ptr(v.KeyColor));
    glUniform3fv(u.SpotPos, 1, glm::value_ptr(v.SpotPos));
    glUniform3fv(u.SpotDir, 1, glm::value_ptr(v.SpotDir));
    glUniform3fv(u.SpotColor, 1, glm::value_ptr(v.SpotColor));
    glUniform1f(u.SpotCos, v.SpotCos);
    glUniform1f(u.SpotConeScale, v.SpotConeScale);
    glUniform1f(u.SpotInvRange, v.SpotInvRange);
    glUniform3fv(u.FogColor, 1, glm::value_ptr(v.FogColor));
    glUniform2fv(u.Fog, 1, glm::value_ptr(v.Fog));
    // Samplers take a texture unit's number, not a texture id: draws bind the texture to unit 0
    // and the pattern to unit 1.
    glUniform1i(u.Texture, 0);
    glUniform1i(u.Pattern, 1);
}

} // namespace wr::desktop
