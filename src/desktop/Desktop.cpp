/*
 * Turns command-line flags into options, opens the window, renderer and sound, and drives input,
 * pausing and timing around each frame. SDL events take two routes: key and pointer events are
 * posted to the world as closures, while presses and drags also gather in `touches`, whose state
 * goes to Input in a closure posted after them. Open has to succeed before the frame calls;
 * PollEvents comes before the world's frame and EndFrame after it. Pace closes the loop, measuring
 * against the `lastFrame` it keeps from one call to the next.
 */
#include "desktop/Desktop.h"

#include <thread>

#include <SDL.h>

#include "cli/Flags.h"
#include "desktop/Png.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace wr::desktop {

namespace {

// Pointer ids: the mouse is 0, fingers follow from 1.
int fingerPointer(SDL_FingerID finger) {
    // The mask keeps the low 30 bits, so the result lies between 1 and 0x40000000: finger 0
    // becomes pointer 1, and no finger can collide with the mouse's 0 or overflow int. Ids that
    // differ only in higher bits share a pointer.
    return 1 + int(uint32_t(finger) & 0x3fffffff);
}

} // namespace

// The parser writes straight into `options`, so that object has to outlive the parsing of `app`. A
// flag that is not given leaves its field as it was.
void AddDesktopOptions(CLI::App& app, DesktopOptions& options) {
    app.add_option("--width", options.Width, "window width in pixels (default 1280)")
        ->check(cli::Number(64, 16384, "a number of pixels"))
        ->option_text("N");
    app.add_option("--height", options.Height, "window height in pixels (default 720)")
        ->check(cli::Number(64, 16384, "a number of pixels"))
        ->option_text("N");
    app.add_flag("--fullscreen", options.Fullscreen, "start in fullscreen (F11 switches)");
    app.add_option("--screenshot", options.Screenshot,
                   "render --frames N frames, write FILE as PNG and exit; without a display set "
                   "SDL_VIDEODRIVER=offscreen")
        ->check(cli::NotEmpty("a file name"))
        ->option_text("FILE");
    app.add_option("--frames", options.Frames, "frames --screenshot renders (default 120)")
        ->check(cli::Number(1, 1000000, "a number of frames"))
        ->option_text("N");
    app.add_flag("--exit-at-garage", options.ExitAtGarage,
                 "exit once the garage takes input, printing the seconds since the process started (the "
                 "boot's time)");
}

namespace {

// Parsing and the usage text both declare their flags here, so the help cannot drift from what is
// accepted. `flags` must live as long as `app` is used.
void declareProgram(CLI::App& app, ProgramFlags& flags) {
    app.name("wallride");
    app.description("Wallride: a car races along the inside wall of an endless tube.");
    app.set_help_flag("-h,--help", "show this text and exit");
    AddCommandLineOptions(app, flags.Game);
    AddDesktopOptions(app, flags.Window);
}

} // namespace

// A request for help counts as success, with Game.Help set; nullopt comes back only for a failed
// parse, and only then is `error` written.
std::optional<ProgramFlags> ParseProgramFlags(std::span<const std::string_view> arguments,
                                              std::string& error) {
    ProgramFlags flags;
    CLI::App app;
    declareProgram(app, flags);
    const cli::Outcome outcome = cli::Parse(app, arguments);
    if (outcome.Help) {
        flags.Game.Help = true;
    } else if (!outcome.Ok) {
        error = outcome.Error;
        return std::nullopt;
    }
    return flags;
}

// The flags here are never read; they only give the declared options somewhere to point.
std::string ProgramUsage() {
    ProgramFlags flags;
    CLI::App app;
    declareProgram(app, flags);
    return cli::Help(app);
}

Desktop::Desktop() = default;
Desktop::~Desktop() = default;

bool Desktop::Open(const DesktopOptions& options, bool visible, std::string& error) {
    WindowOptions w;
    w.Width = options.Width;
    w.Height = options.Height;
    // A hidden window stays windowed even when fullscreen was asked for.
    w.Fullscreen = options.Fullscreen && visible;
    w.Visible = visible;
    w.Resizable = visible;
    if (!window.Open(w, error))
        return false;
    if (!renderer.Init(error))
        return false;
    std::string note;
    // The result is ignored on purpose: without sound the program still runs, since the device's
    // Update returns at once when it has no context. The note reaches the log either way.
    audio.Open(note);
    Log::Info("Audio: " + note);
    const glm::ivec2 size = window.DrawableSize();
    Application::SetScreenSize(size.x, size.y);
    Application::SetPlatform("Desktop");
    Application::SetFramesDrawn(true);
    started = lastFrame = std::chrono::steady_clock::now();
    return true;
}

glm::ivec2 Desktop::Size() const {
    return window.DrawableSize();
}

void Desktop::setPaused(World& world, bool value) {
    // Losing focus and being hidden can both arrive for one minimise; the second finds the state
    // unchanged and posts nothing.
    if (value == paused)
        return;
    paused = value;
    if (paused) {
        world.Post([] { EventSystem::ReleaseAll(); });
        touches.CancelAll();
        // With the button forgotten, a release or drag that arrives after the pause is ignored, so
        // no PointerUp follows the ReleaseAll.
        mouseDown = false;
    }
    Application::SetPaused(paused);
    AudioListener::Paused() = paused;
    // The closure holds `world` by reference, so the world must still exist when it runs.
    world.Post([&world, value] { world.SetApplicationPaused(value); });
}

void Desktop::key(int sym, bool down, World& world) {
    std::string name = SDL_GetKeyName(SDL_Keycode(sym));
    if (sym == SDLK_KP_ENTER)
        name = "Return";
    if (name.empty())
        return;
    if (!down) {
        world.Post([name] { EventSystem::KeyUp(name); });
        return;
    }
    // F11 acts on the press and is kept from the world; its release has already gone out above as
    // an ordinary KeyUp.
    if (sym == SDLK_F11) {
        window.SetFullscreen(!window.IsFullscreen());
        return;
    }
    world.Post([this, name, escape = sym == SDLK_ESCAPE] {
        // KeyDown runs first for every key, and only an Escape it returns false for reaches
        // OnEscape.
        if (!EventSystem::KeyDown(name) && escape && OnEscape)
            OnEscape();
    });
}

bool Desktop::PollEvents(World& world) {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const glm::vec2 size = Size();
    // Mouse positions come in window units; the UI and touches work in drawable pixels (HiDPI).
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window.Handle(), &windowW, &windowH);
    // A 1280x720 window with a 2560x1440 drawable gives a factor of 2, so a click at (100, 50)
    // lands at (200, 100). A window without area falls back to 1 rather than dividing by zero.
    const glm::vec2 toPixels = windowW > 0 && windowH > 0 ? size / glm::vec2(windowW, windowH) : glm::vec2(1);
    polled = std::chrono::steady_clock::now();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // The loop still drains the remaining events; the caller learns of the quit from the
            // return value.
            open = false;
            break;
        case SDL_WINDOWEVENT:
            // A hidden window (a minimised one, a page in a background tab) pauses as one out of focus.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                setPaused(world, true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN)
                setPaused(world, false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat)
                key(e.key.keysym.sym, e.type == SDL_KEYDOWN, world);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a mouse. Those copies are skipped, or one tap would
            // press twice, as pointer 0 and as its finger.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 at = glm::vec2(float(e.button.x), float(e.button.y)) * toPixels;
                mouseDown = true;
                world.Post([at] { EventSystem::PointerDown(0, at); });
                touches.Down(0, at, now, std::max<int>(1, e.button.clicks));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                touches.Move(0, glm::vec2(float(e.motion.x), float(e.motion.y)) * toPixels);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                const glm::vec2 at = glm::vec2(float(e.button.x), float(e.button.y)) * toPixels;
                mouseDown = false;
                world.Post([at] { EventSystem::PointerUp(0, at); });
                touches.Up(0, at);
            }
            break;
        case SDL_FINGERDOWN: {
            // SDL gives finger positions as fractions of the window, so they scale by the drawable
            // size directly: 0.5 across 2560 pixels is 1280.
            const glm::vec2 at(e.tfinger.x * size.x, e.tfinger.y * size.y);
            const int pointer = fingerPointer(e.tfinger.fingerId);
            world.Post([pointer, at] { EventSystem::PointerDown(pointer, at); });
            touches.Down(pointer, at, now);
            break;
        }
        case SDL_FINGERMOTION:
            touches.Move(fingerPointer(e.tfinger.fingerId), {e.tfinger.x * size.x, e.tfinger.y * size.y});
            break;
        case SDL_FINGERUP: {
            const glm::vec2 at(e.tfinger.x * size.x, e.tfinger.y * size.y);
            const int pointer = fingerPointer(e.tfinger.fingerId);
            world.Post([pointer, at] { EventSystem::PointerUp(pointer, at); });
            touches.Up(pointer, at);
            break;
        }
        default:
            break;
        }
    }
    // Read again because the events just handled, F11 among them, may have changed the size.
    const glm::ivec2 drawable = Size();
    if (drawable.x != Application::ScreenWidth() || drawable.y != Application::ScreenHeight())
        Application::SetScreenSize(drawable.x, drawable.y);
    // The touches as they stand when the frame runs (EndFrame advances them after it).
    world.Post([this] { Input::SetTouches(touches.FrameTouches()); });
    return open;
}

void Desktop::EndFrame() {
    touches.EndFrame();
}

void Desktop::Render() {
    renderer.Render(Size());
}

void Desktop::UpdateAudio(double realSeconds) {
    audio.Update(realSeconds);
}

void Desktop::Present() {
    window.Swap();
}

double Desktop::Pace() {
    using Clock = std::chrono::steady_clock;
#if defined(__EMSCRIPTEN__)
    // The browser's animation frames pace the page: no waiting here. The frame's work ran from its events.
    const auto end = Clock::now();
    renderer.AddFrameTime(std::chrono::duration<double>(end - polled).count());
    const double elapsed = std::chrono::duration<double>(end - lastFrame).count();
    lastFrame = end;
    return elapsed;
#else
    const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto due = lastFrame + period;
    // Taken before the wait, so that idle time is not counted as the frame's work.
    const auto waitFrom = Clock::now();
    // Sleep most of the wait, then yield up to the exact moment.
    if (Clock::now() + std::chrono::milliseconds(2) < due)
        std::this_thread::sleep_until(due - std::chrono::milliseconds(1));
    while (Clock::now() < due)
        std::this_thread::yield();
    const auto now = Clock::now();
    // The frame's work ran from the last frame's start to the wait.
    renderer.AddFrameTime(std::chrono::duration<double>(waitFrom - lastFrame).count());
    // At 60 frames a second a frame is due 16.7 ms after `lastFrame`. Waking at 17 returns 17 ms
    // but stores 16.7, so the small overshoot does not add up. Waking at 40 is 23.3 ms late, more
    // than a period, so 40 becomes the new start.
    const double seconds = std::chrono::duration<double>(now - lastFrame).count();
    // On time, frames keep a steady cadence; after a stall (a breakpoint, a dragged window) the clock
    // restarts from now instead of rushing frames to catch up.
    lastFrame = now - due > period ? now : due;
    return seconds;
#endif
}

bool Desktop::Screenshot(const std::string& path, std::string& error) {
    const glm::ivec2 size = Size();
    return WritePng(path, size.x, size.y, renderer.ReadPixels(size), error);
}

} // namespace wr::desktop
