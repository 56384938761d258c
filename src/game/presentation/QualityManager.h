#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Rendering.h"
#include "engine/Routine.h"
#include "game/state/GameState.h"

namespace wr {

// The graphics quality level and the frame-rate cap the player chose, and the three screen effects on
// the active post-processing profile: colour fringes growing with the car's speed, a warm high-contrast
// tint while nitro runs, and the fade to grey (with the music muffled) while the car is dead or the
// game is paused. A level selects the engine's quality preset of that index, the post-processing profile
// whose name carries the level's number and, for every group of materials, the shader of that level.
// One lives from boot to the end of the program, on an object that survives scene loads; all its state
// is static, and the static operations leave the picture alone while it is missing.
class QualityManager : public Component {
public:
    static inline PerWorld<Ref<QualityManager>> Instance{};

    // Settings-store keys and their defaults.
    static constexpr const char* QualityLevelKey = "CustomQualityLevel";
    static constexpr int DefaultQualityLevel = 1;
    static constexpr const char* FPS60Key = "FPS60";

    // The chosen level as stored (the settings screen reads it); writing only stores it: a level takes
    // effect through updateQualityLevel.
    static int QualityLevel();
    static void SetQualityLevel(int level);
    // The 60 fps cap: true exactly when the store holds 1. Writing sets the frame-rate target to 60 (true)
    // or 30 (false) and stores 1 or 0.
    static bool FPS60();
    static void SetFPS60(bool value);

    // Applies a level (the settings screen's quality buttons, and the start): stores it, selects the
    // engine preset, chooses and resets the level's profile, switches the materials' shaders. A level
    // outside the presets is taken to the nearest one (a warning names both).
    static void updateQualityLevel(int level);
    // Colour fringes of the active profile = speed / top speed (above 1 with nitro; drawn up to 1). The
    // player's car calls it every frame.
    static void updateSpeedEffect(float speedNormalized);
    // Blends the tint to nitro's (true) or back (false) over 1 s of game time, from wherever it stands;
    // a new call replaces a running blend.
    static void updateNitroEffect(bool active);
    // Fades the picture to grey (true) or back to colour (false), 0.025 of saturation every 0.01 s of
    // real time (so also while paused), and muffles or opens the music at once (through MusicManager,
    // also while this component is missing); a new call replaces a running fade. On at a crash and while
    // paused; off when a run goes on, restarts or ends.
    static void updateDeathEffect(bool dead);
    // Whether the last call asked for the death effect (the fade itself may still be on its way).
    static bool IsDeathEffectOn() { return deathEffectOn.Get(); }

    // The profile of a level among `profiles` in load order: the last whose name holds the level's
    // decimal digits ("Profile-12" holds those of 1, 2 and 12); null when none does.
    static std::shared_ptr<PostProcessProfile>
    ProfileFor(const std::vector<std::shared_ptr<PostProcessProfile>>& profiles, int level);
    // Saturation 1 and no colour fringes on the active profile: profiles are shared assets that the
    // effects change in place, so this runs after every profile choice and scene load.
    static void resetProfileToDefault();
    // The profile the scene's post-processing draws with; null without a post-processing component.
    static PostProcessProfile* ActiveProfile();

    // Effect values.
    static constexpr float NitroTemperature = 25, NitroContrast = 0.8f;
    static constexpr float NormalTemperature = 6, NormalContrast = 0.67f;
    static constexpr float NitroBlendSeconds = 1;
    static constexpr float DeathSaturationStep = 0.025f;
    static constexpr double DeathStepSeconds = 0.01;

    void Awake() override;

private:
    // Starts `routine` on the live component in place of the one `running` names; without the component
    // the routine never runs.
    static void replaceRoutine(RoutineHandle& running, Routine routine);
    static Routine nitroRoutine(bool active);
    static Routine deathRoutine(bool dead);
    // Makes the level's profile the post-processing component's active one.
    static void chooseProfile();
    // Every profile among the resources, loaded on first use and kept.
    static const std::vector<std::shared_ptr<PostProcessProfile>>& loadedProfiles();
    void onSceneLoaded();
    void onChangeGameState(GameState state);

    static inline PerWorld<std::vector<std::shared_ptr<PostProcessProfile>>> profiles{};
    static inline PerWorld<bool> profilesLoaded{false};
    // The scene's post-processing component, found again after every scene load.
    static inline PerWorld<Ref<PostProcessVolume>> behaviour{};
    static inline PerWorld<RoutineHandle> deathEffect{}, nitroEffect{};
    static inline PerWorld<bool> deathEffectOn{false};
    EventToken sceneToken, stateToken;
    // The player car's crash, nitro and speed.
    EventToken crashToken, nitroToken, speedToken;
};

} // namespace wr
