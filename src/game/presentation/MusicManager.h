#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace wr {

// The background music: once the game scene has loaded it plays one of its tracks, chosen at random, and
// fades it up to half volume. Lives on an object that survives scene loads, made before the game scene
// loads; the game scene loads once, so the music starts once and plays on across runs. A low-pass filter
// on its object muffles it while the game shows its death effect.
class MusicManager : public Component {
public:
    // The live component, set when it is created.
    static inline PerWorld<Ref<MusicManager>> Instance{};

    // The music's cutoff while muffled and while open, Hz.
    static constexpr float MuffledCutoff = AudioLowPassFilter::MuffledCutoff,
                           OpenCutoff = AudioLowPassFilter::OpenCutoff;
    // The fade-up ends at this volume, rising by FadeUpRate per second of frame time.
    static constexpr float FadeUpVolume = 0.5f, FadeUpRate = 0.3f;

    // --- Content, set by the object's builder ---

    // Tracks to choose from; empty plays whatever clip the source holds.
    std::vector<std::shared_ptr<const AudioClip>> clips;
    // Plays the music; its starting volume and looping are content.
    Ref<AudioSource> source;

    // Muffles the music (MuffledCutoff) or opens it again (OpenCutoff), at once; nothing without a live
    // component or without a low-pass filter on its object.
    static void SetMuffled(bool muffled);

    void Awake() override;
    void OnDestroy() override;

private:
    void onSceneLoaded(const std::string& scene);
    Routine fadeUp();

    EventToken sceneLoaded;
};

} // namespace wr
