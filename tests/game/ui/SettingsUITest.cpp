/*
 * Works the settings panel in the loaded game scene through taps and keys, and checks that a
 * change reaches the settings store, the running engine and the texts and buttons on screen. Tests
 * of the fixture set any special starting value first and then call Open, because the controls can
 * be tapped only once the panel is up. The restart tests use no fixture: each builds two worlds,
 * one after the other, over the same temporary directory, so that only the stored settings carry
 * over.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/GameScene.h"
#include "content/InitializationScene.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/TempDir.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/GameFixture.h"
#include "game/TapControl.h"
#include "game/presentation/QualityManager.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GarageUI.h"
#include "game/ui/SettingsUI.h"

namespace wr {
namespace {

// Returns the first object of that name, active or not, passing over those being destroyed, which
// can still be in the list. When there is none it records a failure and returns a new empty
// object, because a reference has to refer to something.
GameObject& Named(const std::string& name) {
    for (const auto& o : World::Current().Objects())
        if (o->Name() == name && !o->IsDestroying())
            return *o;
    ADD_FAILURE() << "no " << name;
    return GameObject::Create(name);
}

// The control must have a child called "Label" that carries a Text; neither is checked here.
std::string LabelOf(const GameObject& control) {
    return control.GetTransform().Find("Label")->Object().GetComponent<Text>()->Content();
}
// Takes the first control of that name, so where two share a name use the overload that gets the
// object.
std::string LabelOf(const std::string& control) {
    return LabelOf(Named(control));
}
// The garage's play button (the finish screen has one of that name too).
std::string PlayLabel() {
    return LabelOf(FindObjectOfType<GarageUI>()->playButton->Object());
}

// The settings panel of the game scene, opened from the garage.
class SettingsUITest : public test::GameFixture {
protected:
    void SetUp() override {
        LoadGame();
        Frames(5, 0.1);
    }
    // Looks the panel up on each call and finds it while it is closed too. The game scene must be
    // loaded, as the result is dereferenced unchecked.
    static SettingsUI& Panel() { return *FindObjectOfType<SettingsUI>(); }
    // The ten frames, one second in all, give the panel time to open. A failed ASSERT_TRUE returns
    // from this helper only: the failure is recorded, but the calling test goes on.
    void Open() {
        test::TapControl("SettingsButton");
        Frames(10, 0.1);
        ASSERT_TRUE(Panel().IsShowing());
    }
};

TEST_F(SettingsUITest, TheQualityButtonOfTheCurrentLevelIsTheOneThatCannotBePressed) {
    // The expectations below rest on this starting level: with level 1 current, buttons 0 and 2
    // can be pressed and button 1 cannot.
    ASSERT_EQ(QualityManager::QualityLevel(), 1);
    Open();
    ASSERT_EQ(Panel().QualityButtons.size(), 3u);
    EXPECT_TRUE(Panel().QualityButtons[0]->IsInteractable());
    EXPECT_FALSE(Panel().QualityButtons[1]->IsInteractable());
    EXPECT_TRUE(Panel().QualityButtons[2]->IsInteractable());

    // Button names count from 0 like the levels, while the keys count from 1: this button picks
    // level 2, and the key "1" further down picks level 0.
    test::TapControl("QualityButton2");
    EXPECT_EQ(QualityManager::QualityLevel(), 2);
    EXPECT_EQ(Settings::GetInt("CustomQualityLevel"), 2);
    EXPECT_EQ(Application::QualityLevel(), 2);
    EXPECT_TRUE(Panel().QualityButtons[1]->IsInteractable());
    EXPECT_FALSE(Panel().QualityButtons[2]->IsInteractable());
    EXPECT_TRUE(EventSystem::KeyDown("1")) << "the keys 1 to 3 pick the levels";
    EventSystem::KeyUp("1");
    EXPECT_EQ(QualityManager::QualityLevel(), 0);
}

TEST_F(SettingsUITest, TheFrameRateSwitchShowsAndStoresTheCap) {
    // Set before the panel opens, so the switch has to take its first state from the manager and
    // not from a tap.
    QualityManager::SetFPS60(true);
    Open();
    Toggle& toggle = *Panel().fpsToggle.Get();
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(toggle.Checkmark->ActiveSelf());
    test::TapControl("FpsToggle");
    EXPECT_FALSE(toggle.IsOn());
    // The default of -1 tells a stored 0 from a value that was not stored at all.
    EXPECT_EQ(Settings::GetInt("FPS60", -1), 0);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    test::TapControl("FpsToggle");
    EXPECT_EQ(Settings::GetInt("FPS60", -1), 1);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
}

TEST_F(SettingsUITest, TheArrowsStepThroughTheLanguagesAndEveryTextFollows) {
    ASSERT_EQ(Localizator::language(), SystemLanguage::English);
    Open();
    // A reference to the live text, so the later checks read its new content without fetching it
    // again.
    const Text& name = *Panel().currentLanguageField.Get();
    EXPECT_EQ(name.Content(), "English");
    EXPECT_EQ(PlayLabel(), "PLAY");

    // The order wraps at both ends and holds English and Russian side by side either way round, so
    // from English both arrows lead to Russian. The store keeps the language as a number, 30 for
    // Russian.
    test::TapControl("LanguageLeftButton");
    EXPECT_EQ(Localizator::language(), SystemLanguage::Russian) << "left of the first is the last";
    EXPECT_EQ(Settings::GetInt("Language"), 30);
    EXPECT_EQ(name.Content(), "Русский");
    EXPECT_EQ(PlayLabel(), "ИГРАТЬ") << "a text behind the panel, redrawn at once";
    EXPECT_EQ(LabelOf("SettingsCloseButton"), "ЗАКРЫТЬ");
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Set language: Localizations/Russian"));

    test::TapControl("LanguageRightButton");
    EXPECT_EQ(Localizator::language(), SystemLanguage::English) << "right of the last is the first";
    EXPECT_EQ(PlayLabel(), "PLAY");
    EXPECT_TRUE(EventSystem::KeyDown("Right")) << "the arrow keys step the language while the panel is open";
    EventSystem::KeyUp("Right");
    EXPECT_EQ(Localizator::language(), SystemLanguage::Russian);

    test::TapControl("SettingsCloseButton");
    Frames(10, 0.1);
    EXPECT_FALSE(Panel().IsShowing());
}

TEST_F(SettingsUITest, ALanguageOutsideTheOrderStaysAndOnlyItsNameIsShown) {
    // Written straight to the store, past the arrows, with a number that is not in their order. A
    // step has no place to start from, so the tap must leave the 42 alone.
    Settings::SetInt("Language", 42);
    Open();
    test::TapControl("LanguageRightButton");
    EXPECT_EQ(Settings::GetInt("Language"), 42);
    EXPECT_EQ(Panel().currentLanguageField->Content(), "English");
}

// The volume rows step by ten between 0 and 100, show the stored value and set the listener's volume of
// their group at once; the other group keeps its own.
TEST_F(SettingsUITest, TheVolumeButtonsStepStoreAndApplyEachGroupsVolume) {
    Open();
    EXPECT_EQ(Panel().musicVolumeField->Content(), "100");
    EXPECT_EQ(Panel().soundVolumeField->Content(), "100");
    // Three steps of ten take 100 to 70, which the listener gets as a fraction, 0.7.
    for (int i = 0; i < 3; ++i)
        test::TapControl("MusicVolumeDownButton");
    EXPECT_EQ(Settings::GetInt("MusicVolume"), 70);
    EXPECT_EQ(Panel().musicVolumeField->Content(), "70");
    EXPECT_FLOAT_EQ(AudioListener::GroupVolume(AudioGroup::Music), 0.7f);
    EXPECT_FLOAT_EQ(AudioListener::GroupVolume(AudioGroup::Sound), 1.0f);
    test::TapControl("SoundVolumeUpButton");
    EXPECT_EQ(Settings::GetInt("SoundVolume"), 100) << "stays at the top";
    // Ten taps bring 100 down to 0; the two extra ones check that the value stops there and does
    // not go negative.
    for (int i = 0; i < 12; ++i)
        test::TapControl("SoundVolumeDownButton");
    EXPECT_EQ(Settings::GetInt("SoundVolume"), 0) << "stops at silence";
    EXPECT_EQ(Panel().soundVolumeField->Content(), "0");
    EXPECT_FLOAT_EQ(AudioListener::GroupVolume(AudioGroup::Sound), 0.0f);
    // Still the 0.7 from the start of the test: the sound taps have not touched the music group.
    EXPECT_FLOAT_EQ(AudioListener::GroupVolume(AudioGroup::Music), 0.7f);
}

// The stored volumes are the listener's from the start on; a value outside 0..100 (an edited store)
// is taken as the nearest end.
TEST(SettingsRestartTest, TheStoredVolumesAreAppliedAtTheStart) {
    // Declared first so that it is destroyed last, after the worlds whose store lies in it.
    test::TempDir dir;
    {
        // The block ends the first world before the second opens the same directory. The values go
        // straight into the store, so the 250 gets there without passing the panel's limits.
        WorldOptions options;
        options.Settings = SettingsStore::Open(dir.Path());
        World world(std::move(options));
        Settings::SetInt("MusicVolume", 40);
        Settings::SetInt("SoundVolume", 250);
    }
    WorldOptions options;
    options.Settings = SettingsStore::Open(dir.Path());
    World world(std::move(options));
    RegisterContent();
    world.Scenes().LoadScene(content::InitializationSceneName);
    // A frame of zero length is enough: the volumes must be in place as soon as the start-up scene
    // runs. The stored 40 becomes 0.4, and 250 counts as 100 and becomes 1.
    world.Frame(0.0);
    EXPECT_FLOAT_EQ(AudioListener::GroupVolume(AudioGroup::Music), 0.4f);
    EXPECT_FLOAT_EQ(AudioListener::GroupVolume(AudioGroup::Sound), 1.0f);
}

TEST(SettingsRestartTest, TheChosenLanguageIsThereAtTheNextStart) {
    test::TempDir dir;
    // Each call opens the store anew from the same directory. The world comes back in a
    // unique_ptr, so the caller's scope decides when it ends.
    auto start = [&dir] {
        WorldOptions options;
        options.Settings = SettingsStore::Open(dir.Path());
        return std::make_unique<World>(std::move(options));
    };
    {
        auto world = start();
        RegisterContent();
        // This world goes directly to the game scene without the start-up scene, so the profile is
        // loaded by hand first.
        ProfileManager::Load();
        world->Scenes().LoadScene(content::GameSceneName);
        world->Frame(0.0);
        FindObjectOfType<SettingsUI>()->show();
        // Calls the handler itself, with no tap and no wait for the opening. One step right from
        // English gives Russian, and the assertion makes sure it was stored before the restart is
        // tried.
        FindObjectOfType<SettingsUI>()->onClick_languageRight();
        ASSERT_EQ(Settings::GetInt("Language"), 30);
    }
    auto world = start();
    // The device is set to English on purpose: a Russian text after the start can then come only
    // from the stored choice.
    Application::SetDeviceLanguage(SystemLanguage::English);
    RegisterContent();
    world->Scenes().LoadScene(content::InitializationSceneName);
    world->Frame(0.0);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Set language: Localizations/Russian")) << "read at the start";
    EXPECT_EQ(Localizator::Get("play"), "ИГРАТЬ") << "the stored choice, not the device's language";
}

} // namespace
} // namespace wr
