#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

union SDL_Event;
struct SDL_Window;

namespace wr::desktop {

struct WindowOptions {
    std::string Title = "Wallride";
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    bool Resizable = true;
    // Shown on screen; false for screenshots and benchmarks (the window stays hidden).
    bool Visible = true;
};

// The SDL2 window with its OpenGL 3.3 core context. Without a display, SDL_VIDEODRIVER=offscreen
// gives a hidden EGL surface that renders all the same.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; false (with `error`) when it cannot.
    bool Open(const WindowOptions& options, std::string& error);
    // Drawable size in pixels.
    glm::ivec2 DrawableSize() const;
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return fullscreen; }
    void Swap();
    SDL_Window* Handle() const { return window; }

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool fullscreen = false;
    bool sdlStarted = false;
};

} // namespace wr::desktop
