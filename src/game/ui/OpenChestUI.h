#pragma once

namespace wr {

// The chest-opening screen. Not built yet: it never shows, and nothing can open the chests the player
// holds, so nobody waits for them to be opened.
class OpenChestUI {
public:
    // The chest screen exists and is active in the scene.
    static bool IsShowing() { return false; }
    // The game has a chest screen that opens the chests held.
    static bool CanOpenChests() { return false; }
    // Opens the chest screen; nothing while there is none.
    static void Show() {}
};

} // namespace wr
