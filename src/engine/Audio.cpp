/*
 * Models sound as clips and playback positions, without touching a device. A source's Play starts
 * the clock, Update feeds it real time through Advance, and the clip's length decides when it
 * loops or stops. Volumes, the pause flag and the random stream are held per engine world and
 * shared by its sources. The WAVE reader and writer convert between clips and file bytes through
 * the same pair of little-endian helpers.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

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
    // Samples counts both channels, so it is divided by the channel count too: 88200 stereo
    // samples at 44100 Hz last 1 second. The clamps above keep both divisors nonzero.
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

// Stop also rewinds, and only Awake starts playback unasked, so a re-enabled source stays silent
// until Play is called.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    Advance(Time::UnscaledDeltaTime());
}

void AudioSource::Play() {
    if (!Clip) {
        Stop();
        return;
    }
    playing = true;
    time = 0;
    // Lets a restart be noticed even when the source was already playing, since the playing flag
    // alone would not change.
    ++serial;
}

void AudioSource::Stop() {
    playing = false;
    time = 0;
}

void AudioSource::Advance(double realSeconds) {
    if (!playing || !Clip || AudioListener::Paused())
        return;
    // A negative pitch counts as 0: the position holds still and the source keeps playing.
    time += realSeconds * std::max(0.0f, Pitch);
    const double length = Clip->Length;
    // Handled apart because fmod by a zero length gives NaN. A looping source of no length stays
    // playing; any other stops.
    if (length <= 0) {
        if (!Loop)
            Stop();
        return;
    }
    // Looping keeps the overshoot, so the rhythm does not drift: with a 1 second clip, time 2.3
    // becomes 0.3.
    if (time >= length) {
        if (Loop)
            time = std::fmod(time, length);
        else
            Stop();
    }
}

// ---- AudioLowPassFilter ----

AudioLowPassFilter* AudioLowPassFilter::On(const GameObject& object) {
    // Walks the components in place: the device asks for every source in every frame.
    for (const std::shared_ptr<Component>& c : object.Components())
        if (auto* filter = dynamic_cast<AudioLowPassFilter*>(c.get()); filter && filter->IsActiveAndEnabled())
            return filter;
    return nullptr;
}

// ---- AudioListener ----

namespace {
PerWorld<float> listenerVolume{1.0f};
PerWorld<bool> listenerPaused{false};
PerWorld<float> listenerMusicVolume{1.0f};
PerWorld<float> listenerSoundVolume{1.0f};
} // namespace

// Returns the stored value itself, so callers set the volume by assigning to the result. Whatever
// is not Music uses the sound volume.
float& AudioListener::GroupVolume(AudioGroup group) {
    return group == AudioGroup::Music ? listenerMusicVolume.Get() : listenerSoundVolume.Get();
}

float& AudioListener::Volume() {
    return listenerVolume.Get();
}

bool& AudioListener::Paused() {
    return listenerPaused.Get();
}

// ---- AudioRandom ----

namespace {
// A 32-bit linear congruential stream: plenty for picking variations.
PerWorld<uint32_t> audioRandomState{0x2545F491u};

uint32_t nextAudioRandom() {
    uint32_t& state = audioRandomState.Get();
    // Unsigned arithmetic wraps at 32 bits, which serves as the generator's modulus.
    state = state * 1664525u + 1013904223u;
    return state;
}
} // namespace

float AudioRandom::Range(float min, float max) {
    // Drops the low 8 bits, the least random ones of such a generator. The 24 left fit a float
    // exactly, and dividing by the largest of them makes both 0 and 1 reachable.
    const float unit = float(nextAudioRandom() >> 8) / float((1u << 24) - 1);
    return min + (max - min) * unit;
}

int AudioRandom::Range(int min, int max) {
    if (max <= min)
        return min;
    // Widened to 64 bits first, because max - min can overflow an int when the bounds have
    // opposite signs.
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Scales the 32-bit number to the span and keeps the upper half, so the result stays below
    // max. With min 0, max 3 and a draw of 2^31, the product shifted down is 1.
    return int(int64_t(min) + int64_t((uint64_t(nextAudioRandom()) * span) >> 32));
}

std::shared_ptr<const AudioClip>
AudioRandom::Pick(const std::vector<std::shared_ptr<const AudioClip>>& clips) {
    if (clips.empty())
        return nullptr;
    return clips[size_t(Range(0, int(clips.size())))];
}

// ---- WAVE files ----

namespace {

// Reads from the highest byte down, so bytes 10 27 (hex) give 0x2710, or 10000. The caller must
// make sure that `size` bytes exist at `at`. The cast to uint8_t stops bytes from 0x80 up being
// sign-extended.
uint32_t readLittle(std::string_view bytes, size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(bytes[at + size_t(i)]);
    return v;
}

void writeLittle(std::string& out, uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

} // namespace

// Walks the chunks in file order and returns at the first data chunk, so anything after it is not
// read. Chunks with other ids are skipped. The size field in the RIFF header is not consulted.
std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::string_view bytes, std::string& error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const size_t size = readLittle(bytes, at + 4, 4);
        const size_t body = at + 8;
        // Compares with the bytes left rather than adding body and size, a sum that could wrap
        // where size_t is 32 bits. The loop condition keeps the subtraction from going below zero.
        if (size > bytes.size() - body) {
            error = "chunk \"" + std::string(id) + "\" runs past the end of the file";
            return nullptr;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = "format chunk too short";
                return nullptr;
            }
            const uint32_t format = readLittle(bytes, body, 2);
            channels = int(readLittle(bytes, body + 2, 2));
            rate = int(readLittle(bytes, body + 4, 4));
            bits = int(readLittle(bytes, body + 14, 2));
            if (format != 1 || bits != 16 || channels < 1 || channels > 2 || rate < 1000 || rate > 192000) {
                error = "only 16-bit PCM, mono or stereo, is played (format " + std::to_string(format) +
                        ", " + std::to_string(bits) + " bits, " + std::to_string(channels) + " channels, " +
                        std::to_string(rate) + " Hz)";
                return nullptr;
            }
            haveFormat = true;
        } else if (id == "data") {
            // The channel count and rate come from the format chunk; without it the division below
            // would be by zero.
            if (!haveFormat) {
                error = "sample data before the format chunk";
                return nullptr;
            }
            // Whole frames only: 10 bytes of stereo data make 2 frames of 4 bytes, and the last 2
            // bytes are dropped.
            const size_t frames = size / (2 * size_t(channels));
            if (frames == 0) {
                error = "no samples";
                return nullptr;
            }
            std::vector<int16_t> samples(frames * size_t(channels));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = int16_t(readLittle(bytes, body + 2 * i, 2));
            return FromSamples(std::move(name), std::move(samples), rate, channels);
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }
    error = haveFormat ? "no sample data" : "no format chunk";
    return nullptr;
}

// Writes a fixed 44-byte header and then the samples. A clip without samples yields a header
// alone, which FromWav rejects as having no samples.
std::string AudioClip::ToWav() const {
    const uint32_t dataBytes = uint32_t(Samples.size() * sizeof(int16_t));
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then the samples. Two mono samples give 40, in a file of 48 bytes.
    writeLittle(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    writeLittle(out, 16, 4);
    writeLittle(out, 1, 2); // PCM
    writeLittle(out, uint32_t(Channels), 2);
    writeLittle(out, uint32_t(SampleRate), 4);
    // Bytes per second, followed by bytes per frame; the 2 is the size of one sample.
    writeLittle(out, uint32_t(SampleRate * Channels * 2), 4);
    writeLittle(out, uint32_t(Channels * 2), 2);
    writeLittle(out, 16, 2);
    out += "data";
    writeLittle(out, dataBytes, 4);
    for (int16_t s : Samples)
        writeLittle(out, uint16_t(s), 2);
    return out;
}

} // namespace wr
