#pragma once

#include "content/UiLayout.h"

namespace wr {
class GameObject;
}

namespace wr::content {

// Builds the game scene's shop screens on a canvas of their own, above the dialogs and below the advert
// screens: the shop with its two tabs, the chest popup and the not-enough-money dialog.
void BuildShopScreens(const UiLayout& layout);
// Builds the garage's profile header on the garage's main panel content.
void BuildProfileHeader(GameObject& garageContent, const UiLayout::ProfileHeaderLayout& layout);
// Registers the chest view template ("Prefabs/Camera-chest"): the chest model that opens, placed in front
// of the camera it is made under.
void RegisterChestModelTemplate(const UiLayout::ChestPopupLayout& layout);

} // namespace wr::content
