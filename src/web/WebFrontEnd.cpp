#include "web/WebFrontEnd.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/Boot.h"
#include "app/Online.h"
#include "content/Content.h"
#include "content/InitializationScene.h"
#include "desktop/Desktop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "game/profile/ConfigError.h"

namespace wr::web {

namespace {

// The data folder: the settings store and the log, kept in the browser's IndexedDB (mounted by pre.js
// before main runs, and copied back there after every write the store makes).
constexpr const char* DataDir = "/data/wallride";
constexpr const char* LogFileName = "wallride.log";

// What lives as long as the page.
struct Page {
    std::unique_ptr<World> GameWorld;
    desktop::Desktop Front;
    double FrameSeconds = 1.0 / 60.0;
    size_t FlushedWrites = 0;
    bool Booted = false;
};
Page* page = nullptr;

// The CSS size of the page's canvas, in CSS pixels (the window's size to SDL; the drawable size is this
// times the device pixel ratio).
void canvasSize(int& width, int& height) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    width = w > 0 ? int(w) : 390;
    height = h > 0 ? int(h) : 844;
}

// Copies the data folder to IndexedDB when the store wrote since the last copy.
void flushWhenWritten() {
    SettingsStore* store = Settings::Store();
    if (!store || store->Writes() == page->FlushedWrites)
        return;
    page->FlushedWrites = store->Writes();
    EM_ASM({ Module['wallrideFlush'](); });
}

void frame() {
    Page& p = *page;
    World& world = *p.GameWorld;
    p.Front.PollEvents(world);
    world.Tick(p.FrameSeconds);
    if (!p.Booted && GarageInteractive()) {
        p.Booted = true;
        char line[96];
        std::snprintf(line, sizeof line, "the garage takes input %.3f s after the page started",
                      SecondsSinceProcessStart());
        Log::Info(std::string("Boot: ") + line);
        EM_ASM({
            Module['wallrideGarageReady'] = true;
            Module['wallrideGarageReadyAt'] = performance.now();
        });
    }
    p.Front.EndFrame();
    p.Front.Render();
    p.Front.UpdateAudio(p.FrameSeconds);
    p.Front.Present();
    flushWhenWritten();
    // A long pause (a hidden tab) does not rush the world: frames are at most a tenth of a second.
    p.FrameSeconds = std::min(p.Front.Pace(), 0.1);
}

void fail(const std::string& message) {
    Log::Error(message);
    EM_ASM({ Module['wallrideFailed'](UTF8ToString($0)); }, message.c_str());
}

} // namespace

int RunPage() {
    page = new Page();
    std::error_code ec;
    std::filesystem::create_directories(DataDir, ec);
    Log::SetFile(std::string(DataDir) + "/" + LogFileName);
    WorldOptions options;
    options.Seed = 0;
    SettingsStore::OpenStatus status = SettingsStore::OpenStatus::Failed;
    options.Settings = SettingsStore::Open(DataDir, &status);
    if (!options.Settings)
        Log::Error(std::string("The settings store in ") + DataDir +
                   " cannot be opened: nothing this session changes will be kept");
    page->GameWorld = std::make_unique<World>(std::move(options));
    try {
        RegisterContent();
    } catch (const ConfigError& e) {
        fail(e.what());
        return 1;
    }
    if (const std::string& error = content::StartupError(); !error.empty()) {
        fail(error);
        return 1;
    }
    // The page's own origin serves the API (or nothing, and the game plays signed out).
    if (std::string error; !ConnectOnline(OnlineOptions{}, error))
        Log::Error("The game backend cannot be reached: " + error);

    desktop::DesktopOptions window;
    canvasSize(window.Width, window.Height);
    std::string error;
    if (!page->Front.Open(window, true, error)) {
        fail(error);
        return 1;
    }
    page->GameWorld->Scenes().LoadScene(FirstScene());
    // Frames come with the browser's animation frames.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}

} // namespace wr::web

// Called by the page when IndexedDB did not take the data folder: the save failed, as a failed write of
// the settings store does on the desktop (logged).
extern "C" EMSCRIPTEN_KEEPALIVE void WallrideStorageFailed(const char* message) {
    wr::Log::Error(std::string("The browser's storage did not keep the last save: ") + message);
}
