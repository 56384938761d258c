#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/profile/Reward.h"
#include "game/state/GameState.h"

namespace wr {

class Animator;
class ChestRewardUI;
class PanelUI;

// The chest popup, over the garage with the chest model: the player opens a chest held, sees the reward
// drawn from the chest table and takes it once, or twice for a rewarded advert. It sits inside its panel,
// so its object is active exactly while the popup shows. While chests remain it comes back for the next
// one whenever the game is in the menu.
class OpenChestUI : public Component {
public:
    static inline PerWorld<Ref<OpenChestUI>> Instance{};

    // Set in the scene.
    Ref<Animator> popupAnimator;               // trigger "Open" reveals the reward and the take controls
    std::vector<Ref<ChestRewardUI>> rewardsUI; // one slot per reward drawn
    Ref<PanelUI> panel;

    // A popup exists and is showing (its object is active).
    static bool IsShowing();
    // The scene has a popup that opens the chests held.
    static bool CanOpenChests() { return Instance->Get() != nullptr; }
    // Opens the popup's panel; nothing without a popup.
    static void Show();

    bool Opened() const { return opened; }
    bool Taken() const { return taken; }
    // The rewards drawn by the last opening; empty before it.
    const std::vector<Reward>& TakenRewards() const { return takenRewards; }

    // Draws the chest's reward and spends the chest; once per popup.
    void onClick_open();
    // Grants the rewards once and closes the popup.
    void onClick_take();
    // Grants them twice after a rewarded advert (once when no advert is ready), then closes.
    void onClick_take2x();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void onChangeGameState(GameState state);
    void takeAll(int factor);
    void closePanel();
    Routine openSound();

    bool opened = false;
    bool taken = false;
    std::vector<Reward> takenRewards;
    // The panel showed this object (not the scene build waking it before the panel hid it).
    bool shown = false;
    EventToken stateToken;
};

} // namespace wr
