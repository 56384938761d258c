#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace wr::desktop {

// Draws the UI canvases of the running world: images (plain, rounded, circle, ring, the icon sprites,
// with fill amounts), texts through SDL2_ttf with DejaVu Sans (colour markup, wrapping, alignment),
// canvas-group opacity and the pressed / disabled tints of buttons.
class UIRenderer {
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    bool Init(std::string& error);
    // Draws every canvas over the current framebuffer of `size` pixels; returns the elements drawn.
    int Render(glm::ivec2 size);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace wr::desktop
