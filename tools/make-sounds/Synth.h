#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Audio.h"

namespace wr::Synth {

// Sample rate of every synthesized clip, Hz.
constexpr int Rate = 22050;

// A clip of the given samples (full scale 1), scaled down as a whole when its peak would pass 0.95 of
// full scale: no synthesized sound is ever clipped.
std::shared_ptr<AudioClip> FromFloats(std::string name, const std::vector<float>& samples);

// A tone sweeping from `startHz` to `endHz` with an attack/decay envelope; `square` mixes in odd
// harmonics (0 pure sine .. 1 square-ish).
std::shared_ptr<AudioClip> Tone(std::string name, float seconds, float startHz, float endHz, float square = 0,
                                float volume = 0.6f);
// Filtered noise with a decay: `brightness` 0 (rumble) .. 1 (hiss). One seed always gives the same noise.
std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float brightness, float volume = 0.6f,
                                 bool decay = true, uint32_t seed = 0x12345678u);
// A seamless loop of a buzzing engine hum at `baseHz`: its harmonics up to `harmonics` times the base,
// falling off slowly, so that a small speaker, which cannot play the base, still gives its pitch.
std::shared_ptr<AudioClip> Hum(std::string name, float seconds, float baseHz, float volume = 0.5f,
                               int harmonics = 24);
// Sums clips sample by sample (the shorter ones padded with silence), each as (clip, gain, delay in
// seconds).
std::shared_ptr<AudioClip> Mix(std::string name,
                               std::initializer_list<std::tuple<const AudioClip*, float, float>> parts);

} // namespace wr::Synth
