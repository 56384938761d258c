/*
 * Applies the stored quality level and frame rate to the engine, and drives the post-processing
 * profile on the main camera's volume from game events. A level change or a scene load chooses the
 * profile and clears its saturation and aberration effects. Crashes and nitro then blend that same
 * profile through one replaceable routine each, while speed writes to it directly. The effect
 * routines run on the current Instance, and they look the profile up through the remembered
 * volume.
 */
#include "game/presentation/QualityManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/presentation/MaterialsContainer.h"
#include "game/presentation/MusicManager.h"
#include "game/presentation/PostProcessProfileAsset.h"
#include "game/state/GameManager.h"

namespace wr {

namespace {

// The picture's post-processing: the volume on the scene's main camera, or null.
PostProcessVolume* sceneVolume() {
    Camera* camera = Camera::Main();
    return camera ? camera->Object().GetComponent<PostProcessVolume>() : nullptr;
}

} // namespace

int QualityManager::QualityLevel() {
    return Settings::GetInt(QualityLevelKey, DefaultQualityLevel);
}

void QualityManager::SetQualityLevel(int level) {
    Settings::SetInt(QualityLevelKey, level);
}

bool QualityManager::FPS60() {
    // A stored value other than 1 reads as off, which means 30 frames per second.
    return Settings::GetInt(FPS60Key, 0) == 1;
}

void QualityManager::SetFPS60(bool value) {
    Application::SetTargetFrameRate(value ? 60 : 30);
    Settings::SetInt(FPS60Key, value ? 1 : 0);
}

void QualityManager::Awake() {
    Instance = Self<QualityManager>();
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
    sceneToken =
        World::Current().Scenes().SceneLoaded.Subscribe([this](const std::string&) { onSceneLoaded(); });
    // Made in a scene that already has its post-processing (a test, a single-scene start).
    if (PostProcessVolume* volume = sceneVolume())
        behaviour = volume->Self<PostProcessVolume>();
    // Runs after the volume lookup because chooseProfile does nothing without a volume. It also
    // writes the clamped level back, so an out-of-range stored value is corrected at start.
    updateQualityLevel(QualityLevel());
    Application::SetTargetFrameRate(FPS60() ? 60 : 30);
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onChangeGameState(s); });
    // Only the Effect step starts the death effect. The Instance check in this and the next two
    // handlers keeps a second live manager from applying the same event again.
    crashToken = TubeCarController::OnCrashed.Subscribe([this](TubeCarController::CrashStep step) {
        if (step == TubeCarController::CrashStep::Effect && Instance->Get() == this)
            updateDeathEffect(true);
    });
    nitroToken = TubeCarController::OnNitro.Subscribe([this](bool active) {
        if (Instance->Get() == this)
            updateNitroEffect(active);
    });
    speedToken = TubeCarController::OnSpeedShare.Subscribe([this](float share) {
        if (Instance->Get() == this)
            updateSpeedEffect(share);
    });
}

void QualityManager::updateQualityLevel(int level) {
    const int highest = int(Application::QualityPresets().size()) - 1;
    // With three presets the range is 0..2, so 5 becomes 2 and -1 becomes 0. At least one preset
    // must exist, since std::clamp needs an upper bound that is not below the lower one.
    const int applied = std::clamp(level, 0, highest);
    if (applied != level)
        Log::Warning("Quality level " + std::to_string(level) + " is outside 0.." + std::to_string(highest) +
                     "; level " + std::to_string(applied) + " is used");
    SetQualityLevel(applied);
    // Must come before chooseProfile, which reads the level back from Application. The reset
    // follows the choice so that it clears the newly chosen profile.
    Application::SetQualityLevel(applied);
    chooseProfile();
    resetProfileToDefault();
    MaterialsContainer::SetQualityLevel(applied);
}

// The digits may stand anywhere in the name, and the last match wins: level 1 fits both
// "Profile-1" and "Profile-10" and takes whichever comes later in the list. Without a match the
// result is null, and chooseProfile keeps the volume's present profile.
std::shared_ptr<PostProcessProfile>
QualityManager::ProfileFor(const std::vector<std::shared_ptr<PostProcessProfile>>& candidates, int level) {
    const std::string digits = std::to_string(level);
    std::shared_ptr<PostProcessProfile> chosen;
    for (const auto& profile : candidates)
        if (profile && profile->Name.find(digits) != std::string::npos)
            chosen = profile;
    return chosen;
}

const std::vector<std::shared_ptr<PostProcessProfile>>& QualityManager::loadedProfiles() {
    // The flag marks the load as done, not the list's contents, so an empty folder is read and
    // warned about once rather than at every call.
    if (!profilesLoaded.Get()) {
        profilesLoaded = true;
        profiles = LoadPostProcessProfiles();
        if (profiles->empty())
            Log::Warning(std::string("No post-processing profiles in the resource folder ") +
                         PostProcessingFolder);
    }
    return profiles.Get();
}

void QualityManager::chooseProfile() {
    PostProcessVolume* volume = behaviour->Get();
    if (!volume)
        return;
    if (auto profile = ProfileFor(loadedProfiles(), Application::QualityLevel()))
        volume->Profile = std::move(profile);
}

PostProcessProfile* QualityManager::ActiveProfile() {
    PostProcessVolume* volume = behaviour->Get();
    return volume ? volume->Profile.get() : nullptr;
}

// The volume shares the loaded profile object, so values written by an earlier crash or by speed
// would still show when it is chosen again. Temperature and contrast are left to the nitro blend.
void QualityManager::resetProfileToDefault() {
    if (PostProcessProfile* profile = ActiveProfile()) {
        profile->ColorGrading.Saturation = 1;
        profile->ChromaticAberration.Intensity = 0;
    }
}

void QualityManager::onSceneLoaded() {
    PostProcessVolume* volume = sceneVolume();
    // Overwritten even when the new scene has no volume, so the effects then find none instead of
    // the previous scene's.
    behaviour = volume ? volume->Self<PostProcessVolume>() : Ref<PostProcessVolume>();
    chooseProfile();
    resetProfileToDefault();
}

void QualityManager::onChangeGameState(GameState state) {
    if (state != GameState::Menu)
        return;
    updateSpeedEffect(0);
    updateNitroEffect(false);
}

void QualityManager::updateSpeedEffect(float speedNormalized) {
    if (PostProcessProfile* profile = ActiveProfile())
        profile->ChromaticAberration.Intensity = speedNormalized;
}

// Stopping the old routine first keeps two blends from writing the same fields in turn. Without a
// live Instance nothing is replaced.
void QualityManager::replaceRoutine(RoutineHandle& running, Routine routine) {
    QualityManager* self = Instance->Get();
    if (!self)
        return;
    self->StopRoutine(running);
    running = self->StartRoutine(std::move(routine));
}

void QualityManager::updateNitroEffect(bool active) {
    replaceRoutine(nitroEffect.Get(), nitroRoutine(active));
}

void QualityManager::updateDeathEffect(bool dead) {
    deathEffectOn = dead;
    MusicManager::SetMuffled(dead);
    replaceRoutine(deathEffect.Get(), deathRoutine(dead));
}

Routine QualityManager::nitroRoutine(bool active) {
    const PostProcessProfile* start = ActiveProfile();
    if (!start)
        co_return;
    const float toTemperature = active ? NitroTemperature : NormalTemperature;
    const float toContrast = active ? NitroContrast : NormalContrast;
    // Blending starts from the present values, so switching nitro off halfway through the blend
    // causes no jump in colour.
    const float fromTemperature = start->ColorGrading.Temperature;
    const float fromContrast = start->ColorGrading.Contrast;
    // The profile is looked up again at every step: a level change or a scene load may replace it, and
    // the death effect works on the same one.
    for (float l = 0; l < 1; l += Time::DeltaTime() / NitroBlendSeconds) {
        if (PostProcessProfile* profile = ActiveProfile()) {
            profile->ColorGrading.Temperature = std::lerp(fromTemperature, toTemperature, l);
            profile->ColorGrading.Contrast = std::lerp(fromContrast, toContrast, l);
        }
        co_await NextFrame{};
    }
    // The loop ends without writing its last step: advancing by 0.4 a frame, it writes at 0, 0.4
    // and 0.8 and then stops. The exact end values are therefore set here.
    if (PostProcessProfile* profile = ActiveProfile()) {
        profile->ColorGrading.Temperature = toTemperature;
        profile->ColorGrading.Contrast = toContrast;
    }
}

Routine QualityManager::deathRoutine(bool dead) {
    const PostProcessProfile* start = ActiveProfile();
    if (!start)
        co_return;
    float value = start->ColorGrading.Saturation;
    const float target = dead ? 0.0f : 1.0f;
    // The exact comparison works because the clamp and the snap below both land on the target. A
    // fade from 1 to 0 in steps of 0.025 takes 40 passes, one from 0.5 takes 20, and a profile
    // already at the target ends at once.
    while (value != target) {
        value = std::clamp(value + (dead ? -DeathSaturationStep : DeathSaturationStep), 0.0f, 1.0f);
        // Steps of 0.025 do not add up exactly in binary: the last one lands on the target.
        if (std::abs(value - target) < DeathSaturationStep * 0.01f)
            value = target;
        if (PostProcessProfile* profile = ActiveProfile())
            profile->ColorGrading.Saturation = value;
        // The wait is in real time, so the fade does not depend on the speed of game time.
        co_await WaitForSecondsRealtime(DeathStepSeconds);
    }
}

} // namespace wr
