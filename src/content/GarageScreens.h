#pragma once

#include "content/UiLayout.h"

namespace wr {
class Button;
class Camera;
class GameObject;
} // namespace wr

namespace wr::content {

// The material of the turntable's surface.
constexpr const char* PlatformMaterial = "Garage/platform";
// The soft halo round the failing lamp's bulb.
constexpr const char* LampGlowMaterial = "Garage/lamp_glow";

// The garage set: the turntable with its two platform halves and the car spawn point, the camera
// anchors of the two views, and the carousel that drives the game camera while the menu is up.
void BuildGarageSet(Camera& camera);

// The garage's car widgets on the menu's main panel: the displayed car's name, bonus rows, locked and go
// panels (the purchase controls in the locked one), the hidden button over the car, and the upgrades
// panel on a canvas of its own above the menu with the control that opens it. `play` is the garage's
// play button, which the locked state disables.
void BuildGarageScreens(GameObject& menuCanvas, GameObject& mainContent, Button& play,
                        const UiLayout& layout);

} // namespace wr::content
