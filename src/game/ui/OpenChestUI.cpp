/*
 * Runs one chest from showing to reward, then moves on to the next. The panel activates this
 * object, and OnEnable resets the view and brings in the chest model. onClick_open draws the
 * reward, spends the chest and fills the slots; the take handlers grant what takenRewards holds
 * and hide the panel. That deactivates the object, so OnDisable clears the flags and asks for the
 * popup again while chests remain in the menu. The `opened` and `taken` flags keep repeated clicks
 * from spending or granting twice.
 */
#include "game/ui/OpenChestUI.h"

#include <optional>
#include <utility>

#include "engine/Animation.h"
#include "engine/UI.h"
#include "game/flow/MenuUI.h"
#include "game/missions/QuestsManager.h"
#include "game/online/AdvController.h"
#include "game/online/AnalyticsController.h"
#include "game/presentation/PanelUI.h"
#include "game/presentation/UIAudio.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/ChestModelController.h"
#include "game/ui/ChestRewardUI.h"
#include "game/ui/ProfileInfo.h"

namespace wr {

namespace {

void setShown(const Ref<Image>& image, bool shown) {
    if (Image* i = image.Get())
        i->Object().SetActive(shown);
}

void setSprite(const Ref<Image>& image, const std::string& spritePath) {
    if (Image* i = image.Get())
        i->Sprite = SpriteName(spritePath);
}

// What the missions hear of a reward granted `factor` times.
void reportToMissions(const Reward& reward, int factor) {
    // The missions get one total instead of one call per grant: a reward of 50 taken with factor 2
    // is reported once as 100.
    const int amount = factor * reward.NumberValue;
    switch (reward.Type) {
    case RewardType::details:
        QuestsManager::Trigger(QuestType::FindDetailsInChest, amount, 0);
        break;
    case RewardType::coins:
        QuestsManager::Trigger(QuestType::FindCoinsInChest, amount, 0);
        break;
    case RewardType::keys:
        QuestsManager::Trigger(QuestType::FindKeysInChest, amount, 0);
        break;
    case RewardType::single_use:
        QuestsManager::Trigger(QuestType::FindSingleUseInChest, amount, 0, reward.NameValue);
        break;
    default:
        break;
    }
}

} // namespace

void OpenChestUI::Awake() {
    Instance = Self<OpenChestUI>();
    stateToken =
        GameManager::OnChangeGameState.Subscribe([this](GameState state) { onChangeGameState(state); });
}

void OpenChestUI::onChangeGameState(GameState state) {
    // Back in the garage with chests: the popup opens by itself.
    if (state == GameState::Menu && ProfileManager::GetChestsNumber() > 0)
        ProfileInfo::OpenChest();
}

bool OpenChestUI::IsShowing() {
    OpenChestUI* popup = Instance->Get();
    return popup && popup->Object().ActiveInHierarchy();
}

// Only the panel is told to show; the popup's own setup follows from OnEnable when the panel
// activates this object.
void OpenChestUI::Show() {
    if (OpenChestUI* popup = Instance->Get())
        if (PanelUI* owner = popup->panel.Get())
            owner->show();
}

void OpenChestUI::OnEnable() {
    // The scene build wakes this object before its panel hides it: that is no showing.
    const PanelUI* owner = panel.Get();
    // The panel counts a trigger before it switches its content on, so a real showing finds at
    // least 1 here, while the scene build finds 0.
    shown = owner && owner->TriggerCount() > 0;
    if (!shown)
        return;
    takenRewards.clear();
    // The popup starts unopened: the open control alone.
    if (Animator* animator = popupAnimator.Get()) {
        // The trigger is applied within this call, so the popup does not appear in the state the
        // last chest left it in. The reset then leaves no "ToDefault" pending that could compete
        // with a later "Open".
        animator->SetTrigger("ToDefault");
        animator->Apply();
        animator->ResetTrigger("ToDefault");
    }
    StartRoutine(ChestModelController::Show());
}

void OpenChestUI::OnDisable() {
    // An object woken only by the scene build was never set up, so there is nothing to undo and no
    // next chest to ask for.
    if (!shown)
        return;
    shown = false;
    ChestModelController::Hide();
    // Both flags must be cleared before the next popup is requested below, or its open control
    // would ignore the click.
    opened = false;
    taken = false;
    // One popup per chest, in a row, while the player stays in the garage.
    if (ProfileManager::GetChestsNumber() > 0 && !MenuUI::Restart &&
        GameManager::GameState() == GameState::Menu)
        ProfileInfo::OpenChest();
}

void OpenChestUI::onClick_open() {
    if (opened)
        return;
    takenRewards.clear();
    // At most one reward is drawn, so the loop below fills slot 0 and blanks the others; with no
    // draw it blanks them all.
    if (std::optional<ChestItem> drawn = ContentData::Instance->GetRandomChestReward())
        takenRewards.push_back(std::move(*drawn));
    ProfileManager::SpendChest();

    const GameData& data = *GameData::Instance;
    for (size_t i = 0; i < rewardsUI.size(); ++i) {
        ChestRewardUI* slot = rewardsUI[i].Get();
        if (!slot)
            continue;
        // Slots are reused from chest to chest, so one without a reward has to be cleared
        // explicitly.
        if (i >= takenRewards.size()) {
            if (Text* count = slot->count.Get())
                count->Object().SetActive(false);
            setShown(slot->icon, false);
            setShown(slot->icon2, false);
            continue;
        }
        const Reward& reward = takenRewards[i];
        if (Text* count = slot->count.Get())
            count->Object().SetActive(true);
        setShown(slot->icon, true);
        // The second icon is off unless the details case turns it on, where it shows the car the
        // details belong to. Without this line a car from an earlier chest would remain beside a
        // coin reward.
        setShown(slot->icon2, false);
        switch (reward.Type) {
        case RewardType::details:
            setSprite(slot->icon, data.DetailIcon);
            setSprite(slot->icon2, data.GetCarIconById(reward.IdValue));
            setShown(slot->icon2, true);
            break;
        case RewardType::coins:
            setSprite(slot->icon, data.CoinIcon);
            break;
        case RewardType::keys:
            setSprite(slot->icon, data.KeyIcon);
            break;
        case RewardType::single_use:
            setSprite(slot->icon, data.GetSingleUseIcon(reward.NameValue));
            break;
        default:
            break;
        }
        if (Text* count = slot->count.Get())
            count->SetContent("x" + std::to_string(reward.NumberValue));
    }

    ChestModelController::SetAnimationTrigger("Open");
    if (Animator* animator = popupAnimator.Get())
        animator->SetTrigger("Open");
    opened = true;
    StartRoutine(openSound());
}

// Runs as a routine so that the click handler returns at once and the sound follows 0.4 seconds
// after the animation triggers.
Routine OpenChestUI::openSound() {
    co_await WaitForSeconds(0.4);
    UIAudio::playChestOpenSound();
}

void OpenChestUI::takeAll(int factor) {
    // Set before anything is granted, so that a later take click or a late advert callback finds
    // the rewards already gone.
    taken = true;
    for (const Reward& reward : takenRewards) {
        for (int i = 0; i < factor; ++i)
            reward.Take();
        reportToMissions(reward, factor);
    }
    AnalyticsController::SendPlayerEvent("open_chest", {{"Type", factor == 2 ? "x2" : "x1"}});
}

void OpenChestUI::onClick_take() {
    if (!taken)
        takeAll(1);
    closePanel();
}

void OpenChestUI::onClick_take2x() {
    // A second click after the rewards were taken only closes the popup.
    if (taken) {
        closePanel();
        return;
    }
    // With no advert ready the player still gets the single reward, through the same path as the
    // plain take control.
    if (!AdvController::IsReady()) {
        AnalyticsController::SendPlayerEvent("no_adv", {{"Window", "chest_x2"}});
        onClick_take();
        return;
    }
    AdvController::ShowRewardedAd(
        [popup = Self<OpenChestUI>()] {
            OpenChestUI* live = popup.Get();
            // The popup can change while the advert runs. Closing it clears `opened` and the plain
            // take control sets `taken`; in either case the doubled reward is dropped instead of
            // being added to the first.
            if (!live || !live->opened || live->taken)
                return;
            live->takeAll(2);
            live->closePanel();
        },
        "chest_x2");
}

void OpenChestUI::closePanel() {
    if (PanelUI* owner = panel.Get())
        owner->hide();
}

} // namespace wr
