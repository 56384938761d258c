/*
 * Covers the wait for an advert with a panel. Show raises it and starts giveUp; the end of that
 * countdown or AdvController::onShown hides it, and the event also cancels the fallback.
 */
#include "game/ui/WaitForAdv.h"

#include "game/online/AdvController.h"
#include "game/presentation/PanelUI.h"

namespace wr {

void WaitForAdv::Awake() {
    Instance = Self<WaitForAdv>();
    shownToken = AdvController::onShown.Subscribe([this] { onShownAdv(); });
}

void WaitForAdv::Show(std::function<void()> onFailed) {
    WaitForAdv* wait = Instance->Get();
    if (!wait)
        return;
    if (PanelUI* p = wait->panel.Get())
        p->show();
    // A repeated Show drops the earlier countdown with its onFailed, so two fallbacks never
    // compete.
    wait->StopAllRoutines();
    wait->StartRoutine(wait->giveUp(std::move(onFailed)));
}

bool WaitForAdv::IsShowing() {
    WaitForAdv* wait = Instance->Get();
    PanelUI* p = wait ? wait->panel.Get() : nullptr;
    return p && p->IsShowing();
}

Routine WaitForAdv::giveUp(std::function<void()> onFailed) {
    co_await WaitForSeconds(5.0);
    if (PanelUI* p = panel.Get())
        p->hide();
    if (onFailed)
        onFailed();
}

void WaitForAdv::onShownAdv() {
    StopAllRoutines();
    if (PanelUI* p = panel.Get())
        p->hide();
}

} // namespace wr
