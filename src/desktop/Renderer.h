#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace wr::desktop {

// What the last frame drew.
struct FrameStats {
    int DrawCalls = 0;
    int Triangles = 0;
    int Particles = 0;
    int UIElements = 0;
    // Renderers left out: outside the view or hidden by the fog.
    int Culled = 0;
};

// Draws the running engine world with OpenGL 3.3 core: every active mesh renderer with its material
// (colour, vertex colours, texture and tiling, the shader of the quality level), the key light and the
// camera's spot light, fog toward the far end, the world bend, particles, then the post-processing
// pass of the active profile (which also scales a scene drawn below the window's resolution up to it),
// then the UI canvases on top at full resolution.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current OpenGL 3.3 core context; false with `error` when shaders or fonts fail.
    bool Init(std::string& error);
    // Draws one frame into the default framebuffer of `size` pixels. The time since the last call, less
    // the idle time reported in between, is the last frame's cost, which steers the scene's resolution
    // within the quality preset's range.
    void Render(glm::ivec2 size);
    // Time spent waiting for the frame-rate target since the last Render, not counted as frame work.
    void AddIdleTime(double seconds);
    // The share of each axis of the window the scene is drawn at now.
    float SceneScale() const;
    // The default framebuffer as RGB rows, top row first (call after Render, before swapping).
    std::vector<uint8_t> ReadPixels(glm::ivec2 size) const;
    const FrameStats& Stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace wr::desktop
