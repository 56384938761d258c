#include "desktop/Window.h"

#include <SDL.h>

#include "desktop/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Log.h"

namespace wr::desktop {

namespace {

// The window's icon, drawn here: the tube seen from its mouth (dark rings fading into a blue glow) with
// the orange car on its floor. RGBA, `size` pixels square.
std::vector<uint32_t> iconPixels(int size) {
    std::vector<uint32_t> pixels(size_t(size) * size);
    const float c = (size - 1) * 0.5f;
    auto pack = [](float r, float g, float b, float a) {
        auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x - c) / c, dy = (y - c) / c, d = std::sqrt(dx * dx + dy * dy);
            float r = 0, g = 0, b = 0, a = 0;
            if (d <= 1.0f) {
                const float glow = 1.0f - d;
                const float ring = 0.5f + 0.5f * std::cos(d * 28.0f);
                r = 0.08f + 0.25f * glow;
                g = 0.25f + 0.45f * glow * ring;
                b = 0.55f + 0.45f * glow;
                a = std::clamp((1.0f - d) * c, 0.0f, 1.0f);
            }
            // The car: a rounded orange block low in the tube, its dark window above.
            if (std::abs(dx) < 0.42f && dy > 0.38f && dy < 0.72f) {
                r = 0.97f, g = 0.55f, b = 0.1f, a = 1;
                if (std::abs(dx) < 0.26f && dy < 0.5f)
                    r = g = b = 0.08f;
            }
            pixels[size_t(y) * size + x] = pack(r, g, b, a);
        }
    return pixels;
}

void setIcon(SDL_Window* window) {
    constexpr int size = 64;
    std::vector<uint32_t> pixels = iconPixels(size);
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(pixels.data(), size, size, 32, size * 4, 0xff000000u,
                                                     0x00ff0000u, 0x0000ff00u, 0x000000ffu)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

} // namespace

Window::~Window() {
    // The context goes before the window it was made for. Either is null when Open never ran or
    // stopped part-way.
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    // The video subsystem stays up until the process ends: quitting it unloads the GL driver, whose
    // process-long caches leak checkers could then no longer attribute (and a later window reuses it).
    (void)sdlStarted;
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    sdlStarted = true;
#if defined(__EMSCRIPTEN__)
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.Visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.Fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.Width, options.Height, flags);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    fullscreen = options.Fullscreen;
    setIcon(window);
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    // The frame loop paces itself to the frame-rate target; no waiting on the display.
    SDL_GL_SetSwapInterval(0);
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", video driver " +
              SDL_GetCurrentVideoDriver());
#if !defined(__EMSCRIPTEN__)
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available";
        return false;
    }
#endif
    return true;
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // An empty drawable falls back to the window size, and the result is at least 1 by 1, so an
    // aspect ratio taken from it never divides by zero.
    if (w <= 0 || h <= 0)
        SDL_GetWindowSize(window, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

void Window::SetFullscreen(bool value) {
    if (!window || value == fullscreen)
        return;
    // The flag follows only a switch that SDL reports as done, so a failed one can be tried again.
    if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen = value;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window);
}

} // namespace wr::desktop
