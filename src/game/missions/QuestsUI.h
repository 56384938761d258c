#pragma once

namespace wr {

// The mission lists. Not built yet: there is nothing to redraw.
class QuestsUI {
public:
    // Redraws every live mission list.
    static void Refresh() {}
};

} // namespace wr
