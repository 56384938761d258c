#pragma once

namespace wr::content {

inline constexpr const char* InitializationSceneName = "Initialization";

// Registers the initialization scene: the long-lived services (the profile) on an object that survives
// scene loads, and a start-up step that loads the profile and then the game scene.
void RegisterInitializationScene();

} // namespace wr::content
