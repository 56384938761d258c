// Writes the game's sounds, all synthesized here, as 16-bit mono WAVE files into the folder given
// (resources/Sounds: scripts/make-sounds). The same program always writes the same files.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "Synth.h"
#include "cli/Flags.h"

namespace wr {
namespace {

using Synth::Rate;

std::shared_ptr<AudioClip> engine() {
    return Synth::Hum("engine", 1.0f, 80.0f, 0.45f);
}

// Layers a long dull noise, a short bright one and a falling tone; the 1.2 s boom sets the length.
// The crack's seed is derived so that its noise differs from the boom's: 0x1001 (4097) gives
// 28680. A 90 Hz thud falls to 36 Hz.
std::shared_ptr<AudioClip> crash(float thudHz, uint32_t seed) {
    auto boom = Synth::Noise("boom", 1.2f, 0.15f, 0.9f, true, seed);
    auto crack = Synth::Noise("crack", 0.25f, 0.9f, 0.6f, true, seed * 7 + 1);
    auto thud = Synth::Tone("thud", 0.5f, thudHz, thudHz * 0.4f, 0.3f, 0.8f);
    return Synth::Mix("crash",
                      {{boom.get(), 1.0f, 0.0f}, {crack.get(), 0.8f, 0.0f}, {thud.get(), 0.9f, 0.0f}});
}

// Both layers last 0.45 s, so they fade out together. The brightness and seed change the hiss
// alone; the quiet squeal is the same in each variant.
std::shared_ptr<AudioClip> skid(float brightness, uint32_t seed) {
    auto hiss = Synth::Noise("hiss", 0.45f, brightness, 0.35f, true, seed);
    auto squeal = Synth::Tone("squeal", 0.45f, 1400, 1250, 0.2f, 0.12f);
    return Synth::Mix("skid", {{hiss.get(), 1.0f, 0.0f}, {squeal.get(), 1.0f, 0.0f}});
}

std::shared_ptr<AudioClip> nitroStart() {
    auto whoosh = Synth::Noise("whoosh", 0.6f, 0.55f, 0.7f, true, 0x51u);
    auto rise = Synth::Tone("rise", 0.6f, 180, 520, 0.4f, 0.4f);
    return Synth::Mix("nitro_start", {{whoosh.get(), 1.0f, 0.0f}, {rise.get(), 0.8f, 0.0f}});
}

std::shared_ptr<AudioClip> nitroLoop() {
    // Without decay the burn holds its level for the whole loop, instead of dropping and jumping
    // back at each repeat.
    auto burn = Synth::Noise("burn", 1.0f, 0.4f, 0.5f, false, 0x77u);
    auto hum = Synth::Hum("burn_hum", 1.0f, 110.0f, 0.25f);
    // A gentle fade at both ends of the noise hides the seam of the loop.
    auto out = Synth::Mix("nitro_loop", {{burn.get(), 1.0f, 0.0f}, {hum.get(), 1.0f, 0.0f}});
    // The fade is 441 samples, or 20 ms, at each end. The limit of n / 2 keeps the two ramps from
    // overlapping in a very short clip.
    const size_t n = out->Samples.size(), edge = std::min<size_t>(n / 2, Rate / 50);
    for (size_t i = 0; i < edge; ++i) {
        // k starts at 0, so the first and last samples are both silent and meet without a step.
        const float k = float(i) / float(edge);
        out->Samples[i] = int16_t(out->Samples[i] * k);
        out->Samples[n - 1 - i] = int16_t(out->Samples[n - 1 - i] * k);
    }
    return out;
}

std::shared_ptr<AudioClip> click(float fromHz, float toHz) {
    return Synth::Tone("click", 0.05f, fromHz, toHz, 0.5f, 0.5f);
}

// The high note starts at 0.07 s, just before the low one ends at 0.08 s, so there is no gap; the
// clip lasts 0.29 s.
std::shared_ptr<AudioClip> coin(float lowHz, float highHz) {
    auto a = Synth::Tone("coin_a", 0.08f, lowHz, lowHz, 0.2f, 0.45f);
    auto b = Synth::Tone("coin_b", 0.22f, highHz, highHz, 0.2f, 0.45f);
    return Synth::Mix("coin", {{a.get(), 1.0f, 0.0f}, {b.get(), 1.0f, 0.07f}});
}

std::shared_ptr<AudioClip> powerUp() {
    return Synth::Tone("power_up", 0.45f, 330, 1320, 0.6f, 0.45f);
}

// Three rising notes start 0.1 s apart and the first two last 0.12 s, so each runs 20 ms into the
// next.
std::shared_ptr<AudioClip> purchase() {
    auto a = Synth::Tone("buy_a", 0.12f, 784, 784, 0.3f, 0.4f);
    auto b = Synth::Tone("buy_b", 0.12f, 988, 988, 0.3f, 0.4f);
    auto c = Synth::Tone("buy_c", 0.3f, 1175, 1175, 0.3f, 0.4f);
    return Synth::Mix("purchase", {{a.get(), 1.0f, 0.0f}, {b.get(), 1.0f, 0.1f}, {c.get(), 1.0f, 0.2f}});
}

// The full square share makes this harsher than the other tones, and the pitch falls.
std::shared_ptr<AudioClip> error() {
    return Synth::Tone("error", 0.3f, 160, 120, 1.0f, 0.45f);
}

// The sparkle enters at 0.25 s while the creak is still fading, which makes the clip 0.85 s long.
std::shared_ptr<AudioClip> chestOpen() {
    auto creak = Synth::Tone("creak", 0.35f, 140, 260, 0.8f, 0.3f);
    auto sparkle = Synth::Tone("sparkle", 0.6f, 1568, 2093, 0.1f, 0.35f);
    return Synth::Mix("chest_open", {{creak.get(), 1.0f, 0.0f}, {sparkle.get(), 1.0f, 0.25f}});
}

// A looping music bed: four chords of two bars each (8 bars of 4 beats), a quarter-note bass on the
// chord's root, an eighth-note arpeggio an octave and more above over root, third, fifth and octave, and a
// hi-hat tick on every eighth. Every note dies away inside the loop, so its end leads into its start
// without a seam. The bass sits an octave above the chord's root and every voice has bright harmonics:
// a phone's speaker plays little below 300 Hz.
struct Track {
    float BeatSeconds;
    float Roots[4];  // Hz of each chord's root
    float Thirds[4]; // ratio of each chord's third to its root (minor 1.1892, major 1.2599)
};

std::shared_ptr<AudioClip> music(const Track& track) {
    const float beat = track.BeatSeconds;
    const size_t total = size_t(32 * beat * Rate);
    std::vector<float> sum(total, 0.0f);
    // A plucked note: its base and `harmonics` overtones falling off as 1/n, `bright` of them.
    auto note = [&](float start, float seconds, float hz, float gain, float bright, int harmonics) {
        const size_t begin = size_t(start * Rate), count = size_t(seconds * Rate);
        for (size_t i = 0; i < count && begin + i < total; ++i) {
            const float t = float(i) / Rate;
            const float env = std::min(1.0f, t / 0.01f) * std::exp(-t * 4.0f / seconds);
            const float phase = glm::two_pi<float>() * hz * t;
            float v = std::sin(phase);
            for (int h = 2; h <= harmonics + 1 && hz * float(h) < Rate / 2.0f; ++h)
                v += bright * std::sin(float(h) * phase) / float(h);
            sum[begin + i] += gain * env * v;
        }
    };
    uint32_t seed = 0x6a7u;
    // A tick of noise with its low part taken away (noise less its running mean), dying in `seconds`.
    auto hat = [&](float start, float seconds, float gain) {
        const size_t begin = size_t(start * Rate), count = size_t(seconds * Rate);
        float mean = 0;
        for (size_t i = 0; i < count && begin + i < total; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float white = float(int32_t(seed)) / 2147483648.0f;
            mean += (white - mean) * 0.35f;
            const float t = float(i) / Rate;
            sum[begin + i] += gain * (white - mean) * std::exp(-t * 5.0f / seconds);
        }
    };
    for (int bar = 0; bar < 8; ++bar) {
        const float root = track.Roots[bar / 2];
        const float chord[4] = {root * 4, root * 4 * track.Thirds[bar / 2], root * 6, root * 8};
        for (int b = 0; b < 4; ++b)
            note((bar * 4 + b) * beat, beat * 0.9f, root * 2, 0.32f, 0.9f, 9);
        for (int e = 0; e < 8; ++e) {
            note((bar * 4) * beat + e * beat * 0.5f, beat * 0.45f, chord[e % 4], 0.34f, 0.6f, 4);
            hat((bar * 4) * beat + e * beat * 0.5f, beat * (e % 2 ? 0.12f : 0.25f), e % 2 ? 0.18f : 0.3f);
        }
    }
    return Synth::FromFloats("music", sum);
}

// Make is a function, so a clip is synthesized when the writing loop reaches it, not when the
// table is built. File names the output: crash_1 and crash_2 are both clips called "crash".
struct Sound {
    const char* File;
    std::function<std::shared_ptr<AudioClip>()> Make;
};

const std::vector<Sound>& sounds() {
    static const std::vector<Sound> all = {
        {"engine", engine},
        {"nitro_start", nitroStart},
        {"nitro_loop", nitroLoop},
        {"crash_1", [] { return crash(90, 0x1001u); }},
        {"crash_2", [] { return crash(120, 0x2002u); }},
        {"skid_1", [] { return skid(0.7f, 0x3003u); }},
        {"skid_2", [] { return skid(0.8f, 0x4004u); }},
        {"click_1", [] { return click(1800, 900); }},
        {"click_2", [] { return click(2100, 1100); }},
        {"click_3", [] { return click(1500, 800); }},
        {"coin_1", [] { return coin(988, 1319); }},
        {"coin_2", [] { return coin(1047, 1397); }},
        {"power_up", powerUp},
        {"purchase", purchase},
        {"error", error},
        {"chest_open", chestOpen},
        // A minor: Am, F, C, G at 120 beats per minute (16 s).
        {"music_1",
         [] {
             // The values follow the order of Track: beat length, roots, thirds. A root and its
             // third share an index, so here 110 Hz takes the minor ratio.
             return music({0.5f, {110.0f, 87.31f, 130.81f, 98.0f}, {1.1892f, 1.2599f, 1.2599f, 1.2599f}});
         }},
        // D minor: Dm, Bb, F, C at 128 beats per minute (15 s).
        {"music_2",
         [] {
             return music(
                 {0.46875f, {73.42f, 116.54f, 87.31f, 130.81f}, {1.1892f, 1.2599f, 1.2599f, 1.2599f}});
         }},
    };
    return all;
}

} // namespace
} // namespace wr

int main(int argc, char** argv) {
    std::string target;
    CLI::App app("Synthesizes the game's sounds.", "wallride-make-sounds");
    app.set_help_flag("-h,--help", "show this text and exit");
    app.add_option("folder", target, "writes the game's sounds as FOLDER/<name>.wav")
        ->required()
        ->check(wr::cli::NotEmpty("a folder"))
        ->option_text("FOLDER");
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (const std::optional<int> status = wr::cli::ParseOrExit(app, arguments))
        return *status;
    const std::filesystem::path folder = target;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const wr::Sound& sound : wr::sounds()) {
        const std::filesystem::path file = folder / (std::string(sound.File) + ".wav");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << sound.Make()->ToWav();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
