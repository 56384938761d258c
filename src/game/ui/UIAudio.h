#pragma once

namespace wr {

// Interface sounds: one-shots for purchases, errors, coins, power-ups and chest opening.
// Not built yet: every call is silent for now.
class UIAudio {
public:
    static void playPurchaseSound();
    static void playErrorSound();
    static void playCoinSound();
    static void playPowerUpSound();
    static void playChestOpenSound();
};

} // namespace wr
