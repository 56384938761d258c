#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    // A clip from the bytes of a RIFF WAVE file holding 16-bit PCM, mono or stereo. Null with `error`
    // saying what is wrong when the bytes are not such a file.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::string_view bytes, std::string& error);
    // The clip as a RIFF WAVE file of 16-bit PCM.
    std::string ToWav() const;
};

// Which of the listener's volumes a source plays at: the music's or the other sounds'.
enum class AudioGroup { Sound, Music };

// Plays a clip. Playback time advances in real (unscaled) time multiplied by the pitch; a source that
// does not loop stops by itself at the clip's end. Deactivating the object stops it.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> Clip;
    float Volume = 1; // 0..1
    // Scaled further by the listener's volume of this group.
    AudioGroup Group = AudioGroup::Sound;
    float Pitch = 1; // playback rate; 1 normal
    bool Loop = false;
    bool Mute = false;
    bool PlayOnAwake = false;
    // 0 plays the sound as it is, the same wherever its object stands; 1 places it at its object, heard
    // from the main camera: from that side, and fainter beyond MinDistance (half as loud at twice it).
    // There is no blend between the two: from 0.5 up the sound is placed. Only single-channel clips can
    // be placed; a stereo clip plays as it is.
    float SpatialBlend = 0;
    // World units within which a placed sound plays at its full volume; usually 10.
    float MinDistance = 10;

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    // Starts the clip from its beginning (restarts a playing one). Without a clip it stops.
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

// Muffles the sources on its object: frequencies above the cutoff are attenuated. The device blends
// from the open sound at OpenCutoff to a copy of it low-passed at MuffledCutoff (and below), evenly in
// octaves between the two.
class AudioLowPassFilter : public Component {
public:
    static constexpr float MuffledCutoff = 700, OpenCutoff = 22000;
    // Hz; 22000 leaves the sound open, 700 muffles it fully. Usually 10..22000.
    float CutoffFrequency = 5000;
    // The first active filter on the object, or null; the device reads it for each source.
    static AudioLowPassFilter* On(const GameObject& object);
};

// The listener: master volume, the volume of each group of sources (0..1, both 1 unless set) and
// whether all sound is paused (the application lost focus).
class AudioListener {
public:
    static float& Volume();
    static float& GroupVolume(AudioGroup group);
    static bool& Paused();
};

// Random numbers for variations of sound (which clip of a set, a click's pitch): a stream apart from the
// game's Random, so that what plays never changes a run. Starts afresh in every engine world.
class AudioRandom {
public:
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // A uniformly chosen clip of the set, or null when it is empty.
    static std::shared_ptr<const AudioClip> Pick(const std::vector<std::shared_ptr<const AudioClip>>& clips);
};

} // namespace wr
