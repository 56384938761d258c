/*
 * Builds short mono clips from arithmetic alone, so the same arguments give the same samples.
 * Tone, Noise and Hum each fill a float buffer around full scale 1 and hand it to FromFloats,
 * which limits the peak and converts to 16 bits. Mix takes finished clips, sums them as floats and
 * goes through FromFloats again, so a mix is limited as a whole. No state is kept between calls.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace wr::Synth {

namespace {

// Short fade-in and an exponential tail, so clips neither click nor end abruptly.
float envelope(float t, float seconds) {
    // The fades shrink with short clips so they never overlap: a 0.05 s click gets 5 ms in and 15
    // ms out, not 10 and 50.
    const float attack = std::min(0.01f, seconds * 0.1f);
    const float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    const float release = std::min(0.05f, seconds * 0.3f);
    const float r = release > 0 ? std::clamp((seconds - t) / release, 0.0f, 1.0f) : 1.0f;
    return a * r;
}

float noise(uint32_t& state) {
    // Unsigned overflow wraps, which the generator relies on. Read as signed and divided by 2^31,
    // the state gives values from -1 to 1.
    state = state * 1664525u + 1013904223u;
    return float(int32_t(state)) / 2147483648.0f;
}

} // namespace

std::shared_ptr<AudioClip> FromFloats(std::string name, const std::vector<float>& samples) {
    constexpr float ceiling = 0.95f;
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::abs(v));
    // Only loud clips are scaled: a peak of 1.9 halves every sample, while a peak of 0.5 stays as
    // it is.
    const float scale = 32767.0f * (peak > ceiling ? ceiling / peak : 1.0f);
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = int16_t(std::lround(samples[i] * scale));
    return AudioClip::FromSamples(std::move(name), std::move(out), Rate);
}

std::shared_ptr<AudioClip> Tone(std::string name, float seconds, float startHz, float endHz, float square,
                                float volume) {
    const int count = std::max(1, int(seconds * Rate));
    std::vector<float> samples(static_cast<size_t>(count));
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / Rate;
        const float k = float(i) / float(count);
        const float hz = startHz + (endHz - startHz) * k;
        // Phase is summed step by step because the frequency changes; computing it as hz * t would
        // make the sweep overshoot endHz.
        phase += glm::two_pi<double>() * hz / Rate;
        float v = float(std::sin(phase));
        if (square > 0)
            v += square * (float(std::sin(3 * phase)) / 3 + float(std::sin(5 * phase)) / 5);
        const float decay = std::exp(-3.0f * k);
        samples[size_t(i)] = v * volume * envelope(t, seconds) * decay;
    }
    return FromFloats(std::move(name), samples);
}

std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float brightness, float volume, bool decay,
                                 uint32_t seed) {
    const int count = std::max(1, int(seconds * Rate));
    std::vector<float> samples(static_cast<size_t>(count));
    // Share of the gap to the new noise value closed per sample, 0.02 to 0.98: a small share keeps
    // only the lows.
    const float smoothing = 0.02f + 0.96f * std::clamp(brightness, 0.0f, 1.0f);
    float low = 0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / Rate;
        low += (noise(seed) - low) * smoothing;
        const float gain = decay ? std::exp(-4.0f * t / seconds) : 1.0f;
        samples[size_t(i)] = low * volume * gain * envelope(t, seconds) * (1.5f - brightness);
    }
    return FromFloats(std::move(name), samples);
}

std::shared_ptr<AudioClip> Hum(std::string name, float seconds, float baseHz, float volume, int harmonics) {
    // A whole number of periods of the base makes the loop seamless.
    const int periods = std::max(1, int(std::lround(seconds * baseHz)));
    const int count = int(std::lround(double(periods) * Rate / baseHz));
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Phase comes from periods / count, not baseHz, so rounding count cannot open a gap at the
        // loop point.
        const double phase = glm::two_pi<double>() * double(i) * periods / count;
        float v = 0;
        // The h * h offset staggers the harmonics, so their peaks do not pile up at one instant.
        for (int h = 1; h <= harmonics; ++h)
            v += 0.45f * std::pow(float(h), -0.75f) * float(std::sin(h * phase + 0.7 * h * h));
        samples[size_t(i)] = v * volume;
    }
    return FromFloats(std::move(name), samples);
}

std::shared_ptr<AudioClip> Mix(std::string name,
                               std::initializer_list<std::tuple<const AudioClip*, float, float>> parts) {
    size_t length = 0;
    for (auto& [clip, gain, delay] : parts)
        length = std::max(length, clip->Samples.size() + size_t(delay * Rate));
    std::vector<float> sum(length, 0.0f);
    for (auto& [clip, gain, delay] : parts) {
        const size_t offset = size_t(delay * Rate);
        for (size_t i = 0; i < clip->Samples.size(); ++i)
            sum[offset + i] += float(clip->Samples[i]) * gain;
    }
    // Clip samples are 16-bit values; FromFloats expects full scale 1.
    for (float& v : sum)
        v /= 32767.0f;
    return FromFloats(std::move(name), sum);
}

} // namespace wr::Synth
