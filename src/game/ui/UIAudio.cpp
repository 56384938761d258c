/*
 * Defines the interface sound calls as empty functions that return at once.
 */
#include "game/ui/UIAudio.h"

namespace wr {

void UIAudio::playPurchaseSound() {}
void UIAudio::playErrorSound() {}
void UIAudio::playCoinSound() {}
void UIAudio::playPowerUpSound() {}
void UIAudio::playChestOpenSound() {}

} // namespace wr
