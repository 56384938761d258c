#include "game/ui/ShopUI.h"

#include "engine/Log.h"

namespace wr {

void ShopUI::Awake() {
    Instance = Self<ShopUI>();
}

void ShopUI::Show(ShopTab tab) {
    OpenTab = tab;
    ShopUI* shop = Instance->Get();
    if (!shop) {
        close();
        return;
    }
    if (shop->open)
        return;
    Log::Info("ShopUI: the shop is not built yet; it closes at once");
    shop->open = true;
}

bool ShopUI::IsShowing() {
    ShopUI* shop = Instance->Get();
    return shop && shop->open;
}

void ShopUI::Update() {
    if (!open)
        return;
    open = false;
    close();
}

void ShopUI::close() {
    OpenTab = ShopTab::Store;
    onHide.Raise();
}

} // namespace wr
