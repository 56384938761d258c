/*
 * Checks the car's sounds, first on a bare component with silent clips, then on the template's car
 * and on the garage car of the loaded scene. The nitro is the part with timing: switching it on
 * plays an ignition clip, and after a wait in game time the same voice changes to the looping
 * clip. Tests step the world in short frames and look at each voice's clip and playing state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Audio.h"
#include "engine/World.h"
#include "game/car/CarAudio.h"
#include "game/car/CarFixture.h"

namespace wr::test {
namespace {

// A bare CarAudio with silent clips of known lengths: the nitro ignition lasts 1 s, so its loop takes
// over 0.7 s after the ignition starts.
struct CarAudioTest : ::testing::Test {
    // The order of these members matters, as they are initialised in the order of declaration:
    // make() creates its object in the world and reads both clips, so audio must come after them.
    World world;
    std::shared_ptr<const AudioClip> start = AudioClip::Silent("nitro_start", 1.0f);
    std::shared_ptr<const AudioClip> loop = AudioClip::Silent("nitro_loop", 2.0f);
    CarAudio& audio = make();

    CarAudio& make() {
        GameObject& car = GameObject::Create("car");
        CarAudio& a = car.AddComponent<CarAudio>();
        a.nitroStart = start;
        a.nitroLoop = loop;
        return a;
    }
    // Clips are compared by address, so two clips of equal length are still told apart.
    const AudioClip* nitroClip() const { return audio.NitroSource()->Clip.get(); }
    // Frames of 0.01 s of game time.
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            world.Frame(0.01);
    }
};

TEST_F(CarAudioTest, MakesFourVoicesInOrderEngineSkidCrashNitro) {
    std::vector<AudioSource*> voices;
    audio.Object().GetComponents(voices);
    ASSERT_EQ(voices.size(), 4u);
    EXPECT_EQ(voices[0], audio.EngineSource());
    EXPECT_EQ(voices[1], audio.SkidSource());
    EXPECT_EQ(voices[2], audio.CrashSource());
    EXPECT_EQ(voices[3], audio.NitroSource());
    // Engine and nitro are held sounds and repeat; skid and crash play once.
    EXPECT_TRUE(voices[0]->Loop);
    EXPECT_FALSE(voices[1]->Loop);
    EXPECT_FALSE(voices[2]->Loop);
    EXPECT_TRUE(voices[3]->Loop);
}

TEST_F(CarAudioTest, NitroLoopTakesOverPointThreeSecondsBeforeTheIgnitionEnds) {
    audio.SetActiveNitro(true);
    AudioSource& nitro = *audio.NitroSource();
    EXPECT_TRUE(nitro.IsPlaying());
    EXPECT_FLOAT_EQ(nitro.Volume, 0.7f);
    EXPECT_EQ(nitroClip(), start.get());
    // 69 and 71 frames lie on either side of the 0.7 s switch. Frame 70 itself is avoided, since a
    // sum of 0.01 steps may land just below or above it.
    frames(69);
    EXPECT_EQ(nitroClip(), start.get()) << "0.69 s in";
    frames(2);
    EXPECT_EQ(nitroClip(), loop.get()) << "0.71 s in";
    EXPECT_TRUE(nitro.IsPlaying());
    EXPECT_LE(nitro.Time(), 0.02) << "the loop plays from its start";
    // 3 s is longer than the 2 s clip, so the voice can still be playing only by wrapping around.
    frames(300);
    EXPECT_TRUE(nitro.IsPlaying()) << "and goes on looping";
}

TEST_F(CarAudioTest, NitroAgainDuringTheIgnitionRestartsItAndTheWait) {
    audio.SetActiveNitro(true);
    // If the first wait were still running, it would switch the clip 20 frames after the second
    // start, well within the 69 frames below.
    frames(50);
    audio.SetActiveNitro(true);
    EXPECT_EQ(nitroClip(), start.get());
    EXPECT_DOUBLE_EQ(audio.NitroSource()->Time(), 0.0) << "the ignition starts over";
    frames(69);
    EXPECT_EQ(nitroClip(), start.get()) << "1.19 s after the first, 0.69 s after the second";
    frames(2);
    EXPECT_EQ(nitroClip(), loop.get());
}

TEST_F(CarAudioTest, NitroOffDuringTheIgnitionStopsItAndTheLoopNeverBegins) {
    audio.SetActiveNitro(true);
    frames(30);
    audio.SetActiveNitro(false);
    EXPECT_FALSE(audio.NitroSource()->IsPlaying());
    // 2 s is far past the switch, so a wait left running would have started the loop by now.
    frames(200);
    EXPECT_FALSE(audio.NitroSource()->IsPlaying());
    EXPECT_EQ(nitroClip(), start.get());
}

TEST_F(CarAudioTest, TheSwitchWaitsInGameTime) {
    audio.SetActiveNitro(true);
    Time::SetTimeScale(0);
    frames(200);
    EXPECT_EQ(nitroClip(), start.get()) << "a paused game holds the switch";
    Time::SetTimeScale(1);
    // The full 0.71 s is needed again, because none of the wait passed while time stood still.
    frames(71);
    EXPECT_EQ(nitroClip(), loop.get());
}

TEST_F(CarAudioTest, CrashAndSkidPickAmongTheirVariants) {
    auto only = AudioClip::Silent("crash", 1.0f);
    audio.crashSounds = {only};
    for (int i = 0; i < 5; ++i) {
        audio.PlayCrashSound();
        EXPECT_EQ(audio.CrashSource()->Clip, only) << "a list of one always plays that clip";
        EXPECT_TRUE(audio.CrashSource()->IsPlaying());
    }
    auto a = AudioClip::Silent("skid_a", 0.5f), b = AudioClip::Silent("skid_b", 0.5f);
    audio.skidSounds = {a, b};
    int played[2] = {0, 0};
    for (int i = 0; i < 200; ++i) {
        audio.PlaySkidSound();
        played[audio.SkidSource()->Clip == a ? 0 : 1] += 1;
    }
    // An even pick gives about 100 of 200, with a standard deviation near 7, so falling to 60 by
    // chance is very unlikely.
    EXPECT_GT(played[0], 60);
    EXPECT_GT(played[1], 60);
    audio.crashSounds.clear();
    // No frame has run since the last crash clip began, so the voice was still playing: an empty
    // list has to stop it, not just start nothing.
    audio.PlayCrashSound();
    EXPECT_FALSE(audio.CrashSource()->IsPlaying()) << "no clip: silent, and nothing breaks";
}

// The template's car, driving.
class CarAudioOnCarTest : public CarFixture {};

TEST_F(CarAudioOnCarTest, EnginePitchFollowsTheSpeed) {
    CarAudio* audio = car->GetComponent<CarAudio>();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->engineSound) << "the template's engine clip";
    struct Case {
        float Speed, Pitch;
    };
    // The pitch is 0.8 + speed / 80, so 40 gives 1.3. It is not capped at 80: 90 gives 1.925.
    for (const Case c : {Case{0, 0.8f}, Case{40, 1.3f}, Case{80, 1.8f}, Case{90, 1.925f}}) {
        A::speed(*car) = c.Speed;
        world.Frame(0.01);
        EXPECT_TRUE(audio->EngineSource()->IsPlaying());
        EXPECT_EQ(audio->EngineSource()->Clip, audio->engineSound);
        EXPECT_NEAR(audio->EngineSource()->Pitch, c.Pitch, 1e-5) << "speed " << c.Speed;
    }
}

TEST_F(CarAudioOnCarTest, EveryHitSoundsTheCrashSurvivedOrNot) {
    CarAudio* audio = car->GetComponent<CarAudio>();
    ASSERT_FALSE(audio->crashSounds.empty());
    A::shieldTimer(*car) = 5;
    A::nitroTimer(*car) = -5; // long after any nitro
    car->OnTriggerEnter(ObstaclePiece());
    EXPECT_TRUE(audio->CrashSource()->IsPlaying()) << "a hit the shield takes";
    // Silenced so that the second check cannot pass on the sound of the first hit.
    audio->CrashSource()->Stop();
    // Without the shield the next hit is fatal.
    A::shieldTimer(*car) = 0;
    car->OnTriggerEnter(ObstaclePiece());
    EXPECT_TRUE(car->Dead);
    EXPECT_TRUE(audio->CrashSource()->IsPlaying()) << "the crash";
}

class GarageCarAudioTest : public GameFixture {};

TEST_F(GarageCarAudioTest, TheGarageCarIsSilentButItsNitroBurstIgnites) {
    LoadGame();
    TubeCarController* garageCar = Car();
    ASSERT_NE(garageCar, nullptr);
    CarAudio* audio = garageCar->GetComponent<CarAudio>();
    Frames(30, 0.01);
    EXPECT_FALSE(audio->EngineSource()->IsPlaying()) << "a still model has no engine";
    // The voice is checked with no frame in between, so the burst must ignite within this call.
    garageCar->SecretAction();
    EXPECT_TRUE(audio->NitroSource()->IsPlaying());
    EXPECT_EQ(audio->NitroSource()->Clip, audio->nitroStart);
}

} // namespace
} // namespace wr::test
