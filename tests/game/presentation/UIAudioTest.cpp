/*
 * Checks the user interface sounds, first on a bare UIAudio with silent clips and then in the
 * loaded game. One-shot sounds go through static play functions to a ring of voices taken in turn,
 * while button clicks share one source of their own. Buttons are hooked up when a scene loads, so
 * the audio object has to exist before the load, and a button made later stays silent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/Sounds.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/flow/PauseUI.h"
#include "game/presentation/PanelUI.h"
#include "game/presentation/UIAudio.h"
#include "game/profile/ProfileManager.h"

namespace wr::test {
namespace {

// A bare UIAudio with silent clips, and a small scene of buttons to load under it.
struct UIAudioTest : ::testing::Test {
    World world;
    std::shared_ptr<const AudioClip> purchase = AudioClip::Silent("purchase", 1.0f);
    std::shared_ptr<const AudioClip> click = AudioClip::Silent("click", 0.1f);
    // Initialised last, because members are set up in order of declaration and make() needs the
    // world and reads purchase and click.
    UIAudio& audio = make();

    UIAudio& make() {
        UIAudio& a = GameObject::Create("Audio").AddComponent<UIAudio>();
        a.purchase = purchase;
        a.error = AudioClip::Silent("error", 1.0f);
        a.powerUp = AudioClip::Silent("power_up", 1.0f);
        a.chestOpen = AudioClip::Silent("chest_open", 1.0f);
        a.coin = {AudioClip::Silent("coin", 1.0f)};
        a.click = {click};
        return a;
    }
    static Button& button(const char* name, Transform* parent = nullptr, bool tagged = true) {
        GameObject& object = GameObject::Create(name, parent);
        if (tagged)
            object.SetTag(UIAudio::ClickTag);
        return object.AddComponent<Button>();
    }
    // Skips objects that are being destroyed, so that a leftover of the same name is not taken
    // after a scene load. Gives null when nothing matches or when the first match has no Button.
    static Button* find(const char* name) {
        for (const auto& o : World::Current().Objects())
            if (o->Name() == name && !o->IsDestroying())
                return o->GetComponent<Button>();
        return nullptr;
    }
    std::vector<AudioSource*> playingOneShots() const {
        std::vector<AudioSource*> out;
        for (int i = 0; i < UIAudio::OtherVoices; ++i)
            if (audio.OtherUI(i)->IsPlaying())
                out.push_back(audio.OtherUI(i));
        return out;
    }
};

// A frame of 0.01 s follows each play, so after ten plays voice 0 is at 0.1 s, voice 1 at 0.09 s,
// and the index is back at 0. The clips last 1 s, so none has ended by itself when the eleventh
// play comes.
TEST_F(UIAudioTest, OneShotsTakeTheTenVoicesInTurnAndTheEleventhCutsOffTheOldest) {
    for (int i = 0; i < 10; ++i) {
        UIAudio::playPurchaseSound();
        world.Frame(0.01);
    }
    EXPECT_EQ(playingOneShots().size(), 10u) << "ten at once";
    EXPECT_EQ(audio.ActiveOtherUISource(), 0);
    const double oldest = audio.OtherUI(0)->Time();
    EXPECT_NEAR(oldest, 0.1, 1e-6);
    UIAudio::playPurchaseSound();
    EXPECT_DOUBLE_EQ(audio.OtherUI(0)->Time(), 0.0) << "the first voice starts over";
    EXPECT_NEAR(audio.OtherUI(1)->Time(), 0.09, 1e-6) << "the second plays on";
    EXPECT_EQ(audio.ActiveOtherUISource(), 1);
    EXPECT_EQ(playingOneShots().size(), 10u);
}

TEST_F(UIAudioTest, EachOneShotPlaysItsClipAtItsVolume) {
    struct Case {
        void (*Play)();
        const AudioClip* Clip;
        float Volume;
    };
    const std::vector<Case> cases = {
        {UIAudio::playPurchaseSound, audio.purchase.get(), 1},
        {UIAudio::playErrorSound, audio.error.get(), 1},
        {UIAudio::playCoinSound, audio.coin[0].get(), 0.4f},
        {UIAudio::playPowerUpSound, audio.powerUp.get(), 1},
        {UIAudio::playChestOpenSound, audio.chestOpen.get(), 1},
    };
    for (const Case& c : cases) {
        // Read before the play, since playing moves the index on to the next voice.
        const int voice = audio.ActiveOtherUISource();
        c.Play();
        SCOPED_TRACE(c.Clip->Name);
        EXPECT_EQ(audio.OtherUI(voice)->Clip.get(), c.Clip);
        EXPECT_FLOAT_EQ(audio.OtherUI(voice)->Volume, c.Volume);
        EXPECT_TRUE(audio.OtherUI(voice)->IsPlaying());
    }
    GameObject::Destroy(audio.Object());
    world.Frame(0.01);
    UIAudio::playPurchaseSound(); // no live component: nothing, and nothing breaks
}

TEST_F(UIAudioTest, ButtonsPresentAtASceneLoadClickWhenTagged) {
    SceneManager::Register("ClickScene", [] {
        button("Tagged");
        button("Untagged", nullptr, false);
        // Inside a hidden panel: there when the panel opens.
        GameObject& panel = GameObject::Create("Panel");
        panel.AddComponent<PanelUI>();
        GameObject& content = GameObject::Create("Content", &panel.GetTransform());
        button("InPanel", &content.GetTransform());
        // Switched off for its own reasons.
        button("Off").Object().SetActive(false);
    });
    world.Scenes().LoadScene("ClickScene");
    ASSERT_FALSE(find("InPanel")->Object().ActiveInHierarchy()) << "the panel hides its content";
    // These are Tagged, Untagged and InPanel. A button is listed without the tag but sounds only
    // with it. InPanel counts although hidden, because its panel hides it, while Off is inactive
    // by itself and is left out.
    EXPECT_EQ(audio.Buttons().size(), 3u);

    AudioSource& source = *audio.ClickSource();
    find("Untagged")->Press();
    EXPECT_FALSE(source.IsPlaying()) << "no tag, no click";
    find("Tagged")->Press();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.Clip, click);
    EXPECT_GE(source.Pitch, 0.7f);
    EXPECT_LE(source.Pitch, 1.3f);
    EXPECT_TRUE(playingOneShots().empty()) << "clicks have their own voice";

    // No time passes between the presses, so the earlier click would still be playing and spoil
    // the checks for silence.
    source.Stop();
    Button* off = find("Off");
    off->Object().SetActive(true);
    off->Press();
    EXPECT_FALSE(source.IsPlaying()) << "inactive at the load: no click";
    Button& late = button("Late");
    late.Press();
    EXPECT_FALSE(source.IsPlaying()) << "made after the load: no click";
}

// Each of the two loads adds a listener to the kept button, so one press plays twice and
// PlaySerial grows by 2. Both plays go to the single click source, where the second replaces the
// first.
TEST_F(UIAudioTest, ASurvivingButtonGainsAListenerAtEveryLoadAndStillSoundsOnce) {
    SceneManager::Register("ClickSceneEmpty", [] {});
    Button& kept = button("Kept");
    world.DontDestroyOnLoad(kept.Object());
    world.Scenes().LoadScene("ClickSceneEmpty");
    world.Scenes().LoadScene("ClickSceneEmpty");
    const uint64_t serial = audio.ClickSource()->PlaySerial();
    kept.Press();
    EXPECT_EQ(audio.ClickSource()->PlaySerial(), serial + 2) << "two listeners";
    EXPECT_TRUE(audio.ClickSource()->IsPlaying());
    EXPECT_TRUE(playingOneShots().empty()) << "one voice: one sound";
}

// The shipped game: the audio object made at boot, the game scene loaded after it.
class GameUIAudioTest : public GameFixture {
protected:
    UIAudio* audio = nullptr;
    void SetUp() override {
        // The audio object comes first, so that it is there to collect the buttons when the game
        // scene loads.
        content::CreateAudioObject();
        LoadGame();
        audio = UIAudio::Instance->Get();
        ASSERT_NE(audio, nullptr);
    }
};

TEST_F(GameUIAudioTest, TheGamesButtonsClickAndPaymentsSound) {
    bool foundPause = false;
    for (const Ref<Button>& b : audio->Buttons())
        if (Button* button = b.Get())
            foundPause |= button->Object().Name() == "RestartButton";
    EXPECT_TRUE(foundPause) << "the pause screen's buttons, hidden at the load, click when it opens";
    for (const auto& o : world.Objects()) {
        if (o->Name() == "SteerLeft" || o->Name() == "SteerRight") {
            EXPECT_FALSE(o->CompareTag(UIAudio::ClickTag)) << "steering is held, not clicked";
        }
    }

    Menu();
    for (const auto& o : world.Objects())
        if (o->Name() == "LeaderboardButton")
            o->GetComponent<Button>()->Press();
    EXPECT_TRUE(audio->ClickSource()->IsPlaying());
    ASSERT_TRUE(audio->ClickSource()->Clip);

    ProfileManager::AddKeys(3);
    // The payment takes this voice and the refusal the next one. Reading voice + 1 without a wrap
    // needs voice to be at most 8.
    const int voice = audio->ActiveOtherUISource();
    ASSERT_TRUE(ProfileManager::SpendKey(1));
    EXPECT_EQ(audio->OtherUI(voice)->Clip, audio->purchase) << "every payment sounds";
    EXPECT_EQ(ProfileManager::SpendMoney(Price{1000000, MoneyType::Soft, 0}), MoneyStatus::NotEnoughMoney);
    EXPECT_EQ(audio->OtherUI(voice + 1)->Clip, audio->error) << "a refused one buzzes";
}

} // namespace
} // namespace wr::test
