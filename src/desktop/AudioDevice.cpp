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
    uint64_t Serial = 0;
    const AudioClip* Clip = nullptr;
    bool Seen = false;
};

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
    const float fc = std::clamp(cutoff, 10.0f, 22000.0f);
    return std::clamp(1.0f / std::sqrt(1.0f + (5000.0f / fc) * (5000.0f / fc)), 0.0f, 1.0f);
}

} // namespace

struct AudioDevice::Impl {
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    bool Loopback = false;
    bool Efx = false;
    std::unordered_map<AudioSource*, Voice> Voices;
    std::unordered_map<const AudioClip*, Buffer> Buffers;
    std::vector<int16_t> Scratch;
    int Peak = 0;
    double LoopbackDebt = 0;

    ~Impl() {
        for (auto& [src, v] : Voices)
            DropVoice(v);
        for (auto& [clip, b] : Buffers)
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
        if (v.Filter)
            alDeleteFilters(1, &v.Filter);
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto found = Buffers.find(clip.get());
        if (found != Buffers.end()) {
            if (found->second.Clip.lock() == clip)
                return found->second.Id;
            alDeleteBuffers(1, &found->second.Id);
            Buffers.erase(found);
        }
        if (clip->Samples.empty())
            return 0;
        ALuint id = 0;
        alGenBuffers(1, &id);
        alBufferData(id, clip->Channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->Samples.data(),
                     ALsizei(clip->Samples.size() * sizeof(int16_t)), clip->SampleRate);
        Buffers.emplace(clip.get(), Buffer{clip, id});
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

    void Sync(AudioSource& src) {
        Voice& v = VoiceFor(src);
        v.Seen = true;
        const bool wanted = src.IsPlaying() && src.Clip && !src.Clip->Samples.empty();
        ALint state = AL_STOPPED;
        alGetSourcei(v.Source, AL_SOURCE_STATE, &state);
        if (wanted) {
            // A new Play, a new clip, or a loop the device let run out: start the voice at the model's
            // position. A one-shot that ended a little before the model did is left alone.
            if (v.Serial != src.PlaySerial() || v.Clip != src.Clip.get() ||
                (state != AL_PLAYING && src.Loop)) {
                alSourceStop(v.Source);
                alSourcei(v.Source, AL_BUFFER, ALint(BufferFor(src.Clip)));
                alSourcei(v.Source, AL_LOOPING, src.Loop ? AL_TRUE : AL_FALSE);
                alSourcef(v.Source, AL_SEC_OFFSET, float(src.Time()));
                alSourcePlay(v.Source);
                v.Serial = src.PlaySerial();
                v.Clip = src.Clip.get();
            }
            alSourcei(v.Source, AL_LOOPING, src.Loop ? AL_TRUE : AL_FALSE);
        } else if (state == AL_PLAYING) {
            alSourceStop(v.Source);
        }
        const bool placed = src.SpatialBlend >= 0.5f;
        alSourcei(v.Source, AL_SOURCE_RELATIVE, placed ? AL_FALSE : AL_TRUE);
        if (placed) {
            const glm::vec3 at = toAl(src.GetTransform().Position());
            alSource3f(v.Source, AL_POSITION, at.x, at.y, at.z);
            alSourcef(v.Source, AL_REFERENCE_DISTANCE, std::max(0.01f, src.MinDistance));
            alSourcef(v.Source, AL_MAX_DISTANCE, std::max(src.MinDistance, FarthestHeard));
        } else {
            alSource3f(v.Source, AL_POSITION, 0, 0, 0);
        }
        const float gain = src.Mute || src.Pitch <= 0 ? 0.0f : std::clamp(src.Volume, 0.0f, 1.0f);
        alSourcef(v.Source, AL_GAIN, gain);
        alSourcef(v.Source, AL_PITCH, std::clamp(src.Pitch, 0.05f, 4.0f));
        if (v.Filter) {
            if (AudioLowPassFilter* filter = AudioLowPassFilter::On(src.Object())) {
                alFilterf(v.Filter, AL_LOWPASS_GAIN, 1.0f);
                alFilterf(v.Filter, AL_LOWPASS_GAINHF, gainHighFor(filter->CutoffFrequency));
                alSourcei(v.Source, AL_DIRECT_FILTER, ALint(v.Filter));
            } else {
                alSourcei(v.Source, AL_DIRECT_FILTER, AL_FILTER_NULL);
            }
        }
    }
};

AudioDevice::AudioDevice() : impl(std::make_unique<Impl>()) {}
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
    return int(impl->Voices.size());
}

int AudioDevice::LoopbackPeak() const {
    return impl->Peak;
}

const std::vector<int16_t>& AudioDevice::LoopbackSamples() const {
    return impl->Scratch;
}

} // namespace wr::desktop
