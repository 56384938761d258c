/*
 * Starts one random track when the scene named "Game" has loaded and raises its volume frame by
 * frame in a routine. Awake keeps the object across scene loads and subscribes to them, which
 * leads to the clip choice, the play call and the fade. SetMuffled stands apart from that path: it
 * reaches the component through Instance and changes just the filter's cutoff.
 */
#include "game/presentation/MusicManager.h"

#include "engine/Scene.h"
#include "engine/World.h"

namespace wr {

namespace {
// The scene after whose load the music starts.
constexpr const char* MusicScene = "Game";
} // namespace

void MusicManager::Awake() {
    World& world = World::Current();
    world.DontDestroyOnLoad(GetTransform().Root().Object());
    Instance = Self<MusicManager>();
    sceneLoaded =
        world.Scenes().SceneLoaded.Subscribe([this](const std::string& scene) { onSceneLoaded(scene); });
}

void MusicManager::OnDestroy() {
    sceneLoaded.Reset();
    if (Instance->Get() == this)
        Instance = Ref<MusicManager>();
}

void MusicManager::SetMuffled(bool muffled) {
    MusicManager* self = Instance->Get();
    if (!self)
        return;
    if (AudioLowPassFilter* filter = AudioLowPassFilter::On(self->Object()))
        filter->CutoffFrequency = muffled ? MuffledCutoff : OpenCutoff;
}

void MusicManager::onSceneLoaded(const std::string& scene) {
    AudioSource* music = source.Get();
    if (scene != MusicScene || !music || music->IsPlaying())
        return;
    if (!clips.empty())
        music->Clip = AudioRandom::Pick(clips);
    music->Play();
    StartRoutine(fadeUp());
}

Routine MusicManager::fadeUp() {
    while (AudioSource* music = source.Get()) {
        if (music->Volume >= FadeUpVolume)
            break;
        // At 60 frames per second a step adds 0.3 / 60 = 0.005, so a fade from 0 to 0.5 takes
        // about 100 frames, or 1.7 s.
        music->Volume += Time::DeltaTime() * FadeUpRate;
        co_await NextFrame();
    }
}

} // namespace wr
