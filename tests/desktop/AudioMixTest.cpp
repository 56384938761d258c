#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "desktop/AudioDevice.h"
#include "engine/Audio.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/BotsManager.h"
#include "game/car/CarAudio.h"
#include "game/car/CarTestAccess.h"
#include "game/car/TubeCarController.h"
#include "game/presentation/MusicManager.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"

namespace wr::desktop {
namespace {

// A sound the game started (or, for a loop, a moment of one that plays on): which clip, from where in it,
// at what pitch, and where in the rendered mix that moment falls.
struct Heard {
    std::shared_ptr<const AudioClip> Clip;
    double ClipSeconds = 0;
    float Pitch = 1;
    bool Loop = false;
    size_t MixFrame = 0;
};

// The clip's kind: its file name without the variant number ("Sounds/coin_2" is "coin").
std::string kindOf(const AudioClip& clip) {
    std::string name = clip.Name.substr(clip.Name.rfind('/') + 1);
    const size_t underscore = name.rfind('_');
    if (underscore != std::string::npos && underscore + 1 < name.size() &&
        std::all_of(name.begin() + long(underscore) + 1, name.end(), [](char c) { return std::isdigit(c); }))
        name.resize(underscore);
    return name;
}

// The clip's samples from `from` seconds on, as the device plays them at `pitch` into a mix at
// `rate`: `count` samples, resampled linearly, looping when the clip does.
std::vector<float> reference(const AudioClip& clip, double from, float pitch, bool loop, int rate,
                             size_t count) {
    std::vector<float> out;
    const double step = double(pitch) * clip.SampleRate / rate;
    const size_t frames = clip.Samples.size() / size_t(clip.Channels);
    double at = from * clip.SampleRate;
    for (size_t i = 0; i < count; ++i, at += step) {
        double p = at;
        if (loop)
            p = std::fmod(p, double(frames));
        if (p + 1 >= double(frames))
            break;
        const size_t k = size_t(p);
        const double f = p - double(k);
        const float a = clip.Samples[k * size_t(clip.Channels)],
                    b = clip.Samples[(k + 1) * size_t(clip.Channels)];
        out.push_back(float(a + (b - a) * f));
    }
    return out;
}

// The loopback device plays a sound this many frames after the start of the frame that started it (its
// resampler's delay).
constexpr int DeviceDelay = 44;

// How clearly the mono mix at `frame` holds the reference: its normalised correlation there (at the
// device's delay, give or take a few frames), and that correlation over the median size of the
// correlations at unrelated shifts up to 0.1 s either way (how high it rises by chance in this stretch of
// the mix).
struct Presence {
    double Correlation = 0;
    double Significance = 0;
};

// A sound is in the mix when it correlates clearly with it, or, masked by a loud noise (a click under the
// nitro's ignition), less clearly but far above what chance gives there. A tone that did not play stays
// far below (the test's control).
bool heardIn(const Presence& p) {
    return p.Correlation >= 0.1 || (p.Correlation >= 0.05 && p.Significance >= 8);
}

Presence presence(const std::vector<float>& mono, const std::vector<float>& ref, size_t frame) {
    double refEnergy = 0;
    for (float r : ref)
        refEnergy += double(r) * r;
    auto correlation = [&](long lag) {
        const long start = long(frame) + lag;
        if (start < 0 || size_t(start) + ref.size() > mono.size())
            return 0.0;
        double dot = 0, energy = 0;
        for (size_t i = 0; i < ref.size(); ++i) {
            const double m = mono[size_t(start) + i];
            dot += m * ref[i];
            energy += m * m;
        }
        return energy > 0 ? dot / std::sqrt(energy * refEnergy) : 0.0;
    };
    Presence p;
    if (ref.empty() || refEnergy <= 0)
        return p;
    for (long lag = DeviceDelay - 4; lag <= DeviceDelay + 4; ++lag)
        p.Correlation = std::max(p.Correlation, correlation(lag));
    // The median size of the correlation at the other shifts: the other sounds of the mix, and other
    // copies of the same clip close by (coins in a row), raise a few shifts, not the median.
    std::vector<double> shifted;
    for (long lag = -4410; lag <= 4410; lag += 37)
        if (std::abs(lag - DeviceDelay) >= 200)
            shifted.push_back(std::abs(correlation(lag)));
    std::nth_element(shifted.begin(), shifted.begin() + long(shifted.size() / 2), shifted.end());
    const double chance = shifted[shifted.size() / 2];
    p.Significance = chance > 0 ? p.Correlation / chance : 0;
    return p;
}

// The share of the signal's energy that lies above `hz`: the power spectra of Hann-windowed blocks of
// 4096 samples, summed over the whole signal.
double shareAbove(const std::vector<float>& signal, double hz, int rate) {
    constexpr size_t n = 4096;
    double above = 0, all = 0;
    std::vector<std::complex<double>> x(n);
    for (size_t start = 0; start + n <= signal.size(); start += n / 2) {
        for (size_t i = 0; i < n; ++i)
            x[i] = signal[start + i] * (0.5 - 0.5 * std::cos(2 * 3.14159265358979 * double(i) / n));
        // An in-place radix-2 FFT.
        for (size_t i = 1, j = 0; i < n; ++i) {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap(x[i], x[j]);
        }
        for (size_t len = 2; len <= n; len <<= 1) {
            const std::complex<double> w = std::polar(1.0, -2 * 3.14159265358979 / double(len));
            for (size_t i = 0; i < n; i += len) {
                std::complex<double> wk = 1;
                for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                    const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * wk;
                    x[i + k] = a + b;
                    x[i + k + len / 2] = a - b;
                }
            }
        }
        for (size_t k = 1; k < n / 2; ++k) {
            const double e = std::norm(x[k]);
            all += e;
            if (double(k) * rate / n > hz)
                above += e;
        }
    }
    return all > 0 ? above / all : 0;
}

// The left and right channels of an interleaved stereo mix summed into one.
std::vector<float> monoOf(const std::vector<int16_t>& stereo) {
    std::vector<float> mono(stereo.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = float(stereo[2 * i]) + float(stereo[2 * i + 1]);
    return mono;
}

// A shielded run of the shipped game (seed 8), booted to the garage, heard through the loopback device.
class AudioMix : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 1);
        AutopilotOptions options;
        options.Seed = 5;
        options.Protected = true;
        run = std::make_unique<Autopilot>(options);
        ASSERT_TRUE(run->Boot()) << run->Error();
        std::string note;
        ASSERT_TRUE(device.Open(note)) << note;
        ASSERT_TRUE(device.IsLoopback());
    }

    std::unique_ptr<Autopilot> run;
    AudioDevice device;
};

// Plays a short run of the shipped game through the loopback device and records the rendered mix next
// to every sound the game started: the garage's click on PLAY, the music, the engine, the start-nitro
// booster's click, ignition and loop, coins, power-ups and crashes (the car is shielded, so that every
// hit sounds and the run goes on; at the end it drives blind into whatever comes). Each of them must be
// found in the mix where it started; a clip that never played must not.
TEST_F(AudioMix, EverySoundOfARunIsInTheRenderedMix) {
    Autopilot& pilot = *run;
    World& world = pilot.GetWorld();

    std::vector<int16_t> mix; // interleaved stereo
    std::vector<Heard> heard;
    std::map<const AudioSource*, uint64_t> serials;
    const AudioSource* musicSource = nullptr;
    if (MusicManager* music = MusicManager::Instance->Get())
        musicSource = music->source.Get();
    ASSERT_NE(musicSource, nullptr);
    bool musicHeard = false;
    int64_t frames = 0;
    auto frame = [&](bool steer) {
        if (steer)
            pilot.Frame();
        else
            world.Tick(Autopilot::FrameSeconds);
        const size_t at = mix.size() / 2;
        for (AudioSource* source : world.Enabled<AudioSource>()) {
            if (!source->IsPlaying() || !source->Clip || source->Clip->Samples.empty())
                continue;
            uint64_t& seen = serials[source];
            // A new sound; the music also where its fade-up has made it plain.
            const bool fadedUp = source == musicSource && !musicHeard && source->Volume >= 0.3f;
            if (seen != source->PlaySerial() || fadedUp)
                heard.push_back({source->Clip, source->Time(), source->Pitch, source->Loop, at});
            musicHeard |= fadedUp;
            seen = source->PlaySerial();
        }
        device.Update(Autopilot::FrameSeconds);
        const auto& rendered = device.LoopbackSamples();
        mix.insert(mix.end(), rendered.begin(), rendered.end());
        ++frames;
    };
    auto press = [&](const std::string& name) {
        for (const auto& o : world.Objects())
            if (o->Name() == name && o->ActiveInHierarchy())
                if (Button* b = o->GetComponent<Button>(); b && b->IsInteractable()) {
                    b->Press();
                    return true;
                }
        return false;
    };

    ProfileManager::AddSingleUse("start_nitro", 1);
    for (int i = 0; i < 120; ++i) // the music fades up in the garage
        frame(true);
    ASSERT_TRUE(press("PlayButton"));
    for (int i = 0; i < 600 && !(pilot.Car() && GameManager::GameState() == GameState::Playing &&
                                 !pilot.Car()->GetComponent<RigidBody>()->IsKinematic());
         ++i)
        frame(true);
    for (int i = 0; i < 30; ++i)
        frame(true);
    ASSERT_TRUE(press("Booster_start_nitro"));
    // Once the ignition has given way to the loop, the nitro is cut short: twenty seconds of its roar
    // would bury the coins under it.
    for (int i = 0; i < 120; ++i)
        frame(true);
    ASSERT_GT(std::count_if(heard.begin(), heard.end(),
                            [](const Heard& h) { return h.Clip->Name == "Sounds/nitro_loop"; }),
              0);
    TubeCarControllerAccess::nitroTimer(*pilot.Car()) = 0.1f;
    auto count = [&](const std::string& kind) {
        return std::count_if(heard.begin(), heard.end(),
                             [&](const Heard& h) { return kindOf(*h.Clip) == kind; });
    };
    // Driving on until coins and a power-up have been picked up.
    for (int i = 0; i < 60 * 90 && (i < 60 * 20 || count("coin") == 0 || count("power_up") == 0); ++i)
        frame(true);
    for (int i = 0; i < 60 * 20 && count("crash") == 0; ++i)
        frame(false);
    for (int i = 0; i < 30; ++i) // the last sounds end inside the mix
        frame(false);

    const std::vector<float> mono = monoOf(mix);
    // Kept for a listener: the run's mix, and where in it each sound started (a loop where it started
    // or where the check looked at it).
    std::ofstream(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/run-mix.wav", std::ios::binary)
        << AudioClip::FromSamples("mix", mix, AudioDevice::LoopbackRate, 2)->ToWav();
    std::ofstream cues(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/run-mix.txt");
    for (const Heard& h : heard)
        cues << double(h.MixFrame) / AudioDevice::LoopbackRate << " s\t" << h.Clip->Name << "\tpitch "
             << h.Pitch << "\n";

    for (const char* kind :
         {"click", "music", "engine", "nitro_start", "nitro_loop", "coin", "power_up", "crash"})
        EXPECT_GT(count(kind), 0) << kind << " never played in the run";

    // A tenth of a second of each sound (or what there is of it) where it started must be in the mix. A
    // tone the game never plays (a whistle rising from 2.6 to 3.4 kHz) must not be found at any of those
    // moments.
    const size_t window = AudioDevice::LoopbackRate / 10;
    std::vector<int16_t> whistle(size_t(AudioDevice::LoopbackRate) / 5);
    for (size_t i = 0; i < whistle.size(); ++i) {
        const double t = double(i) / AudioDevice::LoopbackRate;
        whistle[i] = int16_t(12000 * std::sin(2 * 3.14159265358979 * (2600 * t + 2000 * t * t)));
    }
    auto never = AudioClip::FromSamples("whistle", std::move(whistle), AudioDevice::LoopbackRate);
    const auto stranger = reference(*never, 0, 1, false, AudioDevice::LoopbackRate, window);
    std::map<std::string, int> checked, found;
    std::map<std::string, double> weakest;
    double strangest = 0;
    for (const Heard& h : heard) {
        const auto ref =
            reference(*h.Clip, h.ClipSeconds, h.Pitch, h.Loop, AudioDevice::LoopbackRate, window);
        if (ref.size() < window / 4)
            continue; // the moment is at the very end of the clip
        const std::string kind = kindOf(*h.Clip);
        const Presence p = presence(mono, ref, h.MixFrame);
        const bool there = heardIn(p);
        checked[kind] += 1;
        found[kind] += there ? 1 : 0;
        if (auto [at, added] = weakest.emplace(kind, p.Correlation); !added)
            at->second = std::min(at->second, p.Correlation);
        EXPECT_TRUE(there) << kind << " at " << double(h.MixFrame) / AudioDevice::LoopbackRate
                           << " s of the mix: correlation " << p.Correlation << ", " << p.Significance
                           << " times what chance gives";
        const Presence s = presence(mono, stranger, h.MixFrame);
        strangest = std::max(strangest, s.Correlation);
        EXPECT_FALSE(heardIn(s)) << "the never played whistle found at "
                                 << double(h.MixFrame) / AudioDevice::LoopbackRate << " s";
    }
    for (const char* kind :
         {"click", "music", "engine", "nitro_start", "nitro_loop", "coin", "power_up", "crash"})
        EXPECT_GT(checked[kind], 0) << kind << " never played in the run";
    for (const auto& [kind, n] : checked)
        std::printf("%-12s %3d found of %3d, weakest correlation %.2f\n", kind.c_str(), found[kind], n,
                    weakest[kind]);
    std::printf("the whistle, never played: strongest correlation %.2f\n", strangest);

    // What a phone's speaker can play: a tenth of the mix's energy lies above 640 Hz, in the whole run
    // and in the garage's stretch before PLAY (the music alone).
    const double whole = shareAbove(mono, 640, AudioDevice::LoopbackRate);
    const std::vector<float> garage(mono.begin() + AudioDevice::LoopbackRate / 2,
                                    mono.begin() + 2 * AudioDevice::LoopbackRate);
    const double music = shareAbove(garage, 640, AudioDevice::LoopbackRate);
    std::printf("energy above 640 Hz: %.1f %% of the run's mix, %.1f %% of the garage's music\n", whole * 100,
                music * 100);
    EXPECT_GE(whole, 0.1);
    EXPECT_GE(music, 0.1);
}

// The music muffled by the death effect: the same stretch of it rendered alone, open and then muffled,
// loses at least 12 dB of its energy above 1 kHz, and keeps most of what lies below 400 Hz.
TEST_F(AudioMix, TheMuffledMusicLosesItsHighs) {
    World& world = run->GetWorld();
    MusicManager* manager = MusicManager::Instance->Get();
    ASSERT_NE(manager, nullptr);
    AudioSource* music = manager->source.Get();
    for (int i = 0; i < 150; ++i) // the music fades up in the garage
        run->Frame();
    ASSERT_TRUE(music->IsPlaying());
    for (AudioSource* source : world.Enabled<AudioSource>())
        source->Mute = source != music;
    auto render = [&](bool muffled) {
        MusicManager::SetMuffled(muffled);
        music->Play();
        std::vector<int16_t> mix;
        for (int frame = 0; frame < 150; ++frame) {
            world.Tick(Autopilot::FrameSeconds);
            device.Update(Autopilot::FrameSeconds);
            const auto& rendered = device.LoopbackSamples();
            mix.insert(mix.end(), rendered.begin(), rendered.end());
        }
        const std::vector<float> mono = monoOf(mix);
        double energy = 0;
        for (float v : mono)
            energy += double(v) * v;
        return std::pair{energy * shareAbove(mono, 1000, AudioDevice::LoopbackRate),
                         energy * (1 - shareAbove(mono, 400, AudioDevice::LoopbackRate))};
    };
    const auto [openHigh, openLow] = render(false);
    const auto [muffledHigh, muffledLow] = render(true);
    ASSERT_GT(openHigh, 0);
    const double drop = 10 * std::log10(openHigh / std::max(muffledHigh, 1e-9));
    std::printf("muffled: %.1f dB less above 1 kHz, %.1f dB less below 400 Hz\n", drop,
                10 * std::log10(openLow / std::max(muffledLow, 1e-9)));
    EXPECT_GE(drop, 12);
    EXPECT_GT(muffledLow, openLow * 0.5);
}

// No shipped sound is clipped: none reaches the 16-bit rail, and none holds its peak for more than two
// samples in a row (a waveform flattened at a limit).
TEST(ShippedSounds, NoneIsClipped) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(WALLRIDE_RESOURCE_DIR) + "/Sounds")) {
        if (entry.path().extension() != ".wav")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        const auto clip = AudioClip::FromWav(entry.path().filename().string(), bytes.str(), error);
        ASSERT_TRUE(clip) << entry.path() << ": " << error;
        ++files;
        int peak = 0;
        for (int16_t s : clip->Samples)
            peak = std::max(peak, std::abs(int(s)));
        int run = 0, longest = 0;
        for (int16_t s : clip->Samples) {
            run = std::abs(int(s)) == peak ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(peak, 32767) << clip->Name << " reaches the rail";
        EXPECT_LE(longest, 2) << clip->Name << " holds its peak " << peak << " for " << longest << " samples";
    }
    EXPECT_GT(files, 10);
}

// Where the cars are heard from: the player's car, just ahead of the chase camera, at its full volume
// and in both ears alike; the run's bot fainter when far ahead, and from its side when it drives beside
// the player on the wall. The run stands still while one engine at a time is rendered alone, placed and
// then unplaced, so that the two renders differ only in where the voice sounds from.
TEST_F(AudioMix, CarsAreHeardFromWhereTheyDrive) {
    Autopilot& pilot = *run;
    ASSERT_TRUE(pilot.Start()) << pilot.Error();
    World& world = pilot.GetWorld();
    BotsManager* bots = FindObjectOfType<BotsManager>();
    ASSERT_NE(bots, nullptr);
    for (int i = 0; i < 60 * 20 && bots->Bots().empty(); ++i)
        pilot.Frame();
    ASSERT_EQ(bots->Bots().size(), 1u) << "no bot came in 20 s";
    for (int i = 0; i < 60; ++i)
        pilot.Frame();
    TubeCarController* player = pilot.Car();
    TubeCarController* bot = bots->Bots()[0].Get();
    ASSERT_TRUE(player && bot);
    AudioSource* playerEngine = player->GetComponent<CarAudio>()->EngineSource();
    AudioSource* botEngine = bot->GetComponent<CarAudio>()->EngineSource();
    ASSERT_TRUE(playerEngine->IsPlaying() && botEngine->IsPlaying());
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);

    // The left and right loudness of `only`, every other source muted, once its voice has settled.
    struct Ears {
        double Left = 0, Right = 0;
        double Both() const { return Left + Right; }
    };
    auto render = [&](AudioSource* only, float spatialBlend) {
        const float blend = only->SpatialBlend;
        only->SpatialBlend = spatialBlend;
        for (AudioSource* source : world.Enabled<AudioSource>())
            source->Mute = source != only;
        double left = 0, right = 0;
        for (int frame = 0; frame < 8; ++frame) {
            device.Update(Autopilot::FrameSeconds);
            if (frame < 4)
                continue;
            const auto& mix = device.LoopbackSamples();
            for (size_t i = 0; i + 1 < mix.size(); i += 2) {
                left += double(mix[i]) * mix[i];
                right += double(mix[i + 1]) * mix[i + 1];
            }
        }
        only->SpatialBlend = blend;
        return Ears{std::sqrt(left), std::sqrt(right)};
    };
    auto seen = [&](const TubeCarController& car) {
        return camera->GetTransform().InverseTransformPoint(car.GetTransform().Position());
    };

    const glm::vec3 playerSeen = seen(*player);
    const Ears playerPlaced = render(playerEngine, 1), playerFlat = render(playerEngine, 0);
    ASSERT_GT(playerFlat.Both(), 0);
    EXPECT_NEAR(playerPlaced.Left / playerPlaced.Right, 1.0, 0.15)
        << "the player's car, " << playerSeen.x << " right and " << playerSeen.z << " ahead of the camera";
    EXPECT_GT(playerPlaced.Both(), playerFlat.Both() * 0.7) << "the player's car at its full volume";

    // The bot far ahead in the player's lane.
    const glm::vec3 at = player->GetTransform().Position();
    bot->GetTransform().SetPosition(at + glm::vec3(0, 0, 40));
    const Ears farPlaced = render(botEngine, 1), farFlat = render(botEngine, 0);
    ASSERT_GT(farFlat.Both(), 0);
    EXPECT_LT(farPlaced.Both(), farFlat.Both() * 0.4) << "the bot 40 units ahead is fainter";
    EXPECT_LT(farPlaced.Both() / farFlat.Both(), playerPlaced.Both() / playerFlat.Both() / 2);
    std::printf(
        "the player's car (%.1f, %.1f, %.1f) from the camera: %.2f of its unplaced loudness, left/right "
        "%.2f; the bot 40 ahead: %.2f\n",
        playerSeen.x, playerSeen.y, playerSeen.z, playerPlaced.Both() / playerFlat.Both(),
        playerPlaced.Left / playerPlaced.Right, farPlaced.Both() / farFlat.Both());

    // The bot beside the player, a quarter turn round the wall either way.
    const float angle = TubeCarControllerAccess::angle(*player);
    for (const float turn : {glm::half_pi<float>(), -glm::half_pi<float>()}) {
        const float a = angle + turn, radius = bot->Tuning.radius;
        bot->GetTransform().SetPosition({std::sin(a) * radius, std::cos(a) * radius, at.z});
        const glm::vec3 botSeen = seen(*bot);
        ASSERT_GT(std::abs(botSeen.x), 2.0f) << "the bot is not beside the camera";
        const Ears beside = render(botEngine, 1);
        const double near = botSeen.x > 0 ? beside.Right : beside.Left;
        const double far = botSeen.x > 0 ? beside.Left : beside.Right;
        std::printf("the bot beside, %.1f right of the camera: near ear %.2f of the far one's\n", botSeen.x,
                    near / far);
        EXPECT_GT(near, far * 1.5) << "the bot " << botSeen.x
                                   << " to the camera's right is heard on that side";
    }
}

} // namespace
} // namespace wr::desktop
