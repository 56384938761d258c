#pragma once

#include <string_view>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

class Button;
class ChestsItemUI;
class PanelUI;
class SingleUseItemUI;

// The shop: two tabs, the store (chest packs) and the single-use items. It sits inside the shop's panel
// (the PanelUI on its parent object), so its object is active exactly while the shop is open. It opens on
// a given tab from anywhere and announces every close to whoever sent the player there.
class ShopUI : public Component {
public:
    enum class ShopTab { Store = 0, SingleUse = 1 };

    static inline PerWorld<Ref<ShopUI>> Instance{};
    // The tab to show when the shop opens; Store by default and after every close.
    static inline PerWorld<ShopTab> OpenTab{ShopTab::Store};
    // Raised every time the shop closes.
    static inline Event<> onHide;

    // Set in the scene: the tabs' contents and the controls that select them.
    Ref<GameObject> StorePanel;
    Ref<GameObject> ItemsPanel;
    Ref<Button> StoreButton;
    Ref<Button> ItemsButton;

    // Opens the shop on `tab`, or switches to it when the shop is open. Nothing without a shop.
    static void Show(ShopTab tab);
    // The shop is open (its object is active in the scene).
    static bool IsShowing();

    void onClick_store();
    void onClick_items();

    // The widget that sells the single-use item / the chest pack, open or not, or null: code that buys
    // as a player would (the autopilot) presses its buy control.
    SingleUseItemUI* SingleUseItem(std::string_view itemName) const;
    ChestsItemUI* ChestsPack(int shopItemId) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Runs what a tap on the tab's control runs.
    void selectTab(ShopTab tab);
    // Both tabs off and selectable, then this one on and its control held down.
    void showTab(const Ref<GameObject>& content, const Ref<Button>& control);
    PanelUI* panel() const;

    // The panel opened this object (not the scene build waking it before the panel hid it).
    bool opened = false;
};

} // namespace wr
