/*
 * Checks when the music starts, which clip it plays, how its volume rises and how the death effect
 * changes its low-pass filter. The fixture builds the music object before any scene is loaded,
 * because loading the game scene is what starts it; tests change the source or the clips first,
 * then call LoadGame.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/GameFixture.h"
#include "game/presentation/MusicManager.h"
#include "game/presentation/QualityManager.h"

namespace wr {
namespace {

// A music object as the game makes it (the source at volume 0, a low-pass filter, two tracks), before the
// game scene loads.
struct MusicManagerTest : test::GameFixture {
    // The order of these members matters: make() uses the object, the source and the filter, so
    // music must be initialized last.
    GameObject& object = GameObject::Create("Music");
    AudioSource& source = object.AddComponent<AudioSource>();
    AudioLowPassFilter& filter = object.AddComponent<AudioLowPassFilter>();
    MusicManager& music = make();

    MusicManager& make() {
        source.Volume = 0;
        source.Loop = true;
        filter.CutoffFrequency = MusicManager::OpenCutoff;
        MusicManager& m = object.AddComponent<MusicManager>();
        m.clips = {AudioClip::Silent("track_a", 16), AudioClip::Silent("track_b", 15)};
        m.source = source.Self<AudioSource>();
        // An empty scene that is not the game scene, for checking that loading it starts nothing.
        SceneManager::Register("MusicTestOther", [] {});
        return m;
    }
};

TEST_F(MusicManagerTest, StartsOnceTheGameSceneLoadsAndFadesUpToHalfVolume) {
    world.Scenes().LoadScene("MusicTestOther");
    EXPECT_FALSE(source.IsPlaying()) << "only the game scene starts it";
    LoadGame();
    ASSERT_TRUE(source.IsPlaying());
    EXPECT_TRUE(source.Clip == music.clips[0] || source.Clip == music.clips[1]);
    double seconds = 0;
    // The limit of 5 s makes a missing fade fail the test rather than loop forever.
    while (source.Volume < 0.5f && seconds < 5) {
        world.Frame(0.01);
        seconds += 0.01;
    }
    EXPECT_NEAR(seconds, 0.5 / 0.3, 0.02) << "0.3 a second: about 1.7 s from silence";
    EXPECT_NEAR(source.Volume, 0.5f, 0.01f);
    // Another second at 0.3 a second would reach 0.8 if the fade did not stop at half volume.
    world.Frame(1.0);
    EXPECT_NEAR(source.Volume, 0.5f, 0.01f) << "and there it stays";
    EXPECT_TRUE(world.SurvivesSceneLoad(object));
}

TEST_F(MusicManagerTest, MusicAlreadyPlayingIsLeftAlone) {
    auto own = AudioClip::Silent("own", 10);
    source.Clip = own;
    // Below half volume, so that a fade started by mistake would show: a second at 0.3 would lift
    // it to 0.5.
    source.Volume = 0.2f;
    source.Play();
    world.Frame(1.0);
    LoadGame();
    EXPECT_EQ(source.Clip, own);
    // The second played before the scene load is still there; a restart would read 0.
    EXPECT_NEAR(source.Time(), 1.0, 1e-9) << "not restarted";
    world.Frame(1.0);
    EXPECT_FLOAT_EQ(source.Volume, 0.2f) << "no fade";
}

TEST_F(MusicManagerTest, WithoutTracksItPlaysTheSourcesOwnClip) {
    auto own = AudioClip::Silent("own", 10);
    source.Clip = own;
    // Cleared before LoadGame, because the clip is chosen during the scene load.
    music.clips.clear();
    LoadGame();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.Clip, own);
}

TEST_F(MusicManagerTest, TheDeathEffectMufflesTheMusicAtOnce) {
    // No frame runs between the calls and the checks, so the cutoff has to change within the call,
    // without a blend.
    QualityManager::updateDeathEffect(true);
    EXPECT_FLOAT_EQ(filter.CutoffFrequency, MusicManager::MuffledCutoff);
    QualityManager::updateDeathEffect(false);
    EXPECT_FLOAT_EQ(filter.CutoffFrequency, 22000);
    MusicManager::SetMuffled(true);
    EXPECT_FLOAT_EQ(filter.CutoffFrequency, MusicManager::MuffledCutoff);
}

} // namespace
} // namespace wr
