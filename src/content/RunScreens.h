#pragma once

#include "content/UiLayout.h"

namespace wr {
class PauseUI;
}

namespace wr::content {

// Builds the screens that end, continue or pause a run on a canvas of their own between the menu and
// the advert screens: the continue offer, the finish screen, the pause screen with its count-down, and
// the stand-in shop the offer sends the player to. Returns the pause screen, whose control sits in the
// run's HUD.
PauseUI& BuildRunScreens(const UiLayout& layout);

} // namespace wr::content
