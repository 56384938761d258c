#pragma once

namespace wr::content {

// Scene name of the first scene of the game.
inline constexpr const char* PreloadSceneName = "Preload";

// Registers the first scene: the loading screen and the step that loads the initialization scene.
void RegisterPreloadScene();

} // namespace wr::content
