#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/PerWorld.h"
#include "engine/World.h"

namespace wr {

// ---- AudioClip ----

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int sampleRate, int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = std::max(1, sampleRate);
    clip->Channels = std::clamp(channels, 1, 2);
    clip->Samples = std::move(samples);
    clip->Length = float(double(clip->Samples.size()) / clip->Channels / clip->SampleRate);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = std::move(name);
    clip->Length = std::max(0.0f, seconds);
    return clip;
}

// ---- AudioSource ----

void AudioSource::Awake() {
    if (PlayOnAwake)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    Advance(Time::UnscaledDeltaTime());
}

void AudioSource::Play() {
    if (!Clip)
        return;
    playing = true;
    time = 0;
    ++serial;
}

void AudioSource::Stop() {
    playing = false;
    time = 0;
}

void AudioSource::Advance(double realSeconds) {
    if (!playing || !Clip || AudioListener::Paused())
        return;
    time += realSeconds * std::max(0.0f, Pitch);
    const double length = Clip->Length;
    if (length <= 0) {
        if (!Loop)
            Stop();
        return;
    }
    if (time >= length) {
        if (Loop)
            time = std::fmod(time, length);
        else
            Stop();
    }
}

// ---- AudioLowPassFilter ----

AudioLowPassFilter* AudioLowPassFilter::On(const GameObject& object) {
    std::vector<AudioLowPassFilter*> filters;
    object.GetComponents(filters);
    for (AudioLowPassFilter* f : filters)
        if (f->IsActiveAndEnabled())
            return f;
    return nullptr;
}

// ---- AudioListener ----

namespace {
PerWorld<float> listenerVolume{1.0f};
PerWorld<bool> listenerPaused{false};
} // namespace

float& AudioListener::Volume() {
    return listenerVolume.Get();
}

bool& AudioListener::Paused() {
    return listenerPaused.Get();
}

// ---- Synth ----

namespace Synth {

namespace {

constexpr int Rate = 22050;

int16_t toSample(float v) {
    return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Short fade-in and an exponential tail, so clips neither click nor end abruptly.
float envelope(float t, float seconds) {
    const float attack = std::min(0.01f, seconds * 0.1f);
    const float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    const float release = std::min(0.05f, seconds * 0.3f);
    const float r = release > 0 ? std::clamp((seconds - t) / release, 0.0f, 1.0f) : 1.0f;
    return a * r;
}

uint32_t noiseState = 0x12345678u;
float noise() {
    noiseState = noiseState * 1664525u + 1013904223u;
    return float(int32_t(noiseState)) / 2147483648.0f;
}

} // namespace

std::shared_ptr<AudioClip> Tone(std::string name, float seconds, float startHz, float endHz, float square,
                                float volume) {
    const int count = std::max(1, int(seconds * Rate));
    std::vector<int16_t> samples(static_cast<size_t>(count));
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / Rate;
        const float k = float(i) / float(count);
        const float hz = startHz + (endHz - startHz) * k;
        phase += glm::two_pi<double>() * hz / Rate;
        float v = float(std::sin(phase));
        if (square > 0)
            v += square * (float(std::sin(3 * phase)) / 3 + float(std::sin(5 * phase)) / 5);
        const float decay = std::exp(-3.0f * k);
        samples[size_t(i)] = toSample(v * volume * envelope(t, seconds) * decay);
    }
    return AudioClip::FromSamples(std::move(name), std::move(samples), Rate);
}

std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float brightness, float volume,
                                 bool decay) {
    const int count = std::max(1, int(seconds * Rate));
    std::vector<int16_t> samples(static_cast<size_t>(count));
    const float smoothing = 0.02f + 0.96f * std::clamp(brightness, 0.0f, 1.0f);
    float low = 0;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / Rate;
        low += (noise() - low) * smoothing;
        const float gain = decay ? std::exp(-4.0f * t / seconds) : 1.0f;
        samples[size_t(i)] = toSample(low * volume * gain * envelope(t, seconds) * (1.5f - brightness));
    }
    return AudioClip::FromSamples(std::move(name), std::move(samples), Rate);
}

std::shared_ptr<AudioClip> Hum(std::string name, float seconds, float baseHz, float volume) {
    // A whole number of periods of the base makes the loop seamless.
    const int periods = std::max(1, int(std::lround(seconds * baseHz)));
    const int count = int(std::lround(double(periods) * Rate / baseHz));
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double phase = glm::two_pi<double>() * double(i) * periods / count;
        float v = 0.6f * float(std::sin(phase)) + 0.3f * float(std::sin(2 * phase)) +
                  0.15f * float(std::sin(4 * phase)) + 0.1f * float(std::sin(6 * phase + 0.5));
        samples[size_t(i)] = toSample(v * volume);
    }
    return AudioClip::FromSamples(std::move(name), std::move(samples), Rate);
}

} // namespace Synth

} // namespace wr
