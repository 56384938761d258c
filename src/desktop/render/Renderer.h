#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/render/FrameStats.h"

namespace wr::desktop {

// Draws the running engine world with OpenGL 3.3 core: every active mesh renderer with its material
// (colour, vertex colours, texture and tiling, the shader of the quality level), the key light and the
// camera's spot light, fog toward the far end, the world bend, particles, then the post-processing
// pass of the active profile (which also scales a scene drawn below the window's resolution up to it),
// then the UI canvases on top at full resolution.
//
// Each frame: the view (camera, lights, fog, bend) is worked out once, the draw list is culled and
// sorted from it, then the scene, particle, post and UI passes draw; meshes, textures and programs
// live in caches that own their GL objects.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current OpenGL 3.3 core context; false with `error` when shaders or fonts fail.
    bool Init(std::string& error);
    // Draws one frame into the default framebuffer of `size` pixels, the scene at the scale the frame
    // costs reported so far chose. Drawing reads no clock: the same world draws the same picture however
    // long the frames took, until the frame loop reports their cost.
    void Render(glm::ivec2 size);
    // One whole frame's working time in seconds (the wait for the frame-rate target left out), as the
    // frame loop measured it: it steers the scene's resolution within the quality preset's range.
    void AddFrameTime(double workSeconds);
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
