/*
 * Checks the sound files through the same loading calls for both good and bad input. The first
 * test walks the paths in the SoundsData asset and holds each clip to a length range, a minimum
 * loudness and, for loops, a small step at the seam. The second points the resource root at a
 * temporary directory holding one good and one broken file, then looks at what LoadClips returns
 * and logs. Because that root outlives the World, the second test has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../engine/TempDir.h"
#include "content/Sounds.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace wr::content {
namespace {

int peak(const AudioClip& clip) {
    int p = 0;
    // Widening to int first matters for -32768, whose magnitude 32768 does not fit in 16 bits. A
    // clip without samples has a peak of 0 and so fails the loudness check.
    for (int16_t s : clip.Samples)
        p = std::max(p, std::abs(int(s)));
    return p;
}

// Every sound the data asset names is a shipped file that loads and is heard, in a length that suits
// its use; the loops join without a click.
TEST(Sounds, EveryNamedClipShipsAndIsAudible) {
    World world;
    auto data = Resources::Load<SoundsData>(SoundsData::Path);
    ASSERT_TRUE(data);
    const SoundsData::Car& car = data->CarSounds;
    const SoundsData::Interface& ui = data->InterfaceSounds;
    struct Case {
        std::vector<std::string> Paths;
        float MinSeconds, MaxSeconds;
        bool Loops;
    };
    // Single paths are wrapped in an extra pair of braces, while fields that already hold several
    // variants are passed as they are. The numbers are the shortest and longest length allowed, in
    // seconds.
    const std::vector<Case> cases = {
        {{car.Engine}, 0.5f, 2, true},       {{car.NitroStart}, 0.4f, 1.5f, false},
        {{car.NitroLoop}, 0.5f, 2, true},    {car.Crash, 0.5f, 2, false},
        {car.Skid, 0.1f, 1, false},          {ui.Click, 0.01f, 0.2f, false},
        {ui.Coin, 0.1f, 0.5f, false},        {{ui.PowerUp}, 0.1f, 1, false},
        {{ui.Purchase}, 0.2f, 1, false},     {{ui.Error}, 0.1f, 1, false},
        {{ui.ChestOpen}, 0.3f, 1.5f, false}, {data->MusicSounds.Tracks, 10, 30, true},
    };
    for (const Case& c : cases) {
        // An empty list would otherwise pass without a single clip being loaded.
        ASSERT_FALSE(c.Paths.empty());
        for (const std::string& path : c.Paths) {
            SCOPED_TRACE(path);
            auto clip = LoadClip(path);
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip, LoadClip(path)) << "read once per world";
            EXPECT_GE(clip->Length, c.MinSeconds);
            EXPECT_LE(clip->Length, c.MaxSeconds);
            EXPECT_GT(peak(*clip), 3000) << "audible";
            if (c.Loops) {
                // When a loop wraps, the last sample is followed directly by the first, so a large
                // difference between them is a jump in the waveform. The limit is about 8 percent
                // of the 16-bit peak.
                EXPECT_LT(std::abs(int(clip->Samples.back()) - int(clip->Samples.front())), 2500)
                    << "the loop joins without a click";
            }
        }
    }
    EXPECT_GT(data->MusicSounds.Tracks.size(), 1u) << "a choice of tracks";
    EXPECT_EQ(data->MusicSounds.StartVolume, 0) << "the music fades up from silence";
}

// A missing or broken sound file is named in the log and leaves that sound out; the others still play.
TEST(Sounds, MissingOrBrokenClipsAreLoggedAndLeftOut) {
    test::TempDir dir;
    dir.Write("Sounds/broken.wav", "some text, not a sound");
    dir.Write("Sounds/good.wav", AudioClip::FromSamples("good", std::vector<int16_t>(100, 1000))->ToWav());
    // Creating the World below with its own ResourceRoot changes the shared root, so the old one
    // is kept for the tests that follow.
    const std::filesystem::path previousRoot = Resources::Root();
    {
        WorldOptions options;
        options.ResourceRoot = dir.Path();
        World world{std::move(options)};
        // Cleared after the World exists, so that the messages checked below come from the loading
        // calls.
        Log::Clear();
        auto clips = LoadClips({"Sounds/missing", "Sounds/broken", "Sounds/good"});
        // Fatal because clips[0] is read next.
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0]->Name, "Sounds/good");
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "Resource not found: Sounds/missing"));
        EXPECT_TRUE(
            Log::Contains(LogLevel::Error, "Resource Sounds/broken is not a sound: not a RIFF WAVE file"));
        EXPECT_FALSE(LoadClip(""));
    }
    // Restored after the inner scope has ended, when the World that used the temporary directory
    // is already gone.
    Resources::SetRoot(previousRoot);
}

} // namespace
} // namespace wr::content
