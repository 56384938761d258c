#pragma once

#include "content/UiLayout.h"

namespace wr::content {

// Builds the game scene's shop screens on a canvas of their own, above the dialogs and below the advert
// screens: the not-enough-money dialog.
void BuildShopScreens(const UiLayout& layout);

} // namespace wr::content
