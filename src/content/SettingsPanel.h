#pragma once

#include "content/UiLayout.h"
#include "engine/Object.h"

namespace wr::content {

// The settings panel on a canvas of its own (its keys go before the garage's while it is open), the
// garage's button that opens it (O) and the version label at the foot of the garage.
void BuildSettingsPanel(GameObject& garageContent, const UiLayout::SettingsLayout& layout);

} // namespace wr::content
