#pragma once

#include "engine/Application.h"
#include "engine/PerWorld.h"
#include "engine/Settings.h"
#include "game/presentation/MusicManager.h"

namespace wr {

// Quality levels and the speed, nitro and death screen effects. Not built yet: the level and the 60 fps
// cap are kept in the settings store and handed to the engine; the death effect only muffles the music
// and keeps whether it is on.
class QualityManager {
public:
    static constexpr const char* QualityLevelKey = "CustomQualityLevel";
    static constexpr int DefaultQualityLevel = 1;
    static constexpr const char* FPS60Key = "FPS60";

    static int QualityLevel() { return Settings::GetInt(QualityLevelKey, DefaultQualityLevel); }
    static void updateQualityLevel(int level) {
        Application::SetQualityLevel(level);
        Settings::SetInt(QualityLevelKey, Application::QualityLevel());
    }
    static bool FPS60() { return Settings::GetInt(FPS60Key, 0) == 1; }
    static void SetFPS60(bool value) {
        Application::SetTargetFrameRate(value ? 60 : 30);
        Settings::SetInt(FPS60Key, value ? 1 : 0);
    }

    // Speed effect by normalised speed (1 at top speed, above 1 with nitro).
    static void updateSpeedEffect(float /*speedNormalized*/) {}
    static void updateNitroEffect(bool /*active*/) {}
    // The picture desaturated and the music muffled: on at a crash and while paused.
    static void updateDeathEffect(bool active) {
        deathEffect = active;
        MusicManager::SetMuffled(active);
    }
    static bool IsDeathEffectOn() { return deathEffect.Get(); }

private:
    static inline PerWorld<bool> deathEffect{false};
};

} // namespace wr
