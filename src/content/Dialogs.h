#pragma once

#include "content/UiLayout.h"

namespace wr::content {

// Builds the game scene's dialogs on a canvas of their own between the menu and the advert screens: the
// bank panel and the purchase confirmation.
void BuildDialogs(const UiLayout& layout);

} // namespace wr::content
