/*
 * Registers the most recently awakened bank panel for its world and shows it on request.
 */
#include "game/ui/BankUI.h"

namespace wr {

void BankUI::Awake() {
    PanelUI::Awake();
    Instance = Self<BankUI>();
}

void BankUI::Show() {
    if (BankUI* bank = Instance->Get())
        bank->show();
}

} // namespace wr
