#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wr {

// Renderer settings of a quality preset. The renderer reads the preset of Application::QualityLevel().
struct QualityPreset {
    std::string Name;
    // The full-screen post-processing pass (colour grading, chromatic aberration).
    bool PostProcessing = true;
    // Share of each axis of the window the 3D scene is rendered at (0.25..1; the UI always gets the full
    // resolution): the top of the dynamic range, where the scene starts.
    float RenderScale = 1;
    // Multiplies every emitter's rate and burst.
    float ParticleScale = 1;
    // Lighting per pixel; false lights every surface per vertex (much cheaper on software renderers).
    bool PixelLighting = true;
    // The bottom of the dynamic range: while frames run longer than the frame-rate target allows, the
    // scene's scale drops toward it, and climbs back to RenderScale when they have room. Equal to
    // RenderScale (or above) keeps the scale fixed.
    float MinRenderScale = 1;
};

// The device's language, by the numbers the settings store keeps for it.
enum class SystemLanguage { English = 10, Russian = 30, Unknown = 42 };

// The application as the engine sees it: screen size, frame-rate target, quality presets, version,
// platform and pause state. The front end writes the screen size and pause state; game code writes
// the frame-rate target and quality level.
class Application {
public:
    // Screen size in pixels; 1280×720 until the front end sets it (headless runs keep it).
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    // Frames per second the front end aims for; -1 lets it run as fast as it can.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Quality presets by index: "Low", "Medium", "High" unless replaced.
    static const std::vector<QualityPreset>& QualityPresets();
    static void SetQualityPresets(std::vector<QualityPreset> presets);
    // The preset in use; clamped into the presets' range. Default 1.
    static int QualityLevel();
    static void SetQualityLevel(int level);
    static const QualityPreset& CurrentQuality();

    // The project's version ("0.1.0").
    static std::string Version();
    // The device's language: from the environment's locale (LC_ALL, then LC_MESSAGES, then LANG, as
    // POSIX orders them) unless set; a locale naming neither English nor Russian is Unknown.
    static SystemLanguage DeviceLanguage();
    static void SetDeviceLanguage(SystemLanguage language);
    // The language that a locale name ("ru_RU.UTF-8", "en_GB", "C") stands for.
    static SystemLanguage LanguageOfLocale(std::string_view locale);
    // "Desktop" in the window, "Headless" without it (set by the front end).
    static const std::string& Platform();
    static void SetPlatform(std::string platform);
    // Whether a front end draws this world's frames (set when a window opens). The headless run draws
    // none: work that changes only what is drawn, and that is posed afresh from the clock whenever it is
    // drawn again, may leave itself out.
    static bool FramesDrawn();
    static void SetFramesDrawn(bool drawn);

    // Whether the application is paused (the window lost focus). The front end sets it together with
    // World::SetApplicationPaused, which calls every OnApplicationPause hook.
    static bool IsPaused();
    static void SetPaused(bool paused);
};

} // namespace wr
