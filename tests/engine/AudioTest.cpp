#include <gtest/gtest.h>

#include <cmath>

#include "engine/Audio.h"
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

TEST(Synth, ClipsHaveTheirLengthAndStayInRange) {
    auto tone = Synth::Tone("t", 0.5f, 440, 880, 0.5f);
    EXPECT_NEAR(tone->Length, 0.5f, 1e-3);
    auto noise = Synth::Noise("n", 0.3f, 0.8f);
    EXPECT_NEAR(noise->Length, 0.3f, 1e-3);
    auto hum = Synth::Hum("h", 1.0f, 55);
    // A loop ends where it starts: the last sample leads smoothly into the first.
    EXPECT_LT(std::abs(int(hum->Samples.back()) - int(hum->Samples.front())), 2000);
    int peak = 0;
    for (auto* clip : {tone.get(), noise.get(), hum.get()})
        for (int16_t s : clip->Samples)
            peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 1000) << "not silent";
}

} // namespace
} // namespace wr
