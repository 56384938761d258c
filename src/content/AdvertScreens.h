#pragma once

namespace wr::content {

// Builds the advert screens of the game scene on a canvas of their own above the menu: the interstitial
// counter and the advert wait panel.
void BuildAdvertScreens();

} // namespace wr::content
