#include "game/ui/PurchaseUI.h"

namespace wr {

void PurchaseUI::Awake() {
    PanelUI::Awake();
    Instance = Self<PurchaseUI>();
}

void PurchaseUI::Show(std::function<void()> callback) {
    PurchaseUI* dialog = Instance->Get();
    if (!dialog)
        return;
    dialog->show();
    acceptCallback = std::move(callback);
}

void PurchaseUI::onClick_accept() {
    // A copy: the callback may open the dialog again with a new one.
    if (std::function<void()> accept = acceptCallback.Get())
        accept();
    hide();
}

void PurchaseUI::onHide() {
    PanelUI::onHide();
    acceptCallback = nullptr;
}

} // namespace wr
