#include "content/Sounds.h"

#include "content/GeneratedAssets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace wr {
namespace Sounds {

namespace {

constexpr int Rate = 22050;

// Every clip is synthesized once per program run and shared.
std::shared_ptr<const AudioClip> cached(const std::string& name,
                                        const std::function<std::shared_ptr<const AudioClip>()>& make) {
    return content::Generated<AudioClip>(name, make);
}

// Sums clips sample by sample (the shorter ones padded with silence), each with a gain and a delay.
std::shared_ptr<AudioClip> mix(std::string name,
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
    std::vector<int16_t> samples(sum.size());
    for (size_t i = 0; i < sum.size(); ++i)
        samples[i] = int16_t(std::clamp(sum[i], -32767.0f, 32767.0f));
    return AudioClip::FromSamples(std::move(name), std::move(samples), Rate);
}

} // namespace

std::shared_ptr<const AudioClip> Engine() {
    return cached("engine", [] { return Synth::Hum("engine", 1.0f, 55.0f, 0.45f); });
}

std::shared_ptr<const AudioClip> Crash() {
    return cached("crash", [] {
        auto boom = Synth::Noise("boom", 1.2f, 0.15f, 0.9f);
        auto crack = Synth::Noise("crack", 0.25f, 0.9f, 0.6f);
        auto thud = Synth::Tone("thud", 0.5f, 90, 35, 0.3f, 0.8f);
        return mix("crash", {{boom.get(), 1.0f, 0.0f}, {crack.get(), 0.8f, 0.0f}, {thud.get(), 0.9f, 0.0f}});
    });
}

std::shared_ptr<const AudioClip> Skid() {
    return cached("skid", [] { return Synth::Noise("skid", 0.45f, 0.7f, 0.35f); });
}

std::shared_ptr<const AudioClip> NitroStart() {
    return cached("nitro_start", [] {
        auto whoosh = Synth::Noise("whoosh", 0.6f, 0.55f, 0.7f);
        auto rise = Synth::Tone("rise", 0.6f, 180, 520, 0.4f, 0.4f);
        return mix("nitro_start", {{whoosh.get(), 1.0f, 0.0f}, {rise.get(), 0.8f, 0.0f}});
    });
}

std::shared_ptr<const AudioClip> NitroLoop() {
    return cached("nitro_loop", [] {
        auto burn = Synth::Noise("burn", 1.0f, 0.4f, 0.5f, false);
        auto hum = Synth::Hum("burn_hum", 1.0f, 110.0f, 0.25f);
        // A gentle fade at both ends of the noise hides the seam of the loop.
        auto out = mix("nitro_loop", {{burn.get(), 1.0f, 0.0f}, {hum.get(), 1.0f, 0.0f}});
        const size_t n = out->Samples.size(), edge = std::min<size_t>(n / 2, Rate / 50);
        for (size_t i = 0; i < edge; ++i) {
            const float k = float(i) / float(edge);
            out->Samples[i] = int16_t(out->Samples[i] * k);
            out->Samples[n - 1 - i] = int16_t(out->Samples[n - 1 - i] * k);
        }
        return out;
    });
}

std::shared_ptr<const AudioClip> Click() {
    return cached("click", [] { return Synth::Tone("click", 0.05f, 1800, 900, 0.5f, 0.5f); });
}

std::shared_ptr<const AudioClip> Coin() {
    return cached("coin", [] {
        auto a = Synth::Tone("coin_a", 0.08f, 988, 988, 0.2f, 0.45f);
        auto b = Synth::Tone("coin_b", 0.22f, 1319, 1319, 0.2f, 0.45f);
        return mix("coin", {{a.get(), 1.0f, 0.0f}, {b.get(), 1.0f, 0.07f}});
    });
}

std::shared_ptr<const AudioClip> PowerUp() {
    return cached("power_up", [] { return Synth::Tone("power_up", 0.45f, 330, 1320, 0.6f, 0.45f); });
}

std::shared_ptr<const AudioClip> Purchase() {
    return cached("purchase", [] {
        auto a = Synth::Tone("buy_a", 0.12f, 784, 784, 0.3f, 0.4f);
        auto b = Synth::Tone("buy_b", 0.12f, 988, 988, 0.3f, 0.4f);
        auto c = Synth::Tone("buy_c", 0.3f, 1175, 1175, 0.3f, 0.4f);
        return mix("purchase", {{a.get(), 1.0f, 0.0f}, {b.get(), 1.0f, 0.1f}, {c.get(), 1.0f, 0.2f}});
    });
}

std::shared_ptr<const AudioClip> Error() {
    return cached("error", [] { return Synth::Tone("error", 0.3f, 160, 120, 1.0f, 0.45f); });
}

std::shared_ptr<const AudioClip> ChestOpen() {
    return cached("chest_open", [] {
        auto creak = Synth::Tone("creak", 0.35f, 140, 260, 0.8f, 0.3f);
        auto sparkle = Synth::Tone("sparkle", 0.6f, 1568, 2093, 0.1f, 0.35f);
        return mix("chest_open", {{creak.get(), 1.0f, 0.0f}, {sparkle.get(), 1.0f, 0.25f}});
    });
}

std::shared_ptr<const AudioClip> Music() {
    return cached("music", [] {
        // A minor progression (Am, F, C, G), two bars each; quarter-note bass and eighth-note arpeggio.
        constexpr float beat = 0.5f;
        const float roots[4] = {110.0f, 87.31f, 130.81f, 98.0f};
        const float thirds[4] = {1.1892f, 1.2599f, 1.2599f, 1.2599f};
        const size_t total = size_t(32 * beat * Rate);
        std::vector<float> sum(total, 0.0f);
        auto note = [&](float start, float seconds, float hz, float gain, float bright) {
            const size_t begin = size_t(start * Rate), count = size_t(seconds * Rate);
            for (size_t i = 0; i < count && begin + i < total; ++i) {
                const float t = float(i) / Rate;
                const float env = std::min(1.0f, t / 0.01f) * std::exp(-t * 4.0f / seconds);
                const float phase = glm::two_pi<float>() * hz * t;
                sum[begin + i] += gain * env * (std::sin(phase) + bright * std::sin(3 * phase) / 3);
            }
        };
        for (int bar = 0; bar < 8; ++bar) {
            const float root = roots[bar / 2];
            const float chord[4] = {root * 2, root * 2 * thirds[bar / 2], root * 3, root * 4};
            for (int b = 0; b < 4; ++b)
                note((bar * 4 + b) * beat, beat * 0.9f, root, 0.35f, 0.6f);
            for (int e = 0; e < 8; ++e)
                note((bar * 4) * beat + e * beat * 0.5f, beat * 0.45f, chord[e % 4], 0.12f, 0.2f);
        }
        std::vector<int16_t> samples(total);
        for (size_t i = 0; i < total; ++i)
            samples[i] = int16_t(std::clamp(sum[i], -1.0f, 1.0f) * 30000.0f);
        return AudioClip::FromSamples("music", std::move(samples), Rate);
    });
}

} // namespace Sounds
} // namespace wr
