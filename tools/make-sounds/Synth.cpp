/*
 * Computes clips sample by sample from sines and seeded noise, at one fixed rate. Tone and Noise
 * shape their signal with the shared envelope, while Hum leaves it out because a fade would break
 * its loop. These three work in the range -1 to 1 and convert through toSample; Mix takes finished
 * clips and adds them in 16-bit units. No state outlives a call, so equal arguments give equal
 * samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace wr::Synth {

namespace {

int16_t toSample(float v) {
    // Clamping first makes a signal that is too loud flatten at plus or minus 32767 instead of
    // wrapping round to the opposite sign.
    return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Short fade-in and an exponential tail, so clips neither click nor end abruptly.
float envelope(float t, float seconds) {
    // Short clips get shorter ramps: at 0.05 s the rise is 5 ms and the fall 15 ms, at 1 s they
    // are 10 and 50 ms. The tests for zero avoid a division by zero.
    const float attack = std::min(0.01f, seconds * 0.1f);
    const float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    const float release = std::min(0.05f, seconds * 0.3f);
    const float r = release > 0 ? std::clamp((seconds - t) / release, 0.0f, 1.0f) : 1.0f;
    return a * r;
}

float noise(uint32_t& state) {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. Read as signed and
    // divided by 2^31, the state becomes a value from -1 to 1.
    state = state * 1664525u + 1013904223u;
    return float(int32_t(state)) / 2147483648.0f;
}

} // namespace

std::shared_ptr<AudioClip> Tone(std::string name, float seconds, float startHz, float endHz, float square,
                                float volume) {
    // At least one sample, even for a length of zero.
    const int count = std::max(1, int(seconds * Rate));
    std::vector<int16_t> samples(static_cast<size_t>(count));
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / Rate;
        const float k = float(i) / float(count);
        const float hz = startHz + (endHz - startHz) * k;
        // The phase is accumulated because the frequency changes: sin(2 * pi * hz * t) with a
        // moving hz would sweep too far. Halfway from 180 to 520 Hz the step matches 350 Hz.
        phase += glm::two_pi<double>() * hz / Rate;
        float v = float(std::sin(phase));
        // The third and fifth harmonics at 1/3 and 1/5 strength are the next terms of a square
        // wave's series.
        if (square > 0)
            v += square * (float(std::sin(3 * phase)) / 3 + float(std::sin(5 * phase)) / 5);
        // This follows the position in the clip, not the time, so a tone of any length falls to
        // e^-3, about 5 percent.
        const float decay = std::exp(-3.0f * k);
        samples[size_t(i)] = toSample(v * volume * envelope(t, seconds) * decay);
    }
    return AudioClip::FromSamples(std::move(name), std::move(samples), Rate);
}

std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float brightness, float volume, bool decay,
                                 uint32_t seed) {
    const int count = std::max(1, int(seconds * Rate));
    std::vector<int16_t> samples(static_cast<size_t>(count));
    // The share of each new random value that gets through: 0.02 smooths heavily into a rumble,
    // 0.98 passes nearly everything.
    const float smoothing = 0.02f + 0.96f * std::clamp(brightness, 0.0f, 1.0f);
    float low = 0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / Rate;
        low += (noise(seed) - low) * smoothing;
        const float gain = decay ? std::exp(-4.0f * t / seconds) : 1.0f;
        // Smoothing also makes noise quieter, so dull noise is raised and bright noise lowered:
        // brightness 0.15 gives 1.35, and 0.9 gives 0.6.
        samples[size_t(i)] = toSample(low * volume * gain * envelope(t, seconds) * (1.5f - brightness));
    }
    return AudioClip::FromSamples(std::move(name), std::move(samples), Rate);
}

std::shared_ptr<AudioClip> Hum(std::string name, float seconds, float baseHz, float volume) {
    // A whole number of periods of the base makes the loop seamless.
    const int periods = std::max(1, int(std::lround(seconds * baseHz)));
    // The length follows from the whole periods, not from seconds: 0.5 s at 55 Hz is 27.5 periods,
    // rounded to 28, which take 11225 samples.
    const int count = int(std::lround(double(periods) * Rate / baseHz));
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Dividing by count spreads the periods exactly over the rounded length, so rounding
        // shifts the pitch slightly and leaves the seam intact.
        const double phase = glm::two_pi<double>() * double(i) * periods / count;
        // Whole multiples of the base also complete whole cycles in the loop; a fraction such as
        // 1.5 could break the seam.
        float v = 0.6f * float(std::sin(phase)) + 0.3f * float(std::sin(2 * phase)) +
                  0.15f * float(std::sin(4 * phase)) + 0.1f * float(std::sin(6 * phase + 0.5));
        samples[size_t(i)] = toSample(v * volume);
    }
    return AudioClip::FromSamples(std::move(name), std::move(samples), Rate);
}

std::shared_ptr<AudioClip> Mix(std::string name,
                               std::initializer_list<std::tuple<const AudioClip*, float, float>> parts) {
    // The length is the latest end of a part, delay included, so the index offset + i below stays
    // inside the sum.
    size_t length = 0;
    for (auto& [clip, gain, delay] : parts)
        length = std::max(length, clip->Samples.size() + size_t(delay * Rate));
    std::vector<float> sum(length, 0.0f);
    for (auto& [clip, gain, delay] : parts) {
        const size_t offset = size_t(delay * Rate);
        for (size_t i = 0; i < clip->Samples.size(); ++i)
            sum[offset + i] += float(clip->Samples[i]) * gain;
    }
    std::vector<int16_t> samples(sum.size());
    // The sum is kept in float so that overlapping clips may pass the 16-bit range; they are
    // limited once, after all parts are added.
    for (size_t i = 0; i < sum.size(); ++i)
        samples[i] = int16_t(std::clamp(sum[i], -32767.0f, 32767.0f));
    return AudioClip::FromSamples(std::move(name), std::move(samples), Rate);
}

} // namespace wr::Synth
