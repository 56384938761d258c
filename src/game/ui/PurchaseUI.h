#pragma once

#include <functional>

#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/presentation/PanelUI.h"

namespace wr {

// A yes/no confirmation dialog. The accept control runs the callback given to Show; any other way of
// closing the dialog drops it uncalled.
class PurchaseUI : public PanelUI {
public:
    // What accepting does; shared by every instance, cleared whenever the dialog closes.
    static inline PerWorld<std::function<void()>> acceptCallback{};
    // The last created dialog.
    static inline PerWorld<Ref<PurchaseUI>> Instance{};

    // Shows the live instance and stores the callback; without an instance the callback is dropped.
    static void Show(std::function<void()> acceptCallback);

    void Awake() override;
    // Bound to the dialog's accept control: runs the stored callback, if any, then closes.
    void onClick_accept();

protected:
    void onHide() override;
};

} // namespace wr
