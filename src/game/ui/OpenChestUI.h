#pragma once

namespace wr {

// The chest-opening screen. Not built yet: it never shows.
class OpenChestUI {
public:
    // The chest screen exists and is active in the scene.
    static bool IsShowing() { return false; }
};

} // namespace wr
