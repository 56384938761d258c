#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

class Button;

// The interface's short sounds: a click for buttons tagged "ClickSound", and one-shots for purchases,
// errors, coins, power-ups and chest opening. One-shots take ten voices in turn, so that quick ones
// overlap instead of cutting each other off; the eleventh in a row cuts off the oldest. Lives on an
// object that survives scene loads, made before the game scene loads. A clip left empty (missing from
// the resources) stays silent.
class UIAudio : public Component {
public:
    // The live component, set when it is created.
    static inline PerWorld<Ref<UIAudio>> Instance{};

    // Tag of the buttons that click.
    static constexpr const char* ClickTag = "ClickSound";
    // Voices for one-shots.
    static constexpr int OtherVoices = 10;

    // --- Content, set by the object's builder ---

    std::vector<std::shared_ptr<const AudioClip>> click;
    std::shared_ptr<const AudioClip> purchase, error, powerUp, chestOpen;
    std::vector<std::shared_ptr<const AudioClip>> coin;

    // The one-shots, each on the next voice; nothing without a live component.
    static void playPurchaseSound();
    static void playErrorSound();
    // A random coin clip at volume 0.4.
    static void playCoinSound();
    static void playPowerUpSound();
    static void playChestOpenSound();
    // Stops the next voice, sets its volume and clip and plays it; the voice after it is next.
    static void playSound(const std::shared_ptr<const AudioClip>& clip, float volume);

    void Awake() override;
    void OnDestroy() override;

    AudioSource* ClickSource() const { return clickSource.Get(); }
    AudioSource* OtherUI(int index) const { return otherUI[size_t(index)].Get(); }
    int ActiveOtherUISource() const { return activeOtherUISource; }
    // The buttons found at the last scene load.
    const std::vector<Ref<Button>>& Buttons() const { return buttons; }

private:
    // After a scene load: every button present gets one more click listener.
    void onSceneLoaded(const std::string& scene);
    void onClick(const Ref<Button>& button);

    std::vector<Ref<Button>> buttons;
    Ref<AudioSource> clickSource;
    std::array<Ref<AudioSource>, OtherVoices> otherUI;
    int activeOtherUISource = 0;
    EventToken sceneLoaded, purchaseMade, paymentRefused, pickupCollected;
    std::vector<EventToken> clickListeners;
};

} // namespace wr
