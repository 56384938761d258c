#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

// The shop. Not built yet: opening it closes it again at the next frame (at once when there is no shop
// in the scene), raising onHide as a real close does, so whoever sent the player there carries on.
class ShopUI : public Component {
public:
    enum class ShopTab { Store = 0, SingleUse = 1 };

    static inline PerWorld<Ref<ShopUI>> Instance{};
    // The tab to show when the shop opens; Store by default and after every close.
    static inline PerWorld<ShopTab> OpenTab{ShopTab::Store};
    // Raised every time the shop closes.
    static inline Event<> onHide;

    // Opens the shop on `tab`.
    static void Show(ShopTab tab);
    // The shop is open.
    static bool IsShowing();

    void Awake() override;
    void Update() override;

private:
    static void close();

    bool open = false;
};

} // namespace wr
