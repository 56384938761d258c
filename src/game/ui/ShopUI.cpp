/*
 * Opens and switches the shop and handles its closing, all around the panel on the parent object.
 * Show records the tab in OpenTab and shows that panel; when this object becomes active OnEnable
 * selects the recorded tab, and OnDisable does the closing work. Tab changes from code raise the
 * control's click event, so they take the same path as a tap.
 */
#include "game/ui/ShopUI.h"

#include <vector>

#include "engine/UI.h"
#include "game/flow/MenuUI.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/ChestsItemUI.h"
#include "game/ui/ProfileInfo.h"
#include "game/ui/SingleUseItemUI.h"

namespace wr {

void ShopUI::Awake() {
    Instance = Self<ShopUI>();
}

PanelUI* ShopUI::panel() const {
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->Object().GetComponent<PanelUI>() : nullptr;
}

void ShopUI::Show(ShopTab tab) {
    // Stored before the panel is shown, because OnEnable reads it.
    OpenTab = tab;
    ShopUI* shop = Instance->Get();
    if (!shop)
        return;
    // An open shop is already active, so OnEnable would not run again to pick up the new tab; it
    // is switched directly.
    if (IsShowing()) {
        shop->selectTab(tab);
        return;
    }
    if (PanelUI* owner = shop->panel())
        owner->show();
}

bool ShopUI::IsShowing() {
    ShopUI* shop = Instance->Get();
    return shop && shop->Object().ActiveInHierarchy();
}

void ShopUI::OnEnable() {
    // The scene build wakes this object before its panel hides it: that is no opening.
    const PanelUI* owner = panel();
    // A trigger count of zero leaves opened false, so the disable that follows opens no chests and
    // raises no onHide.
    opened = owner && owner->TriggerCount() > 0;
    if (opened)
        selectTab(OpenTab);
}

void ShopUI::OnDisable() {
    if (!opened)
        return;
    opened = false;
    // Chests the player holds (those just bought among them) are opened right away in the garage.
    if (ProfileManager::GetChestsNumber() > 0 && !MenuUI::Restart &&
        GameManager::GameState() == GameState::Menu)
        ProfileInfo::OpenChest();
    // Reset before onHide is raised: a listener that calls Show from the event records its own
    // tab, which a later reset would overwrite.
    OpenTab = ShopTab::Store;
    onHide.Raise();
}

void ShopUI::selectTab(ShopTab tab) {
    Button* control = (tab == ShopTab::Store ? StoreButton : ItemsButton).Get();
    if (control)
        control->OnClick.Raise();
}

void ShopUI::showTab(const Ref<GameObject>& content, const Ref<Button>& control) {
    for (const Ref<GameObject>* tab : {&StorePanel, &ItemsPanel})
        if (GameObject* object = tab->Get())
            object->SetActive(false);
    for (const Ref<Button>* tab : {&StoreButton, &ItemsButton})
        if (Button* button = tab->Get())
            button->Interactable = true;
    if (GameObject* object = content.Get())
        object->SetActive(true);
    if (Button* button = control.Get())
        button->Interactable = false;
}

SingleUseItemUI* ShopUI::SingleUseItem(std::string_view itemName) const {
    std::vector<SingleUseItemUI*> all;
    // The true argument includes inactive children, which is needed because the widgets of the
    // unselected tab are inactive.
    Object().GetComponentsInChildren<SingleUseItemUI>(all, true);
    for (SingleUseItemUI* item : all)
        if (item->ItemName == itemName)
            return item;
    return nullptr;
}

ChestsItemUI* ShopUI::ChestsPack(int shopItemId) const {
    std::vector<ChestsItemUI*> all;
    Object().GetComponentsInChildren<ChestsItemUI>(all, true);
    for (ChestsItemUI* item : all)
        if (item->shopItemId == shopItemId)
            return item;
    return nullptr;
}

void ShopUI::onClick_store() {
    showTab(StorePanel, StoreButton);
}

void ShopUI::onClick_items() {
    showTab(ItemsPanel, ItemsButton);
}

} // namespace wr
