#include "game/car/CarAudio.h"

#include <algorithm>

namespace wr {

namespace {

// Pitch of the engine at standstill; at top speed it is one more.
constexpr float EngineBasePitch = 0.8f;
// World units from the listener within which a car is heard at full volume (the chase camera is 6 to 8
// behind the player's car).
constexpr float VoiceFullVolumeDistance = 12;

// A car's voices sound from the car: the player's, just ahead of the chase camera, at full volume; a
// bot's from where it drives, fainter the farther it is.
AudioSource& addVoice(GameObject& object, bool loop, float volume) {
    AudioSource& source = object.AddComponent<AudioSource>();
    source.Loop = loop;
    source.Volume = volume;
    source.SpatialBlend = 1;
    source.MinDistance = VoiceFullVolumeDistance;
    return source;
}

} // namespace

void CarAudio::Awake() {
    GameObject& car = Object();
    engineSource = addVoice(car, true, EngineVolume).Self<AudioSource>();
    skidSource = addVoice(car, false, SkidVolume).Self<AudioSource>();
    crashSource = addVoice(car, false, CrashVolume).Self<AudioSource>();
    nitroSource = addVoice(car, true, NitroVolume).Self<AudioSource>();
}

void CarAudio::UpdateEngineSound(float speedNormalized) {
    AudioSource* engine = engineSource.Get();
    if (!engine)
        return;
    if (!engine->IsPlaying()) {
        engine->Clip = engineSound;
        engine->Play();
    }
    engine->Pitch = speedNormalized + EngineBasePitch;
}

void CarAudio::PlayCrashSound() {
    if (AudioSource* crash = crashSource.Get()) {
        crash->Clip = AudioRandom::Pick(crashSounds);
        crash->Play();
    }
}

void CarAudio::PlaySkidSound() {
    if (AudioSource* skid = skidSource.Get()) {
        skid->Clip = AudioRandom::Pick(skidSounds);
        skid->Play();
    }
}

void CarAudio::SetActiveNitro(bool active) {
    AudioSource* nitro = nitroSource.Get();
    if (!active) {
        if (nitro)
            nitro->Stop();
        nitroSwitchToLoopCor.Stop();
        return;
    }
    if (nitro) {
        nitro->Volume = NitroVolume;
        nitro->Clip = nitroStart;
        nitro->Play();
    }
    nitroSwitchToLoopCor.Stop();
    const double startLength = nitroStart ? nitroStart->Length : 0.0;
    nitroSwitchToLoopCor = StartRoutine(switchNitroToLoop(std::max(0.0, startLength - NitroLoopLead)));
}

Routine CarAudio::switchNitroToLoop(double wait) {
    co_await WaitForSeconds(wait);
    if (AudioSource* nitro = nitroSource.Get()) {
        nitro->Clip = nitroLoop;
        nitro->Play();
    }
    nitroSwitchToLoopCor = RoutineHandle();
}

} // namespace wr
