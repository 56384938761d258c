#pragma once

#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace wr {

// The car's sounds, on the root of every car (player and bots): a looping engine whose pitch follows the
// speed, a crash voice, a skid voice and a nitro voice that plays the ignition clip and then its loop.
// The car's controller drives it. A clip left empty (missing from the resources) stays silent.
class CarAudio : public Component {
public:
    // --- Template content, set by the car's template ---

    std::shared_ptr<const AudioClip> engineSound;
    // Nitro ignition, and the loop that follows it 0.3 s before the ignition ends.
    std::shared_ptr<const AudioClip> nitroStart, nitroLoop;
    // Variants, one chosen at random for each sound.
    std::vector<std::shared_ptr<const AudioClip>> crashSounds;
    std::vector<std::shared_ptr<const AudioClip>> skidSounds;
    // Volumes of the engine, skid and crash voices, 0..1 (the nitro voice plays at 0.7).
    float EngineVolume = 1, SkidVolume = 1, CrashVolume = 1;

    // Volume of the nitro voice.
    static constexpr float NitroVolume = 0.7f;
    // Seconds before the ignition clip's end at which the nitro loop takes over.
    static constexpr double NitroLoopLead = 0.3;

    // Makes the four voices on the car's object: engine (looping), skid, crash, nitro (looping).
    void Awake() override;

    // Every frame of a driving car: starts the engine loop when it is not playing, and sets its pitch to
    // speedNormalized + 0.8 (0.8 standing, 1.8 at top speed, more with nitro).
    void UpdateEngineSound(float speedNormalized);
    // A random crash clip; a new crash cuts off the one before.
    void PlayCrashSound();
    // A random skid clip.
    void PlaySkidSound();
    // On: the ignition clip from its start at volume 0.7, then the loop; a second call restarts the
    // ignition and its wait. Off: the nitro voice stops and the loop never begins.
    void SetActiveNitro(bool active);

    AudioSource* EngineSource() const { return engineSource.Get(); }
    AudioSource* SkidSource() const { return skidSource.Get(); }
    AudioSource* CrashSource() const { return crashSource.Get(); }
    AudioSource* NitroSource() const { return nitroSource.Get(); }

private:
    Routine switchNitroToLoop(double wait);

    Ref<AudioSource> engineSource, skidSource, crashSource, nitroSource;
    RoutineHandle nitroSwitchToLoopCor;
};

} // namespace wr
