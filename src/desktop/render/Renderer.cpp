#include "desktop/render/Renderer.h"

#include <algorithm>

#include "desktop/render/DrawList.h"
#include "desktop/render/FrameView.h"
#include "desktop/render/MeshCache.h"
#include "desktop/render/ParticlePass.h"
#include "desktop/render/PostPass.h"
#include "desktop/render/ProgramCache.h"
#include "desktop/render/ResolutionScaler.h"
#include "desktop/render/ScenePass.h"
#include "desktop/render/TextureCache.h"
#include "desktop/render/UIRenderer.h"
#include "engine/Application.h"
#include "engine/Rendering.h"
#include "engine/World.h"

namespace wr::desktop {

struct Renderer::Impl {
    ProgramCache Programs;
    MeshCache Meshes;
    TextureCache Textures;
    DrawList Draws;
    ParticlePass Particles;
    SceneTarget Target;
    // The scene graded and with its colour fringes, when they are drawn at the scene's resolution.
    SceneTarget Fringes;
    UIRenderer UI;
    ResolutionScaler Scaler;
    VertexArrayHandle EmptyVao;
    FrameStats Stats;
    int64_t Frames = 0;

    // Clears the bound target to the camera's background and draws the scene into it.
    void DrawScene(glm::ivec2 size);
};

Renderer::Renderer() : impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const FrameStats& Renderer::Stats() const {
    return impl->Stats;
}

bool Renderer::Init(std::string& error) {
    if (!impl->Programs.Build(error))
        return false;
    impl->Textures.Init();
    impl->Particles.Init();
    // A core profile draws nothing without a bound vertex array, even a full-screen triangle made from
    // the vertex ids.
    impl->EmptyVao = VertexArrayHandle::Create();
    return impl->UI.Init(error);
}

void Renderer::AddFrameTime(double workSeconds) {
    const double fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
    impl->Scaler.AddFrame(workSeconds, 1.0 / fps);
}

float Renderer::SceneScale() const {
    return impl->Scaler.Scale();
}

void Renderer::Render(glm::ivec2 size) {
    impl->Stats = {};
    if (++impl->Frames % 300 == 0)
        impl->Meshes.Sweep();
    const QualityPreset& quality = Application::CurrentQuality();
    impl->Scaler.SetRange(std::min(quality.MinRenderScale, quality.RenderScale), quality.RenderScale);
    const glm::ivec2 sceneSize =
        glm::clamp(glm::ivec2(glm::vec2(size) * impl->Scaler.Scale() + 0.5f), glm::ivec2(1), size);
    const PostProcessVolume* volume = quality.PostProcessing ? PostProcessVolume::Active() : nullptr;
    const PostProcessProfile neutral;
    const PostProcessProfile& profile = volume && volume->Profile ? *volume->Profile : neutral;
    const PostKind post = PostKindFor(profile);
    // Straight to the window only while the preset keeps the scene at the window's resolution and nothing
    // is graded: a preset whose scale may drop draws through the target from its first frame, so the
    // driver builds its programs for the target once, while loading, not in the frame the scale first
    // drops (a stall of a fifth of a second on a software rasterizer).
    // A screen with no camera (the loading screens) is the clear and the UI alone, straight to the window;
    // the first frame with a camera builds the target.
    World* world = World::CurrentOrNull();
    const bool sceneless = !world || world->Enabled<Camera>().empty();
    if (sceneless || (impl->Scaler.MinScale() >= 1 && sceneSize == size && post == PostCopy)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        impl->DrawScene(size);
    } else {
        impl->Target.Ensure(sceneSize);
        glBindFramebuffer(GL_FRAMEBUFFER, impl->Target.Framebuffer());
        glViewport(0, 0, sceneSize.x, sceneSize.y);
        impl->DrawScene(sceneSize);
        const SceneTarget* source = &impl->Target;
        PostKind last = post;
        // A scene drawn below the window's size gets its fringes and its grading at its own resolution,
        // where the three fetches and the grading of a pixel cost a fraction of what they would over the
        // window; the scale-up then only copies.
        if (post == PostGradeAberration && sceneSize != size) {
            impl->Fringes.Ensure(sceneSize);
            glBindFramebuffer(GL_FRAMEBUFFER, impl->Fringes.Framebuffer());
            DrawPostPass(impl->Target, sceneSize, sceneSize, PostGradeAberrationUnscaled, profile,
                         impl->Programs, impl->EmptyVao.Id(), impl->Stats);
            source = &impl->Fringes;
            last = PostCopy;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        DrawPostPass(*source, sceneSize, size, last, profile, impl->Programs, impl->EmptyVao.Id(),
                     impl->Stats);
    }
    impl->Stats.UIElements = impl->UI.Render(size);
}

void Renderer::Impl::DrawScene(glm::ivec2 size) {
    World* world = World::CurrentOrNull();
    const FrameView view = world ? MakeFrameView(*world, size) : FrameView{};
    glClearColor(view.Background.x, view.Background.y, view.Background.z, 1);
#if defined(__EMSCRIPTEN__)
    glClearDepthf(1);
#else
    glClearDepth(1);
#endif
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!view.Cam)
        return;
    Draws.Build(*world, view, Meshes, Textures, Stats);
    DrawScenePass(Draws, view, Programs, Stats);
    Particles.Draw(*world, view, Programs, Textures.Get("glow"), Stats);
}

std::vector<uint8_t> Renderer::ReadPixels(glm::ivec2 size) const {
    std::vector<uint8_t> rgba(size_t(size.x * size.y * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom to top; images run top to bottom.
    std::vector<uint8_t> rgb(size_t(size.x * size.y * 3));
    for (int y = 0; y < size.y; ++y) {
        const uint8_t* src = &rgba[size_t((size.y - 1 - y) * size.x * 4)];
        uint8_t* dst = &rgb[size_t(y * size.x * 3)];
        for (int x = 0; x < size.x; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return rgb;
}

} // namespace wr::desktop
