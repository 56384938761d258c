#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/CommandLine.h"
#include "desktop/AudioDevice.h"
#include "desktop/TouchTracker.h"
#include "desktop/Window.h"
#include "desktop/render/Renderer.h"

namespace wr {
class World;
}

namespace wr::desktop {

// The front end's own flags.
struct DesktopOptions {
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    // Render Frames frames, write this PNG and exit; the window stays hidden.
    std::string Screenshot;
    int Frames = 120;
    // Exit as soon as the garage takes input, printing how long after the process start that was.
    bool ExitAtGarage = false;
};

// Declares the front end's flags (--width N, --height N, --fullscreen, --screenshot FILE, --frames N,
// --exit-at-garage) on the program's command line.
void AddDesktopOptions(CLI::App& app, DesktopOptions& options);

// The wallride program's flags: the game's and the window's, read together in one pass, so that a flag is
// never taken for another flag's value.
struct ProgramFlags {
    CommandLine Game;
    DesktopOptions Window;
};
// Parses the arguments after the program name. None, with `error`, for an unknown flag, a missing value or
// a value out of its range; `Game.Help` for --help.
std::optional<ProgramFlags> ParseProgramFlags(std::span<const std::string_view> arguments,
                                              std::string& error);
// The program's help: every flag of the game and of the window.
std::string ProgramUsage();

// The window, renderer, audio and input of one program run, driving the running engine world.
class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Opens the window (hidden when `visible` is false), the renderer and the sound device.
    bool Open(const DesktopOptions& options, bool visible, std::string& error);

    // Handles the window's events: keys and pointers go to the UI controls and the engine's touches,
    // focus changes pause and resume the application. What reaches the game's handlers is posted to the
    // world's main-thread queue, so it runs inside the next frame, where a scene load or a destroy waits
    // for the frame's end. False once the window was asked to close.
    bool PollEvents(World& world);
    // After the world's frame: ended touches go.
    void EndFrame();
    // Draws the running world into the window (not yet shown).
    void Render();
    // Advances the sound voices by the frame's real seconds.
    void UpdateAudio(double realSeconds);
    // Shows the drawn frame.
    void Present();
    // Sleeps until the frame-rate target's next frame is due, reports the frame's working time to the
    // renderer's dynamic resolution, and returns the real seconds since the last call (the next frame's
    // length). Frames drawn without it keep the scene at the quality preset's top scale.
    double Pace();
    // Writes the drawn frame as a PNG.
    bool Screenshot(const std::string& path, std::string& error);

    glm::ivec2 Size() const;
    Renderer& GetRenderer() { return renderer; }
    AudioDevice& Audio() { return audio; }

    // Escape when no control took the key.
    std::function<void()> OnEscape;

private:
    void key(int sym, bool down, World& world);
    void setPaused(World& world, bool paused);

    Window window;
    Renderer renderer;
    AudioDevice audio;
    TouchTracker touches;
    std::chrono::steady_clock::time_point lastFrame;
    std::chrono::steady_clock::time_point started;
    // When the frame's events were taken (the start of its work).
    std::chrono::steady_clock::time_point polled;
    bool paused = false;
    bool mouseDown = false;
};

} // namespace wr::desktop
