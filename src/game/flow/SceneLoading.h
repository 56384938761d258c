#pragma once

#include <memory>
#include <string_view>

#include "engine/Routine.h"
#include "engine/Scene.h"

namespace wr {

// The scenes the boot goes through after the first one, by name.
inline constexpr const char* InitializationSceneName = "Initialization";
inline constexpr const char* GameSceneName = "Game";

// Seconds a ready background load waits before its scene is activated; usually 0.1.
inline constexpr double ActivationDelaySeconds = 0.1;

// Starts loading the scene in the background with its activation held back.
std::shared_ptr<AsyncOperation> LoadSceneInBackground(std::string_view name);
// Waits, frame by frame, until the load is ready (its progress at the ready mark), then
// ActivationDelaySeconds of game time, then allows the activation: the scene replaces the current one at
// the end of that frame. The load is held for as long as the routine runs.
Routine ActivateWhenReady(std::shared_ptr<AsyncOperation> load);

} // namespace wr
