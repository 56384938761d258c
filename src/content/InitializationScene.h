#pragma once

#include <string>

#include "game/flow/SceneLoading.h"

namespace wr::content {

inline constexpr const char* InitializationSceneName = wr::InitializationSceneName;

// Registers the initialization scene: the long-lived services (sign-in, the profile, title data,
// adverts, events, the object pools) on objects that survive scene loads, the loading screen, and the
// start-up (InitializationScene) that waits for them and then opens the game scene.
// When the configuration check found a broken asset, the scene starts nothing.
void RegisterInitializationScene();

// Checks every configuration asset (CheckConfiguration) and keeps the outcome for the running world; a
// broken one is logged as one error naming the file and the member. True when all are sound.
// RegisterContent calls it.
bool CheckStartupConfiguration();
// Why the start is stopped (a broken configuration asset: "Data/ContentData:
// UpgradesInfo[2].LevelsInfo[3].Count: is missing"); empty while nothing stops it.
const std::string& StartupError();

} // namespace wr::content
