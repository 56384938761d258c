#pragma once

#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/presentation/PanelUI.h"

namespace wr {

// The bank panel. No code opens it: a control in the scene is bound to Show.
class BankUI : public PanelUI {
public:
    // The last created bank panel.
    static inline PerWorld<Ref<BankUI>> Instance{};

    // Shows the live instance; nothing without one.
    static void Show();

    void Awake() override;
};

} // namespace wr
