/*
 * Keeps the settings and status that the front end and game code share in one record per engine
 * world, reached through static accessors. The setters for screen size, frame rate and quality
 * bring their input into range, so the getters return stored values unchecked. The quality level
 * is an index into the preset list, so replacing the list also re-clamps the level. The device
 * language is worked out on first request and then remembered.
 */
#include "engine/Application.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/PerWorld.h"

namespace wr {

namespace {

// The order matters, because the quality level is an index into this list. Low has equal scales,
// so its resolution stays fixed, while Medium may drop from 1.0 to 0.5 per axis.
std::vector<QualityPreset> defaultPresets() {
    return {
        // Name, post-processing, render scale, particle scale, pixel lighting, lowest render scale.
        {"Low", false, 1.0f, 0.5f, false, 1.0f},
        {"Medium", true, 1.0f, 1.0f, true, 0.5f},
        {"High", true, 1.0f, 1.0f, true, 0.75f},
    };
}

// Presets is never empty and QualityLevel stays a valid index into it; CurrentQuality relies on
// both. The initial level 1 is Medium.
struct ApplicationState {
    int Width = 1280;
    int Height = 720;
    int TargetFrameRate = -1;
    std::vector<QualityPreset> Presets = defaultPresets();
    int QualityLevel = 1;
    std::string Platform = "Headless";
    bool FramesDrawn = false;
    bool Paused = false;
    std::optional<SystemLanguage> DeviceLanguage;
};
PerWorld<ApplicationState> application;

} // namespace

int Application::ScreenWidth() {
    return application->Width;
}

int Application::ScreenHeight() {
    return application->Height;
}

// Zero or negative sizes become 1, so a ratio of the two never divides by zero.
void Application::SetScreenSize(int width, int height) {
    application->Width = std::max(1, width);
    application->Height = std::max(1, height);
}

int Application::TargetFrameRate() {
    return application->TargetFrameRate;
}

void Application::SetTargetFrameRate(int fps) {
    application->TargetFrameRate = fps > 0 ? fps : -1;
}

const std::vector<QualityPreset>& Application::QualityPresets() {
    return application->Presets;
}

void Application::SetQualityPresets(std::vector<QualityPreset> presets) {
    // An empty list would leave the clamp in SetQualityLevel with an upper bound of -1 and
    // CurrentQuality with nothing to return.
    if (presets.empty())
        presets = defaultPresets();
    application->Presets = std::move(presets);
    // Must follow the assignment, as it clamps against the new list: level 2 with a single new
    // preset becomes 0.
    SetQualityLevel(application->QualityLevel);
}

int Application::QualityLevel() {
    return application->QualityLevel;
}

void Application::SetQualityLevel(int level) {
    application->QualityLevel = std::clamp(level, 0, int(application->Presets.size()) - 1);
}

// The reference points into the preset list, so it must not be kept across SetQualityPresets.
const QualityPreset& Application::CurrentQuality() {
    return application->Presets[size_t(application->QualityLevel)];
}

std::string Application::Version() {
    return WALLRIDE_VERSION;
}

SystemLanguage Application::DeviceLanguage() {
    if (!application->DeviceLanguage) {
        std::string_view locale;
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // A variable that is set but empty counts as unset, and the next one is tried.
            if (value && *value) {
                locale = value;
                break;
            }
        }
        application->DeviceLanguage = LanguageOfLocale(locale);
    }
    return *application->DeviceLanguage;
}

void Application::SetDeviceLanguage(SystemLanguage language) {
    application->DeviceLanguage = language;
}

SystemLanguage Application::LanguageOfLocale(std::string_view locale) {
    // "ll", "ll_CC", "ll_CC.codeset@modifier": the language is the letters before any of "_.@".
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    if (code == "ru")
        return SystemLanguage::Russian;
    if (code == "en")
        return SystemLanguage::English;
    return SystemLanguage::Unknown;
}

const std::string& Application::Platform() {
    return application->Platform;
}

void Application::SetPlatform(std::string platform) {
    application->Platform = std::move(platform);
}

bool Application::FramesDrawn() {
    return application->FramesDrawn;
}

void Application::SetFramesDrawn(bool drawn) {
    application->FramesDrawn = drawn;
}

bool Application::IsPaused() {
    return application->Paused;
}

void Application::SetPaused(bool paused) {
    application->Paused = paused;
}

} // namespace wr
