#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace wr {

// The audio model: data and playback state only. Headless, a source "plays" for its clip's length;
// the desktop front end mirrors every source onto a sound device voice.

// A sound: mono or interleaved stereo 16-bit samples. A clip without samples still has a length
// (a stand-in that plays silently).
struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    int Channels = 1;
    std::vector<int16_t> Samples;
    // Seconds; set from the samples by the factories below.
    float Length = 0;

    // A clip over the given samples (Length from their count).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int sampleRate = 44100, int channels = 1);
    // A silent stand-in of `seconds` length.
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds);
};

// Plays a clip. Playback time advances in real (unscaled) time multiplied by the pitch; a source that
// does not loop stops by itself at the clip's end. Deactivating the object stops it.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> Clip;
    float Volume = 1; // 0..1
    float Pitch = 1;  // playback rate; 1 normal
    bool Loop = false;
    bool Mute = false;
    bool PlayOnAwake = false;

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    // Starts the clip from its beginning (restarts a playing one). Nothing without a clip.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    // Seconds into the clip.
    double Time() const { return time; }
    // Bumped by every Play: the device restarts its voice when it changes.
    uint64_t PlaySerial() const { return serial; }
    // Advances playback by `realSeconds` (Update calls it with the frame's unscaled time).
    void Advance(double realSeconds);

private:
    bool playing = false;
    double time = 0;
    uint64_t serial = 0;
};

// Muffles the sources on its object: frequencies above the cutoff are attenuated.
class AudioLowPassFilter : public Component {
public:
    // Hz; 22000 leaves the sound open, 2000 muffles it. Usually 10..22000.
    float CutoffFrequency = 5000;
    // The first active filter on the object, or null; the device reads it for each source.
    static AudioLowPassFilter* On(const GameObject& object);
};

// The listener: master volume and whether all sound is paused (the application lost focus).
class AudioListener {
public:
    static float& Volume();
    static bool& Paused();
};

// Simple synthesized sounds for clips made in code.
namespace Synth {
// A tone sweeping from `startHz` to `endHz` with an attack/decay envelope; `square` mixes in odd
// harmonics (0 pure sine .. 1 square-ish).
std::shared_ptr<AudioClip> Tone(std::string name, float seconds, float startHz, float endHz, float square = 0,
                                float volume = 0.6f);
// Filtered noise with a decay: `brightness` 0 (rumble) .. 1 (hiss).
std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float brightness, float volume = 0.6f,
                                 bool decay = true);
// A seamless loop of a low engine hum at `baseHz`.
std::shared_ptr<AudioClip> Hum(std::string name, float seconds, float baseHz, float volume = 0.5f);
} // namespace Synth

} // namespace wr
