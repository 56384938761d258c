#pragma once

#include <string>

#include "desktop/render/Program.h"

namespace wr {
struct PostProcessProfile;
}

namespace wr::desktop {

struct FrameView;

// Scene programs: each kind plain and textured (a texture fetch costs a software rasterizer even when it
// reads a white texel). The tube kinds come last: the wall, drawn after everything inside it, has most
// of its hidden pixels rejected by the depth test before they are shaded.
enum SceneKind { LitScene, SimpleScene, UnlitScene, TubeScene, TubeSimpleScene, SceneKindCount };
inline constexpr int SceneProgramCount = SceneKindCount * 2;

// The scene program of a material's shader name; without pixel lighting (the preset's choice) lit
// surfaces are lit per vertex.
int SceneProgramFor(const std::string& shader, bool pixelLighting, bool textured);

// The variants of the post pass: a plain copy (scaling the scene up), grading, grading with fringes, and
// grading with fringes pixel for pixel (drawn at the scene's resolution before a plain scale-up).
enum PostKind { PostCopy, PostGrade, PostGradeAberration, PostGradeAberrationUnscaled, PostKindCount };

// The post pass a profile needs: below these amounts a change stays under one level of an 8-bit channel
// or half a pixel of fringe, and the cheaper variant serves.
PostKind PostKindFor(const PostProcessProfile& profile);

struct SceneUniforms {
    // Per frame.
    GLint ViewProj = -1, CameraPos = -1, Bend = -1, BendPivotZ = -1, BendStrength = -1, Ambient = -1,
          KeyDir = -1, KeyColor = -1, SpotPos = -1, SpotDir = -1, SpotColor = -1, SpotCos = -1,
          SpotConeScale = -1, SpotInvRange = -1, FogColor = -1, Fog = -1, Texture = -1, Pattern = -1;
    // Per draw.
    GLint Model = -1, NormalMatrix = -1, Color = -1, Emission = -1, Tiling = -1, Offset = -1, BendOn = -1;
    void Find(const Program& p);
};

struct ParticleUniforms {
    GLint ViewProj = -1, CamRight = -1, CamUp = -1, CameraPos = -1, Fog = -1, Bend = -1, BendPivotZ = -1,
          BendStrength = -1, Texture = -1;
    void Find(const Program& p);
};

struct PostUniforms {
    GLint Scene = -1, TexScale = -1, TexMax = -1, Aberration = -1, Tint = -1, Contrast = -1, Saturation = -1;
    void Find(const Program& p);
};

template <class Uniforms>
struct ProgramWith {
    Program P;
    Uniforms U;
};

// Every program the renderer draws with, built from the shader files once, with their uniform
// locations.
class ProgramCache {
public:
    // Needs a current context; false with `error` when a shader fails.
    bool Build(std::string& error);

    const ProgramWith<SceneUniforms>& Scene(int index) const { return scene[index]; }
    const ProgramWith<ParticleUniforms>& Particles() const { return particles; }
    const ProgramWith<PostUniforms>& Post(PostKind kind) const { return post[kind]; }

    // Sets the frame's uniforms (camera, lights, fog, bend) on a scene program and leaves it in use.
    void SetFrame(int index, const FrameView& view) const;

private:
    ProgramWith<SceneUniforms> scene[SceneProgramCount];
    ProgramWith<ParticleUniforms> particles;
    ProgramWith<PostUniforms> post[PostKindCount];
};

} // namespace wr::desktop
