#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Settings.h"
#include "engine/TempDir.h"
#include "game/GameFixture.h"
#include "game/presentation/MusicManager.h"
#include "game/presentation/QualityManager.h"
#include "game/state/GameManager.h"
#include "game/track/MaterialAsset.h"

namespace wr {
namespace {

// The music as the start-up scene makes it: its low-pass filter beside the music manager.
AudioLowPassFilter& makeMusic() {
    GameObject& object = GameObject::Create("Music");
    AudioLowPassFilter& filter = object.AddComponent<AudioLowPassFilter>();
    filter.CutoffFrequency = MusicManager::OpenCutoff;
    object.AddComponent<MusicManager>();
    return filter;
}

// The quality manager as the start-up scene makes it (before the game scene, so that it finds the
// scene's post-processing on the scene load), with the music made before it.
class QualityManagerTest : public test::GameFixture {
protected:
    void SetUp() override {
        music = &makeMusic();
        GameObject::Create("Quality").AddComponent<QualityManager>();
        LoadGame();
    }

    static PostProcessProfile& Profile() {
        PostProcessProfile* profile = QualityManager::ActiveProfile();
        EXPECT_NE(profile, nullptr);
        static PostProcessProfile none;
        return profile ? *profile : none;
    }
    static float Saturation() { return Profile().ColorGrading.Saturation; }

    AudioLowPassFilter* music = nullptr;
};

// The shader a material record is drawn with at a level.
std::string shaderOf(std::string_view material, int level) {
    return LoadMaterial(material)->ShaderFor(level);
}

TEST_F(QualityManagerTest, FirstStartAppliesLevelOneAtThirtyFramesPerSecond) {
    EXPECT_EQ(QualityManager::QualityLevel(), 1);
    EXPECT_FALSE(QualityManager::FPS60());
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_EQ(Application::QualityLevel(), 1);
    EXPECT_EQ(Application::CurrentQuality().Name, "Medium");
    ASSERT_NE(QualityManager::ActiveProfile(), nullptr) << "the game scene's post-processing was found";
    EXPECT_EQ(Profile().Name, "Profile-1");
    EXPECT_FLOAT_EQ(Profile().ColorGrading.Temperature, 6);
    EXPECT_FLOAT_EQ(Profile().ColorGrading.Contrast, 0.67f);
    EXPECT_EQ(shaderOf("tube_steel", 1), Shaders::Tube);
    EXPECT_EQ(shaderOf("Track/brick", 1), Shaders::Lit);
}

// A level selects the engine preset, the profile whose name carries its number (reset, since effects
// change profiles in place) and every group's shader, the cars' paints made from the body included.
TEST_F(QualityManagerTest, ALevelSelectsPresetProfileAndShaders) {
    Profile().ColorGrading.Saturation = 0.3f;
    Profile().ChromaticAberration.Intensity = 0.9f;
    QualityManager::updateQualityLevel(0);
    EXPECT_EQ(QualityManager::QualityLevel(), 0);
    EXPECT_EQ(Application::CurrentQuality().Name, "Low");
    EXPECT_EQ(Profile().Name, "Profile-0");
    EXPECT_EQ(shaderOf("Track/brick", 0), Shaders::LitSimple);
    EXPECT_EQ(shaderOf("tube_neon", 0), Shaders::Tube);
    const auto bodies = MaterialsOf("Cars/body");
    ASSERT_GT(bodies.size(), 1u) << "the paints are copies of the body";
    for (const auto& material : bodies)
        EXPECT_EQ(material->ShaderFor(0), Shaders::LitSimple) << material->Name;

    QualityManager::updateQualityLevel(1);
    EXPECT_EQ(Profile().Name, "Profile-1");
    EXPECT_FLOAT_EQ(Saturation(), 1) << "the shared profile is reset when chosen again";
    EXPECT_FLOAT_EQ(Profile().ChromaticAberration.Intensity, 0);
    for (const auto& material : bodies)
        EXPECT_EQ(material->ShaderFor(1), Shaders::Lit) << material->Name;

    // A stored level from outside the presets is taken to the nearest one.
    QualityManager::updateQualityLevel(7);
    EXPECT_EQ(Application::QualityLevel(), 2);
    EXPECT_EQ(QualityManager::QualityLevel(), 2);
    EXPECT_EQ(Profile().Name, "Profile-2");
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Quality level 7 is outside 0..2"));
}

TEST(QualityManagerProfileChoice, TheLastProfileWhoseNameHoldsTheLevelsDigitsWins) {
    auto named = [](std::string name) {
        auto p = std::make_shared<PostProcessProfile>();
        p->Name = std::move(name);
        return p;
    };
    const std::vector<std::shared_ptr<PostProcessProfile>> three = {named("Look-0"), named("Look-1"),
                                                                    named("Look-2")};
    std::vector<std::shared_ptr<PostProcessProfile>> later = three;
    later.push_back(named("Look-12"));
    struct Case {
        const std::vector<std::shared_ptr<PostProcessProfile>>* Profiles;
        int Level;
        const char* Expected; // null: none
    };
    for (const Case& c :
         {Case{&three, 0, "Look-0"}, Case{&three, 2, "Look-2"}, Case{&three, 3, nullptr},
          Case{&later, 2, "Look-12"}, Case{&later, 1, "Look-12"}, Case{&later, 0, "Look-0"}}) {
        const auto chosen = QualityManager::ProfileFor(*c.Profiles, c.Level);
        EXPECT_EQ(chosen ? chosen->Name : "(none)", c.Expected ? c.Expected : "(none)")
            << "level " << c.Level << " of " << c.Profiles->size();
    }
}

TEST(QualityManagerSettings, AStoredFPS60ReadsTrueOnlyAsOne) {
    World world;
    for (auto [stored, expected] : {std::pair{0, false}, {1, true}, {2, false}, {-1, false}}) {
        Settings::SetInt("FPS60", stored);
        EXPECT_EQ(QualityManager::FPS60(), expected) << stored;
    }
    QualityManager::SetFPS60(true);
    EXPECT_EQ(Settings::GetInt("FPS60"), 1);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    QualityManager::SetFPS60(false);
    EXPECT_EQ(Settings::GetInt("FPS60"), 0);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
}

// What the settings screen sets is in the store and is what the next program start applies.
TEST(QualityManagerSettings, TheChoicesArePersistedAndAppliedAtTheNextStart) {
    test::TempDir data;
    auto start = [&] {
        WorldOptions options;
        options.Settings = SettingsStore::Open(data.Path());
        auto world = std::make_unique<World>(std::move(options));
        RegisterContent();
        GameObject::Create("Quality").AddComponent<QualityManager>();
        return world;
    };
    {
        auto world = start();
        QualityManager::updateQualityLevel(2);
        QualityManager::SetFPS60(true);
    }
    auto world = start();
    EXPECT_EQ(Settings::GetInt("CustomQualityLevel"), 2);
    EXPECT_EQ(Settings::GetInt("FPS60"), 1);
    EXPECT_EQ(Application::QualityLevel(), 2);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(shaderOf("Track/brick", 2), Shaders::Lit);
    world->Scenes().LoadScene("Game");
    ASSERT_NE(QualityManager::ActiveProfile(), nullptr);
    EXPECT_EQ(QualityManager::ActiveProfile()->Name, "Profile-2");
}

// The fade to grey steps 0.025 every 0.01 s of real time, also with the game clock stopped (paused):
// 40 steps from full colour to grey. The music is muffled at once. A revive started halfway climbs back
// from there.
TEST_F(QualityManagerTest, TheDeathFadeStepsInRealTimeAndARevivalClimbsFromWhereItStands) {
    Time::SetTimeScale(0);
    QualityManager::updateDeathEffect(true);
    EXPECT_TRUE(QualityManager::IsDeathEffectOn());
    EXPECT_FLOAT_EQ(music->CutoffFrequency, MusicManager::MuffledCutoff);
    EXPECT_FLOAT_EQ(Saturation(), 0.975f) << "the first step at once";
    Frames(19, 0.01);
    EXPECT_NEAR(Saturation(), 0.5f, 1e-4f);

    QualityManager::updateDeathEffect(false);
    EXPECT_FLOAT_EQ(music->CutoffFrequency, 22000);
    EXPECT_NEAR(Saturation(), 0.525f, 1e-4f) << "from where the fade stood, not from grey";
    Frames(19, 0.01);
    EXPECT_FLOAT_EQ(Saturation(), 1);

    QualityManager::updateDeathEffect(true);
    Frames(38, 0.01);
    EXPECT_NEAR(Saturation(), 0.025f, 1e-4f) << "39 steps";
    Frames(1, 0.01);
    EXPECT_EQ(Saturation(), 0.0f) << "grey exactly at the 40th";
    Frames(20, 0.01);
    EXPECT_EQ(Saturation(), 0.0f);
}

// The nitro tint blends over 1 s of game time; switched off 0.3 s in, it blends back from the values
// reached to temperature 6 and contrast 0.67, in 1 s again.
TEST_F(QualityManagerTest, TheNitroTintBlendsOverASecondAndAnEarlyOffBlendsBackFromWhereItStands) {
    QualityManager::updateNitroEffect(true);
    Frames(30, 0.01);
    const float t = Profile().ColorGrading.Temperature, c = Profile().ColorGrading.Contrast;
    EXPECT_NEAR(t, 6 + (25 - 6) * 0.3f, 0.2f);
    EXPECT_NEAR(c, 0.67f + (0.8f - 0.67f) * 0.3f, 0.002f);

    QualityManager::updateNitroEffect(false);
    Frames(50, 0.01);
    EXPECT_NEAR(Profile().ColorGrading.Temperature, t + (6 - t) * 0.5f, 0.2f);
    EXPECT_NEAR(Profile().ColorGrading.Contrast, c + (0.67f - c) * 0.5f, 0.002f);
    Frames(51, 0.01);
    EXPECT_EQ(Profile().ColorGrading.Temperature, 6.0f) << "the targets exactly at the end";
    EXPECT_EQ(Profile().ColorGrading.Contrast, 0.67f);

    // Nitro over the whole second, with the death fade running at the same time on the same profile:
    // each keeps to its own settings.
    QualityManager::updateNitroEffect(true);
    QualityManager::updateDeathEffect(true);
    Frames(110, 0.01);
    EXPECT_EQ(Profile().ColorGrading.Temperature, 25.0f);
    EXPECT_EQ(Profile().ColorGrading.Contrast, 0.8f);
    EXPECT_EQ(Saturation(), 0.0f);

    // Game time stops the blend; the fade goes on in real time.
    QualityManager::updateDeathEffect(false);
    QualityManager::updateNitroEffect(false);
    Time::SetTimeScale(0);
    Frames(50, 0.01);
    EXPECT_EQ(Profile().ColorGrading.Temperature, 25.0f);
    EXPECT_EQ(Saturation(), 1.0f);
}

TEST_F(QualityManagerTest, EnteringTheMenuClearsTheSpeedEffectAndBlendsNitroOff) {
    QualityManager::updateSpeedEffect(0.8f);
    EXPECT_FLOAT_EQ(Profile().ChromaticAberration.Intensity, 0.8f);
    QualityManager::updateNitroEffect(true);
    Frames(110, 0.01);
    ASSERT_EQ(Profile().ColorGrading.Temperature, 25.0f);

    GameManager::ResetGameScene();
    EXPECT_EQ(Profile().ChromaticAberration.Intensity, 0.0f);
    Frames(110, 0.01);
    EXPECT_EQ(Profile().ColorGrading.Temperature, 6.0f);
    EXPECT_EQ(Profile().ColorGrading.Contrast, 0.67f);
}

// Without post-processing in the scene the effects leave the picture alone; the music still follows
// the death effect, and only the music: another sound's low-pass filter, made first, keeps its cutoff.
TEST(QualityManagerWithoutPostProcessing, OnlyTheMusicFollowsTheDeathEffect) {
    World world;
    RegisterContent();
    AudioLowPassFilter& other = GameObject::Create("Speaker").AddComponent<AudioLowPassFilter>();
    other.CutoffFrequency = 300;
    AudioLowPassFilter& music = makeMusic();
    GameObject::Create("Quality").AddComponent<QualityManager>();
    EXPECT_EQ(QualityManager::ActiveProfile(), nullptr);
    QualityManager::updateSpeedEffect(1);
    QualityManager::updateNitroEffect(true);
    QualityManager::updateDeathEffect(true);
    world.Frame(0.5);
    EXPECT_FLOAT_EQ(music.CutoffFrequency, MusicManager::MuffledCutoff);
    QualityManager::updateDeathEffect(false);
    EXPECT_FLOAT_EQ(music.CutoffFrequency, 22000);
    EXPECT_FLOAT_EQ(other.CutoffFrequency, 300);
}

} // namespace
} // namespace wr
