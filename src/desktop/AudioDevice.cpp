#include "desktop/AudioDevice.h"

#include "desktop/OpenAl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/World.h"

namespace wr::desktop {

namespace {

struct Voice {
    Ref<AudioSource> Owner;
    ALuint Source = 0;
    ALuint Filter = 0;
    // Plays the muffled copy of the clip beside Source while the object has a low-pass filter.
    ALuint Muffled = 0;
    uint64_t Serial = 0;
    const AudioClip* Clip = nullptr;
    bool Seen = false;
};

// Samples uploaded once and shared by every voice that plays the clip. The weak pointer lets the
// clip be freed while its buffer is cached.
struct Buffer {
    std::weak_ptr<const AudioClip> Clip;
    ALuint Id = 0;
};

// A point or direction of the engine's left-handed world (+x right, +y up, +z ahead) in OpenAL's
// right-handed one: z mirrored, so that the listener's right stays its right.
glm::vec3 toAl(const glm::vec3& v) {
    return {v.x, v.y, -v.z};
}

// Placed sounds are at full volume up to their MinDistance and fall off as MinDistance / distance beyond
// it, down to a floor past this distance.
constexpr float FarthestHeard = 400;

// The high-frequency gain (at the 5 kHz reference of EFX) of a one-pole low-pass at `cutoff` Hz.
float gainHighFor(float cutoff) {
    // A cutoff of 5000 Hz gives 1 / sqrt(2), about 0.71, and 1000 Hz gives 1 / sqrt(26), about
    // 0.20. The lower clamp also keeps the division away from zero.
    const float fc = std::clamp(cutoff, 10.0f, 22000.0f);
    return std::clamp(1.0f / std::sqrt(1.0f + (5000.0f / fc) * (5000.0f / fc)), 0.0f, 1.0f);
}

// The clip low-passed at the filter's fully muffled cutoff: a second-order Butterworth run forwards and
// then backwards over each channel, so that the copy keeps the phase of the open clip and the two can be
// blended sample by sample.
std::vector<int16_t> muffledSamples(const AudioClip& clip) {
    const double w = std::tan(3.14159265358979 * AudioLowPassFilter::MuffledCutoff / clip.SampleRate);
    const double q = std::sqrt(0.5), norm = 1 / (1 + w / q + w * w);
    const double b0 = w * w * norm, b1 = 2 * b0, a1 = 2 * (w * w - 1) * norm, a2 = (1 - w / q + w * w) * norm;
    const size_t channels = size_t(std::max(1, clip.Channels)), frames = clip.Samples.size() / channels;
    std::vector<int16_t> out(clip.Samples.size());
    std::vector<double> x(frames);
    for (size_t c = 0; c < channels; ++c) {
        for (size_t i = 0; i < frames; ++i)
            x[i] = clip.Samples[i * channels + c];
        for (int pass = 0; pass < 2; ++pass) {
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (double& v : x) {
                const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = v, y2 = y1, y1 = y;
                v = y;
            }
            std::reverse(x.begin(), x.end());
        }
        for (size_t i = 0; i < frames; ++i)
            out[i * channels + c] = int16_t(std::clamp(std::lround(x[i]), -32767L, 32767L));
    }
    return out;
}

// How much of the muffled copy a source at `cutoff` Hz plays (the open clip plays the rest): none at the
// open cutoff, all at the muffled one, evenly in octaves between.
float muffledShare(float cutoff) {
    const float open = AudioLowPassFilter::OpenCutoff, muffled = AudioLowPassFilter::MuffledCutoff;
    const float fc = std::clamp(cutoff, muffled, open);
    return std::log(open / fc) / std::log(open / muffled);
}

} // namespace

struct AudioDevice::Impl {
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    bool Loopback = false;
    bool Efx = false;
    std::unordered_map<AudioSource*, Voice> Voices;
    std::unordered_map<const AudioClip*, Buffer> Buffers;
    std::unordered_map<const AudioClip*, Buffer> MuffledBuffers;
    std::vector<int16_t> Scratch;
    int Peak = 0;
    double LoopbackDebt = 0;

    ~Impl() {
        for (auto& [src, v] : Voices)
            DropVoice(v);
        for (auto* buffers : {&Buffers, &MuffledBuffers})
            for (auto& [clip, b] : *buffers)
                alDeleteBuffers(1, &b.Id);
        if (Context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(Context);
        }
        if (Device)
            alcCloseDevice(Device);
    }

    void DropVoice(Voice& v) {
        alSourceStop(v.Source);
        alDeleteSources(1, &v.Source);
        if (v.Muffled) {
            alSourceStop(v.Muffled);
            alDeleteSources(1, &v.Muffled);
        }
        if (v.Filter)
            alDeleteFilters(1, &v.Filter);
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip, bool muffled = false) {
        auto& buffers = muffled ? MuffledBuffers : Buffers;
        auto found = buffers.find(clip.get());
        if (found != buffers.end()) {
            if (found->second.Clip.lock() == clip)
                return found->second.Id;
            alDeleteBuffers(1, &found->second.Id);
            buffers.erase(found);
        }
        if (clip->Samples.empty())
            return 0;
        const std::vector<int16_t> copy = muffled ? muffledSamples(*clip) : std::vector<int16_t>();
        const std::vector<int16_t>& samples = muffled ? copy : clip->Samples;
        ALuint id = 0;
        alGenBuffers(1, &id);
        alBufferData(id, clip->Channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     ALsizei(samples.size() * sizeof(int16_t)), clip->SampleRate);
        buffers.emplace(clip.get(), Buffer{clip, id});
        return id;
    }

    Voice& VoiceFor(AudioSource& src) {
        auto found = Voices.find(&src);
        if (found != Voices.end() && found->second.Owner.Get() == &src)
            return found->second;
        if (found != Voices.end()) {
            DropVoice(found->second);
            Voices.erase(found);
        }
        Voice v;
        v.Owner = src.Self<AudioSource>();
        alGenSources(1, &v.Source);
        alSourcei(v.Source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.Source, AL_POSITION, 0, 0, 0);
        if (Efx) {
            alGenFilters(1, &v.Filter);
            alFilteri(v.Filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        }
        return Voices.emplace(&src, v).first->second;
    }

    // The two voices of a source start (or stop) together: `all` does it at once, `one` a source at a time,
    // which the browser's OpenAL needs (its alSourceStopv and alSourcePlayv fail).
    static void Together(void (*all)(ALsizei, const ALuint*), void (*one)(ALuint), ALsizei count,
                         const ALuint* sources) {
#ifdef __EMSCRIPTEN__
        (void)all;
        for (ALsizei i = 0; i < count; ++i)
            one(sources[i]);
#else
        (void)one;
        all(count, sources);
#endif
    }

    void Sync(AudioSource& src) {
        Voice& v = VoiceFor(src);
        v.Seen = true;
        AudioLowPassFilter* filter = AudioLowPassFilter::On(src.Object());
        if (filter && !v.Muffled) {
            alGenSources(1, &v.Muffled);
            v.Serial = 0; // restarts both voices together
        }
        const bool wanted = src.IsPlaying() && src.Clip && !src.Clip->Samples.empty();
        ALint state = AL_STOPPED;
        alGetSourcei(v.Source, AL_SOURCE_STATE, &state);
        if (wanted) {
            // A new Play, a new clip, or a loop the device let run out: start the voice at the model's
            // position. A one-shot that ended a little before the model did is left alone.
            if (v.Serial != src.PlaySerial() || v.Clip != src.Clip.get() ||
                (state != AL_PLAYING && src.Loop)) {
                const ALuint both[2] = {v.Source, v.Muffled};
                const ALsizei count = v.Muffled ? 2 : 1;
                Together(alSourceStopv, alSourceStop, count, both);
                for (ALsizei i = 0; i < count; ++i) {
                    alSourcei(both[i], AL_BUFFER, ALint(BufferFor(src.Clip, i == 1)));
                    alSourcei(both[i], AL_LOOPING, src.Loop ? AL_TRUE : AL_FALSE);
                    alSourcef(both[i], AL_SEC_OFFSET, float(src.Time()));
                }
                Together(alSourcePlayv, alSourcePlay, count, both);
                v.Serial = src.PlaySerial();
                v.Clip = src.Clip.get();
            }
            alSourcei(v.Source, AL_LOOPING, src.Loop ? AL_TRUE : AL_FALSE);
        } else if (state == AL_PLAYING) {
            alSourceStop(v.Source);
            if (v.Muffled)
                alSourceStop(v.Muffled);
        }
        const float group = std::clamp(AudioListener::GroupVolume(src.Group), 0.0f, 1.0f);
        const float gain = src.Mute || src.Pitch <= 0 ? 0.0f : std::clamp(src.Volume, 0.0f, 1.0f) * group;
        const float muffled = filter ? muffledShare(filter->CutoffFrequency) : 0.0f;
        Place(v.Source, src, gain * (1 - muffled));
        if (v.Muffled) {
            alSourcei(v.Muffled, AL_LOOPING, src.Loop ? AL_TRUE : AL_FALSE);
            Place(v.Muffled, src, gain * muffled);
        }
        if (v.Filter) {
            // The EFX shelf tames the open voice's highest band on the way down as well.
            if (filter) {
                alFilterf(v.Filter, AL_LOWPASS_GAIN, 1.0f);
                alFilterf(v.Filter, AL_LOWPASS_GAINHF, gainHighFor(filter->CutoffFrequency));
                alSourcei(v.Source, AL_DIRECT_FILTER, ALint(v.Filter));
            } else {
                alSourcei(v.Source, AL_DIRECT_FILTER, AL_FILTER_NULL);
            }
        }
    }

    // Where and how loud one of the source's voices plays.
    static void Place(ALuint id, const AudioSource& src, float gain) {
        const bool placed = src.SpatialBlend >= 0.5f;
        alSourcei(id, AL_SOURCE_RELATIVE, placed ? AL_FALSE : AL_TRUE);
        if (placed) {
            const glm::vec3 at = toAl(src.GetTransform().Position());
            alSource3f(id, AL_POSITION, at.x, at.y, at.z);
            alSourcef(id, AL_REFERENCE_DISTANCE, std::max(0.01f, src.MinDistance));
            alSourcef(id, AL_MAX_DISTANCE, std::max(src.MinDistance, FarthestHeard));
        } else {
            alSource3f(id, AL_POSITION, 0, 0, 0);
        }
        alSourcef(id, AL_GAIN, gain);
        alSourcef(id, AL_PITCH, std::clamp(src.Pitch, 0.05f, 4.0f));
    }
};

AudioDevice::AudioDevice() : impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
AudioDevice::~AudioDevice() = default;

bool AudioDevice::Open(std::string& note) {
    Impl& a = *impl;
    const bool forceLoopback = std::getenv("WALLRIDE_AUDIO_LOOPBACK") != nullptr;
    if (!forceLoopback)
        a.Device = alcOpenDevice(nullptr);
    if (a.Device) {
        a.Context = alcCreateContext(a.Device, nullptr);
        note = std::string("sound device ") + alcGetString(a.Device, ALC_DEVICE_SPECIFIER);
    } else if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        a.Device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (a.Device) {
            // A loopback device has no hardware format to fall back on, so the context names one.
            // It must agree with Scratch: two channels of 16-bit samples at LoopbackRate.
            const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                         ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT,
                                         ALC_SHORT_SOFT,
                                         ALC_FREQUENCY,
                                         LoopbackRate,
                                         0};
            a.Context = alcCreateContext(a.Device, attributes);
            a.Loopback = true;
            note = "no sound device: silent loopback";
        }
    }
    if (!a.Device || !a.Context) {
        note = "no sound device and no loopback: audio off";
        if (a.Device)
            alcCloseDevice(a.Device);
        a.Device = nullptr;
        return false;
    }
    // OpenAL calls act on the current context, so this comes before any source, buffer or filter
    // is made.
    alcMakeContextCurrent(a.Context);
    a.Efx = alcIsExtensionPresent(a.Device, "ALC_EXT_EFX") == ALC_TRUE;
    if (!a.Efx)
        note += " (no EFX: the low-pass filter is off)";
    return true;
}

void AudioDevice::Update(double realSeconds) {
    Impl& a = *impl;
    if (!a.Context)
        return;
    alListenerf(AL_GAIN, AudioListener::Paused() ? 0.0f : std::clamp(AudioListener::Volume(), 0.0f, 1.0f));
    // Placed sounds are heard from the main camera.
    if (const Camera* camera = Camera::Main()) {
        const Transform& t = camera->GetTransform();
        const glm::vec3 position = toAl(t.Position());
        const glm::vec3 ahead = toAl(t.Rotation() * glm::vec3(0, 0, 1));
        const glm::vec3 up = toAl(t.Rotation() * glm::vec3(0, 1, 0));
        const ALfloat orientation[6] = {ahead.x, ahead.y, ahead.z, up.x, up.y, up.z};
        alListener3f(AL_POSITION, position.x, position.y, position.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (auto& [src, v] : a.Voices)
        v.Seen = false;
    if (World* world = World::CurrentOrNull())
        for (AudioSource* s : world->Enabled<AudioSource>())
            a.Sync(*s);
    // Voices whose source is gone or switched off stop and go.
    for (auto it = a.Voices.begin(); it != a.Voices.end();) {
        if (!it->second.Seen) {
            a.DropVoice(it->second);
            it = a.Voices.erase(it);
        } else {
            ++it;
        }
    }
    if (a.Loopback) {
        a.LoopbackDebt += std::max(0.0, realSeconds) * LoopbackRate;
        const int frames = std::min(int(a.LoopbackDebt), LoopbackRate);
        a.LoopbackDebt -= frames;
        a.Peak = 0;
        a.Scratch.resize(size_t(frames) * 2);
        if (frames > 0) {
            alcRenderSamplesSOFT(a.Device, a.Scratch.data(), frames);
            for (int16_t s : a.Scratch)
                a.Peak = std::max(a.Peak, std::abs(int(s)));
        }
    }
}

bool AudioDevice::IsLoopback() const {
    return impl->Loopback;
}

int AudioDevice::VoiceCount() const {
    // Counts a voice for every source enabled at the last Update, including those that are not
    // playing.
    return int(impl->Voices.size());
}

int AudioDevice::LoopbackPeak() const {
    return impl->Peak;
}

const std::vector<int16_t>& AudioDevice::LoopbackSamples() const {
    return impl->Scratch;
}

} // namespace wr::desktop
