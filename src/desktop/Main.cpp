#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autopilot.h"
#include "app/Boot.h"
#include "app/CommandLine.h"
#include "app/Headless.h"
#include "app/Online.h"
#include "app/PrintProfile.h"
#include "content/Content.h"
#include "content/InitializationScene.h"
#include "desktop/Desktop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "game/profile/ConfigError.h"

namespace {

// The desktop game's log file, in its data folder.
constexpr const char* LogFileName = "wallride.log";

std::string usage() {
    return wr::desktop::ProgramUsage();
}

// A display to open a window on: X11, Wayland, or a video driver chosen by hand (offscreen).
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

// The exit status of a windowed run that could not start on the autopilot.
int pilotFailed(const wr::Autopilot& pilot) {
    std::fprintf(stderr, "wallride: %s\n", pilot.Error().c_str());
    return pilot.DataFolderLocked() ? 2 : 1;
}

// The configuration check of RegisterContent found a broken asset (already logged): say so and stop.
bool startupStopped() {
    const std::string& error = wr::content::StartupError();
    if (error.empty())
        return false;
    std::fprintf(stderr, "wallride: %s\n", error.c_str());
    return true;
}

// Prints the stored profile of the data folder (the user's own without --data-dir) and exits 0.
int runPrintProfile(const wr::CommandLine& options) {
    const std::filesystem::path dir = options.DataDir.empty() ? wr::SettingsStore::DefaultDirectory()
                                                              : std::filesystem::path(options.DataDir);
    std::string error;
    auto text = wr::LoadStoredProfileJson(dir, error);
    if (!text) {
        std::fprintf(stderr, "wallride: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", text->c_str());
    return 0;
}

// Renders `frames` frames of 1/60 s (the menu, or a run on the autopilot) and writes the last one.
int runScreenshot(const wr::CommandLine& options, const wr::desktop::DesktopOptions& window) {
    wr::Autopilot pilot(wr::AutopilotOptionsFor(options));
    if (startupStopped())
        return 1;
    wr::desktop::Desktop desktop;
    std::string error;
    if (!desktop.Open(window, false, error)) {
        std::fprintf(stderr, "wallride: %s (without a display, set SDL_VIDEODRIVER=offscreen)\n",
                     error.c_str());
        return 1;
    }
    if (!pilot.Boot() || (options.Autoplay && !pilot.Start()))
        return pilotFailed(pilot);
    for (int i = 0; i < window.Frames; ++i) {
        desktop.PollEvents(pilot.GetWorld());
        if (options.Autoplay)
            pilot.Frame();
        else
            pilot.GetWorld().Tick(wr::Autopilot::FrameSeconds);
        desktop.EndFrame();
        desktop.Render();
        desktop.UpdateAudio(wr::Autopilot::FrameSeconds);
    }
    if (!desktop.Screenshot(window.Screenshot, error)) {
        std::fprintf(stderr, "wallride: %s\n", error.c_str());
        return 1;
    }
    std::printf("wallride: wrote %s after %d frames\n", window.Screenshot.c_str(), window.Frames);
    return 0;
}

// The game in a window, in real time. With --autoplay the autopilot drives the run.
int runWindow(const wr::CommandLine& options, const wr::desktop::DesktopOptions& window) {
    std::unique_ptr<wr::Autopilot> pilot;
    std::unique_ptr<wr::World> ownWorld;
    // The log file lives in the data folder; it is opened first, so that it also tells why the store
    // could not be opened. An autoplay run without --data-dir plays on a temporary store and keeps no log.
    const std::filesystem::path dir = !options.DataDir.empty() ? std::filesystem::path(options.DataDir)
                                      : options.Autoplay       ? std::filesystem::path()
                                                               : wr::SettingsStore::DefaultDirectory();
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        wr::Log::SetFile((dir / LogFileName).string());
    }
    if (options.Autoplay) {
        pilot = std::make_unique<wr::Autopilot>(wr::AutopilotOptionsFor(options));
    } else {
        wr::WorldOptions worldOptions;
        worldOptions.Seed = 0;
        wr::SettingsStore::OpenStatus status = wr::SettingsStore::OpenStatus::Failed;
        worldOptions.Settings = wr::SettingsStore::Open(dir, &status);
        if (status == wr::SettingsStore::OpenStatus::Locked) {
            std::fprintf(stderr, "wallride: the data folder %s is in use by another game\n", dir.c_str());
            return 2;
        }
        if (!worldOptions.Settings) {
            // The game still plays, on a temporary store: say so before the first frame.
            const std::string message = "The settings store in " + dir.string() +
                                        " cannot be opened: nothing this session changes will be kept";
            wr::Log::Error(message);
            std::fprintf(stderr, "wallride: %s\n", message.c_str());
        }
        ownWorld = std::make_unique<wr::World>(std::move(worldOptions));
        try {
            wr::RegisterContent();
        } catch (const wr::ConfigError& e) {
            std::fprintf(stderr, "wallride: %s\n", e.what());
            return 1;
        }
        if (std::string backendError;
            !wr::ConnectOnline(wr::OnlineOptions{options.Backend, {}, options.BackendCa}, backendError)) {
            std::fprintf(stderr, "wallride: %s\n", backendError.c_str());
            return 2;
        }
    }
    wr::World& world = pilot ? pilot->GetWorld() : *ownWorld;
    if (startupStopped())
        return 1;

    wr::desktop::Desktop desktop;
    std::string error;
    if (!desktop.Open(window, true, error)) {
        std::fprintf(stderr, "wallride: %s\n", error.c_str());
        return 1;
    }
    if (pilot) {
        if (!pilot->Boot() || !pilot->Start())
            return pilotFailed(*pilot);
    } else {
        world.Scenes().LoadScene(wr::FirstScene());
    }
    double dt = wr::Autopilot::FrameSeconds;
    bool booted = false;
    while (desktop.PollEvents(world)) {
        if (pilot)
            pilot->Frame();
        else
            world.Tick(dt);
        if (!booted && wr::GarageInteractive()) {
            booted = true;
            char line[96];
            std::snprintf(line, sizeof line, "the garage takes input %.3f s after the process started",
                          wr::SecondsSinceProcessStart());
            wr::Log::Info(std::string("Boot: ") + line);
            if (window.ExitAtGarage) {
                std::printf("wallride: %s\n", line);
                return 0;
            }
        }
        desktop.EndFrame();
        desktop.Render();
        desktop.UpdateAudio(dt);
        desktop.Present();
        dt = desktop.Pace();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    auto flags = wr::desktop::ParseProgramFlags(arguments, error);
    if (!flags) {
        std::fprintf(stderr, "wallride: %s\nwallride --help lists the flags.\n", error.c_str());
        return 2;
    }
    const wr::CommandLine* options = &flags->Game;
    const wr::desktop::DesktopOptions* window = &flags->Window;
    if (options->Help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (options->PrintProfile)
        return runPrintProfile(*options);
    if (options->Headless)
        return wr::RunHeadless(*options);
    if (!window->Screenshot.empty())
        return runScreenshot(*options, *window);
    if (!hasDisplay()) {
        std::fprintf(stderr, "wallride: no display; playing a headless autopilot run\n");
        return wr::RunHeadless(*options);
    }
    return runWindow(*options, *window);
}
