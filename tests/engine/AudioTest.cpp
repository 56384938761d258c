/*
 * Checks sound playback on silent clips, then 16-bit WAV writing and reading, then the random
 * numbers used for sound variations. In the playback tests Play starts the source's clock, world
 * frames advance it by real time multiplied by pitch, and the position or IsPlaying is read back.
 * No test waits for real time to pass, because the frame length is passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace wr {
namespace {

struct AudioTest : ::testing::Test {
    World world;
    AudioSource& source = GameObject::Create("speaker").AddComponent<AudioSource>();
};

TEST_F(AudioTest, OneShotPlaysForItsLengthScaledByPitch) {
    source.Clip = AudioClip::Silent("beep", 1.0f);
    source.Pitch = 2;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    world.Frame(0.25);
    EXPECT_TRUE(source.IsPlaying());
    // A 0.25 s frame at pitch 2 covers 0.5 s of the clip. The second frame brings the position to
    // 1.0, the clip's length, which already counts as ended.
    EXPECT_DOUBLE_EQ(source.Time(), 0.5);
    world.Frame(0.25);
    EXPECT_FALSE(source.IsPlaying()) << "at pitch 2 a one-second clip ends after half a second";
}

TEST_F(AudioTest, PlaybackRunsInRealTimeAndLoopsWrap) {
    source.Clip = AudioClip::Silent("loop", 1.0f);
    source.Loop = true;
    source.Play();
    Time::SetTimeScale(0);
    world.Frame(0.75);
    // 0.75 + 0.5 = 1.25 s, which wraps to 0.25 in the one-second clip.
    world.Frame(0.5);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.25, 1e-9) << "a paused game does not stop sounds";
}

TEST_F(AudioTest, PlayRestartsStopAndDeactivationEnd) {
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "no clip, nothing to play";
    source.Clip = AudioClip::Silent("c", 2.0f);
    source.Play();
    world.Frame(1.0);
    // The serial tells a restart from a sound that simply kept playing, since IsPlaying is true in
    // both cases.
    const uint64_t serial = source.PlaySerial();
    source.Play();
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
    EXPECT_EQ(source.PlaySerial(), serial + 1);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    source.Object().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, ListenerPauseHoldsEverySource) {
    source.Clip = AudioClip::Silent("c", 1.0f);
    source.Play();
    AudioListener::Paused() = true;
    world.Frame(2.0);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
}

TEST_F(AudioTest, FilterIsFoundOnItsObject) {
    EXPECT_EQ(AudioLowPassFilter::On(source.Object()), nullptr);
    auto& filter = source.Object().AddComponent<AudioLowPassFilter>();
    EXPECT_EQ(AudioLowPassFilter::On(source.Object()), &filter);
    filter.SetEnabled(false);
    EXPECT_EQ(AudioLowPassFilter::On(source.Object()), nullptr);
}

TEST(AudioClip, WaveFilesRoundTripAndBrokenOnesAreRefused) {
    auto clip = AudioClip::FromSamples("stereo", {0, 1000, -1000, 32767, -32768, 7}, 22050, 2);
    std::string error;
    auto back = AudioClip::FromWav("back", clip->ToWav(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Samples, clip->Samples);
    EXPECT_EQ(back->Channels, 2);
    EXPECT_EQ(back->SampleRate, 22050);
    EXPECT_NEAR(back->Length, 3.0 / 22050, 1e-9);

    const std::string good = clip->ToWav();
    auto patched = [&](size_t at, std::string bytes) {
        std::string file = good;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    struct Case {
        const char* What;
        std::string Bytes;
        const char* Error;
    };
    // In the plain WAV header the format code is at byte 20, the bits per sample at 34, and the
    // data chunk starts at 36. The patches pass a length of 2 because their second byte is zero
    // and would end a C string. Cutting 4 bytes leaves 8 of the 12 sample bytes.
    const std::vector<Case> cases = {
        {"empty", "", "not a RIFF WAVE file"},
        {"text", "hello, this is not a sound", "not a RIFF WAVE file"},
        {"8-bit", patched(34, std::string("\x08\x00", 2)), "only 16-bit PCM"},
        {"float", patched(20, std::string("\x03\x00", 2)), "only 16-bit PCM"},
        {"cut short", good.substr(0, good.size() - 4), "runs past the end"},
        {"no samples", good.substr(0, 36), "no sample data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The first two cases expect the same message, so one left over could pass for the next.
        error.clear();
        EXPECT_FALSE(AudioClip::FromWav("bad", c.Bytes, error));
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    }
}

TEST(AudioRandom, StaysInRangeAndLeavesTheGameStreamAlone) {
    auto seeded = [] {
        WorldOptions options;
        options.Seed = 7;
        return options;
    };
    World world{seeded()};
    const float gameFirst = Random::Value();
    // With the same seed, this world's first game number equals gameFirst unless the sound draws
    // below take from its stream.
    World again{seeded()};
    for (int i = 0; i < 1000; ++i) {
        const int k = AudioRandom::Range(0, 3);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 3);
        const float f = AudioRandom::Range(0.7f, 1.3f);
        EXPECT_GE(f, 0.7f);
        EXPECT_LE(f, 1.3f);
    }
    EXPECT_EQ(Random::Value(), gameFirst) << "sound variations draw nothing from the game's numbers";
    // The integer range excludes its upper end, so 5 to 5 is empty and gives the lower bound.
    EXPECT_EQ(AudioRandom::Range(5, 5), 5);
}

} // namespace
} // namespace wr
