#pragma once

#include <functional>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace wr {

class PanelUI;

// The panel that covers the screen while an advert is requested. A rewarded advert watched to the end
// closes it; otherwise it gives up after 5 s of game time and runs the caller's fallback.
class WaitForAdv : public Component {
public:
    static inline PerWorld<Ref<WaitForAdv>> Instance{};

    // Set in the scene: the waiting panel.
    Ref<PanelUI> panel;

    // Shows the waiting panel and (re)starts its 5 s; onFailed (may be empty) runs when they run out.
    // Nothing without a live instance.
    static void Show(std::function<void()> onFailed);
    // The waiting panel is showing.
    static bool IsShowing();

    void Awake() override;

private:
    void onShownAdv();
    Routine giveUp(std::function<void()> onFailed);

    EventToken shownToken;
};

} // namespace wr
