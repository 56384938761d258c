/*
 * Checks three parts of the desktop front end without opening a window: touch phases and tap
 * counts, the shared flag parser, and sound mixed into memory instead of played. The touch tests
 * feed Down, Move and Up, read FrameTouches, then call EndFrame, which ages the phases and drops
 * finished touches. The flag tests compare parsed values and whole error texts. The audio tests
 * set the loopback variable before opening the device, then change a source and call Update before
 * measuring, because the device follows the scene there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "desktop/AudioDevice.h"
#include "desktop/Desktop.h"
#include "desktop/TouchTracker.h"
#include "engine/Audio.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace wr::desktop {
namespace {

TEST(TouchTracker, TouchesBeginHoldAndEndOverFrames) {
    TouchTracker t;
    t.Down(0, {10, 10}, 0.0);
    ASSERT_EQ(t.FrameTouches().size(), 1u);
    EXPECT_EQ(t.FrameTouches()[0].Phase, TouchPhase::Began);
    t.EndFrame();
    EXPECT_EQ(t.FrameTouches()[0].Phase, TouchPhase::Stationary);
    t.Move(0, {20, 10});
    EXPECT_EQ(t.FrameTouches()[0].Phase, TouchPhase::Moved);
    t.EndFrame();
    // The ended touch stays in the list until the next EndFrame, so a frame can still react to the
    // release.
    t.Up(0, {20, 10});
    EXPECT_EQ(t.FrameTouches()[0].Phase, TouchPhase::Ended);
    t.EndFrame();
    EXPECT_TRUE(t.FrameTouches().empty());
}

TEST(TouchTracker, AQuickTapIsSeenAsBegunInTheNextFrame) {
    TouchTracker t;
    t.Down(3, {50, 50}, 0.0);
    t.Up(3, {50, 50}); // down and up between two frames
    ASSERT_EQ(t.FrameTouches().size(), 1u);
    EXPECT_EQ(t.FrameTouches()[0].Phase, TouchPhase::Began);
    // The release came before the first EndFrame, so this one removes the touch outright: such a
    // tap is reported for a single frame and never as Ended.
    t.EndFrame();
    EXPECT_TRUE(t.FrameTouches().empty());
}

TEST(TouchTracker, DoubleTapNeedsQuickAndNearTaps) {
    struct Case {
        double SecondAt;
        glm::vec2 SecondPos;
        int Expected;
    };
    // The first tap is at (100, 100) at time 0, so the rows lie 5, 0, 200 and 60 units away. The
    // last row, 60 units and 0.3 seconds, pins both limits as inclusive.
    const std::vector<Case> cases = {
        {0.2, {105, 100}, 2}, // quick and near: a double tap
        {0.5, {100, 100}, 1}, // too slow
        {0.1, {300, 100}, 1}, // too far
        {0.3, {100, 160}, 2}, // at both limits
    };
    for (const Case& c : cases) {
        TouchTracker t;
        t.Down(1, {100, 100}, 0.0);
        t.Up(1, {100, 100});
        t.EndFrame();
        t.Down(1, c.SecondPos, c.SecondAt);
        EXPECT_EQ(t.FrameTouches().back().TapCount, c.Expected) << c.SecondAt;
    }
    // A third quick tap counts on; a mouse passes its own click count.
    TouchTracker t;
    // Taps at 0, 0.1 and 0.2 seconds in one place, each quick enough after the one before to
    // continue the count.
    for (int i = 0; i < 3; ++i) {
        t.Down(1, {0, 0}, 0.1 * i);
        t.Up(1, {0, 0});
        t.EndFrame();
    }
    // This press comes 4.8 seconds after the last tap, so counting by time would give 1; the 2 can
    // come only from the passed click count.
    t.Down(0, {0, 0}, 5.0, 2);
    EXPECT_EQ(t.FrameTouches().back().TapCount, 2);
}

// The game's and the window's flags are read in one pass: a value is never taken from the next flag, and
// every value is checked against its range.
TEST(DesktopFlags, TheGamesAndTheWindowsFlagsAreReadTogether) {
    std::vector<std::string_view> args = {"--width",  "800", "--autoplay",   "--screenshot", "a.png",
                                          "--frames", "30",  "--fullscreen", "--seed",       "4"};
    std::string error;
    auto flags = ParseProgramFlags(args, error);
    ASSERT_TRUE(flags) << error;
    EXPECT_EQ(flags->Window.Width, 800);
    // No --height is given, so this is the default, which setting the width leaves alone.
    EXPECT_EQ(flags->Window.Height, 720);
    EXPECT_EQ(flags->Window.Screenshot, "a.png");
    EXPECT_EQ(flags->Window.Frames, 30);
    EXPECT_TRUE(flags->Window.Fullscreen);
    EXPECT_TRUE(flags->Game.Autoplay);
    EXPECT_EQ(flags->Game.Seed, 4u);

    struct Bad {
        std::vector<std::string_view> args;
        const char* error;
    };
    const Bad bad[] = {
        {{"--width"}, "--width needs a value"},
        {{"--width", "12"}, "--width takes a number of pixels from 64 to 16384, not \"12\""},
        {{"--height", "tall"}, "--height takes a number of pixels from 64 to 16384, not \"tall\""},
        {{"--frames", "0"}, "--frames takes a number of frames from 1 to 1000000, not \"0\""},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--data-dir", "--fullscreen", "--headless"}, "--data-dir needs a value"},
        {{"--fullscreen", "--wide"}, "unknown flag \"--wide\""},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(ParseProgramFlags(b.args, error)) << b.args[0];
        // The text is compared whole, so rewording a message or changing a range in the parser
        // means changing this table too.
        EXPECT_EQ(error, b.error);
    }
    auto help = ParseProgramFlags(std::vector<std::string_view>{"--help"}, error);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->Game.Help);
    for (const char* flag : {"--width", "--fullscreen", "--screenshot", "--headless", "--runs", "--backend"})
        EXPECT_NE(ProgramUsage().find(flag), std::string::npos) << flag;
}

// Without a sound card the device falls back to loopback: sources still play (their samples are
// rendered and thrown away), voices follow the sources, and a muffled source stays quieter.
TEST(AudioDevice, LoopbackPlaysSourcesAndFollowsThem) {
    setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 1);
    World world;
    AudioDevice device;
    std::string note;
    ASSERT_TRUE(device.Open(note)) << note;
    EXPECT_TRUE(device.IsLoopback());

    GameObject& speaker = GameObject::Create("speaker");
    AudioSource& source = speaker.AddComponent<AudioSource>();
    source.Clip = Resources::LoadAudioClip("Sounds/music_1");
    source.Loop = true;
    device.Update(0.05);
    EXPECT_EQ(device.VoiceCount(), 1);
    EXPECT_LT(device.LoopbackPeak(), 50) << "nothing plays before Play (dither at most)";

    source.Play();
    device.Update(0.05);
    const int open = device.LoopbackPeak();
    EXPECT_GT(open, 1000);

    source.Volume = 0;
    // The level is measured after a second update, which gives the voice time to settle at its new
    // volume.
    device.Update(0.05);
    device.Update(0.05);
    EXPECT_LT(device.LoopbackPeak(), open / 4) << "volume reaches the voice";

    // Full volume is restored first, so that the drop below the open level comes from the filter
    // alone.
    source.Volume = 1;
    speaker.AddComponent<AudioLowPassFilter>().CutoffFrequency = 300;
    device.Update(0.05);
    device.Update(0.05);
    EXPECT_LT(device.LoopbackPeak(), open) << "the low-pass filter takes the edge off the arpeggio";

    source.Stop();
    device.Update(0.05);
    device.Update(0.05);
    EXPECT_LT(device.LoopbackPeak(), 50);
    GameObject::Destroy(speaker);
    // The world runs a frame between Destroy and the device's update, so the source is gone by the
    // time the voices are matched to sources again.
    world.Frame(0.01);
    device.Update(0.05);
    EXPECT_EQ(device.VoiceCount(), 0) << "voices of destroyed sources go";
}

// A placed source sounds from where it is, heard from the main camera: fainter far away, louder in the
// ear on its side.
TEST(AudioDevice, PlacedSourcesAreHeardFromTheMainCamera) {
    setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 1);
    World world;
    AudioDevice device;
    std::string note;
    ASSERT_TRUE(device.Open(note)) << note;
    GameObject& eye = GameObject::Create("camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    GameObject& speaker = GameObject::Create("speaker");
    AudioSource& source = speaker.AddComponent<AudioSource>();
    source.Clip = Resources::LoadAudioClip("Sounds/engine");
    source.Loop = true;
    source.SpatialBlend = 1;
    // Distance starts to weaken the sound beyond 10 units: at 5 it is at full strength, at 80 it
    // falls to 10/80, an eighth. The check below allows up to a quarter.
    source.MinDistance = 10;
    source.Play();
    // Loudness of the left and right channels once the voice has settled where it is.
    auto loudness = [&](glm::vec3 at) {
        speaker.GetTransform().SetPosition(at);
        double left = 0, right = 0;
        for (int frame = 0; frame < 6; ++frame) {
            device.Update(0.05);
            const auto& mix = device.LoopbackSamples();
            // The first three updates still run but are not counted, as the voice may be gliding
            // from its previous position.
            if (frame < 3)
                continue;
            // Samples alternate left and right, so each step takes one pair; the bound also copes
            // with an empty mix.
            for (size_t i = 0; i + 1 < mix.size(); i += 2) {
                left += double(mix[i]) * mix[i];
                right += double(mix[i + 1]) * mix[i + 1];
            }
        }
        // The root of the summed squares grows in step with amplitude: samples 3 and 4 give 5. It
        // is not divided by the sample count, so results compare only because every call sums the
        // same three updates.
        return std::pair{std::sqrt(left), std::sqrt(right)};
    };
    const auto [nearLeft, nearRight] = loudness({0, 0, 5});
    EXPECT_GT(nearLeft, 0);
    EXPECT_NEAR(nearLeft / nearRight, 1.0, 0.05) << "straight ahead: both ears alike";
    const auto [farLeft, farRight] = loudness({0, 0, 80});
    EXPECT_LT(farLeft + farRight, (nearLeft + nearRight) / 4) << "80 units off: an eighth as loud";
    // About 8.2 units away, still inside the minimum distance, so the difference between the ears
    // comes from direction and not from fading.
    const auto [sideLeft, sideRight] = loudness({8, 0, 2});
    EXPECT_GT(sideRight, sideLeft * 1.5) << "to the camera's right: the right ear";
    // Half a turn about the vertical axis; the speaker goes back to the same spot, so only the
    // camera's rotation can swap the ears.
    eye.GetTransform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    const auto [turnedLeft, turnedRight] = loudness({8, 0, 2});
    EXPECT_GT(turnedLeft, turnedRight * 1.5) << "the camera turned round: now on its left";
    source.SpatialBlend = 0;
    const auto [flatLeft, flatRight] = loudness({0, 0, 80});
    EXPECT_GT(flatLeft + flatRight, (farLeft + farRight) * 4) << "an unplaced source ignores distance";
}

} // namespace
} // namespace wr::desktop
