#pragma once

#include "content/UiLayout.h"

namespace wr::content {

// The stretch of the boot's progress bar that the first scene covers; the initialization scene fills
// the rest.
inline constexpr float PreloadShare = 0.1f;

// The loading screen of a boot scene, on a canvas of its own: the backdrop, the title and the progress
// bar with its percentage (a LoadingIndicator covering the stretch `from` to `to` of the whole boot;
// with `countsServices`, sign-in, the profile and the pools count toward it).
void BuildLoadingScreen(const UiLayout::LoadingLayout& layout, float from, float to, bool countsServices);

// The scene's fade panel (a SceneTransition) over everything else; with `showOnStart` it starts opaque
// and fades the scene in.
void BuildFadePanel(const UiLayout::LoadingLayout& layout, bool showOnStart);

} // namespace wr::content
