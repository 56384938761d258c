/*
 * Plays short interface sounds on voices that one component adds to its own object. Awake
 * publishes the component in Instance, subscribes to purchases, refused payments and pickups, and
 * creates the voices; the static play functions then reach it through Instance and share
 * playSound, which rotates among the one-shot voices. Clicks take a separate path: each scene load
 * collects the buttons present and subscribes to them, and onClick plays on a voice of its own,
 * outside that rotation.
 */
#include "game/presentation/UIAudio.h"

#include "engine/Scene.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/ProfileManager.h"

namespace wr {

namespace {

// Volume of a coin's one-shot.
constexpr float CoinVolume = 0.4f;
// A click's pitch is drawn from this range.
constexpr float ClickPitchLow = 0.7f, ClickPitchHigh = 1.3f;

AudioSource& addVoice(GameObject& object) {
    AudioSource& source = object.AddComponent<AudioSource>();
    source.Loop = false;
    source.Volume = 1;
    return source;
}

// Whether the button is part of the scene as it was made: active, or inactive only because a panel
// it sits in is hidden (a panel hides its content as it wakes; opened, the button is there to use).
// A button switched off for its own reasons (shown later by the code that owns it) is not.
bool presentInScene(const GameObject& button) {
    for (const Transform* t = &button.GetTransform(); t; t = t->Parent()) {
        if (t->Object().ActiveSelf())
            continue;
        const Transform* parent = t->Parent();
        // An inactive object is excused only if its direct parent carries a PanelUI; an inactive
        // root has no parent and fails. With a panel holding an inactive content object that holds
        // the button, the button passes; switched off itself, it fails, because the content object
        // has no PanelUI.
        if (!parent || !parent->Object().GetComponent<PanelUI>())
            return false;
    }
    return true;
}

} // namespace

void UIAudio::Awake() {
    World& world = World::Current();
    world.DontDestroyOnLoad(GetTransform().Root().Object());
    Instance = Self<UIAudio>();
    sceneLoaded =
        world.Scenes().SceneLoaded.Subscribe([this](const std::string& scene) { onSceneLoaded(scene); });
    purchaseMade = ProfileManager::onPurchase.Subscribe([] { playPurchaseSound(); });
    paymentRefused = ProfileManager::OnPaymentRefused.Subscribe([] { playErrorSound(); });
    pickupCollected = CarBonusController::OnCollected.Subscribe([](BonusType type, int) {
        if (type == BonusType::Coin)
            playCoinSound();
        else
            playPowerUpSound();
    });
    GameObject& object = Object();
    clickSource = addVoice(object).Self<AudioSource>();
    for (Ref<AudioSource>& voice : otherUI)
        voice = addVoice(object).Self<AudioSource>();
}

void UIAudio::OnDestroy() {
    // Another component may have taken over Instance since, and its reference must stay.
    if (Instance->Get() == this)
        Instance = Ref<UIAudio>();
}

void UIAudio::playSound(const std::shared_ptr<const AudioClip>& clip, float volume) {
    UIAudio* self = Instance->Get();
    if (!self)
        return;
    if (AudioSource* voice = self->otherUI[size_t(self->activeOtherUISource)].Get()) {
        voice->Stop();
        voice->Volume = volume;
        voice->Clip = clip;
        voice->Play();
    }
    // Moves on even when the voice was gone, so a dead one cannot stall the rotation; after index
    // 9 comes (9 + 1) % 10 = 0.
    self->activeOtherUISource = (self->activeOtherUISource + 1) % OtherVoices;
}

void UIAudio::playPurchaseSound() {
    if (UIAudio* self = Instance->Get())
        playSound(self->purchase, 1);
}

void UIAudio::playErrorSound() {
    if (UIAudio* self = Instance->Get())
        playSound(self->error, 1);
}

void UIAudio::playCoinSound() {
    if (UIAudio* self = Instance->Get())
        playSound(AudioRandom::Pick(self->coin), CoinVolume);
}

void UIAudio::playPowerUpSound() {
    if (UIAudio* self = Instance->Get())
        playSound(self->powerUp, 1);
}

void UIAudio::playChestOpenSound() {
    if (UIAudio* self = Instance->Get())
        playSound(self->chestOpen, 1);
}

void UIAudio::onSceneLoaded(const std::string& /*scene*/) {
    buttons.clear();
    std::erase_if(clickListeners, [](const EventToken& token) { return !token.Active(); });
    for (const std::shared_ptr<GameObject>& object : World::Current().Objects()) {
        if (object->IsDestroying())
            continue;
        Button* button = object->GetComponent<Button>();
        if (!button || !presentInScene(*object))
            continue;
        // The listener keeps a Ref instead of the raw pointer, so onClick can find out whether the
        // button still exists.
        Ref<Button> handle = button->Self<Button>();
        buttons.push_back(handle);
        clickListeners.push_back(button->OnClick.Subscribe([this, handle] { onClick(handle); }));
    }
}

void UIAudio::onClick(const Ref<Button>& button) {
    Button* clicked = button.Get();
    AudioSource* source = clickSource.Get();
    // The tag is checked at the click, not when subscribing, so untagged buttons have listeners
    // too and a tag changed later counts.
    if (!clicked || !source || !clicked->Object().CompareTag(ClickTag))
        return;
    std::shared_ptr<const AudioClip> clip = AudioRandom::Pick(click);
    // A button can have gathered several listeners over scene loads. Each call restarts this one
    // voice, so the click is heard once, with the clip and pitch drawn last.
    source->Stop();
    source->Clip = std::move(clip);
    source->Pitch = AudioRandom::Range(ClickPitchLow, ClickPitchHigh);
    source->Play();
}

} // namespace wr
