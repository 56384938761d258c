#pragma once

#include "content/UiLayout.h"

namespace wr::content {

// Builds the advert screens of the game scene on a canvas of their own above the menu: the interstitial
// counter, the advert wait panel and the card adverts are shown on.
void BuildAdvertScreens(const UiLayout& layout);

} // namespace wr::content
