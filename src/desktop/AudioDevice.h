#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wr::desktop {

// Plays the running world's audio sources through OpenAL Soft: one voice per source (clip, volume,
// pitch, loop, play / stop) with an EFX low-pass filter when the source's object has one; placed sources
// (SpatialBlend) sound from where their object is, heard from the main camera. Where there
// is no sound device it opens the loopback device and renders and discards the samples of each frame,
// so everything runs the same, silently.
class AudioDevice {
public:
    // Sample rate of the loopback device's stereo 16-bit mix, Hz.
    static constexpr int LoopbackRate = 44100;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default device, else the loopback device. False (and silent from then on) when neither
    // can be had; `note` says which was opened or why none was.
    bool Open(std::string& note);
    // Mirrors every source onto its voice; `realSeconds` is the frame's length (loopback rendering).
    void Update(double realSeconds);
    bool IsLoopback() const;
    // Voices in use (tests, diagnostics).
    int VoiceCount() const;
    // Peak absolute sample rendered by the loopback device in the last Update (0 when not loopback).
    int LoopbackPeak() const;
    // The mix the loopback device rendered in the last Update: interleaved left and right samples at
    // LoopbackRate, as long as that frame (empty when not loopback). Valid until the next Update.
    const std::vector<int16_t>& LoopbackSamples() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace wr::desktop
