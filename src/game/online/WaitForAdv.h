#pragma once

#include <functional>

#include "engine/PerWorld.h"

namespace wr {

// The panel that waits for an advert and shows it. Not built yet: Show only counts its calls.
class WaitForAdv {
public:
    // Calls of Show so far.
    static inline PerWorld<int> ShowCalls{0};

    // Shows the advert-wait panel; `onFailed` runs when no advert could be shown.
    static void Show(std::function<void()> onFailed);
};

} // namespace wr
