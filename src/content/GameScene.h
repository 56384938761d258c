#pragma once

#include "game/flow/SceneLoading.h"

namespace wr::content {

// Scene name of the game scene.
inline constexpr const char* GameSceneName = wr::GameSceneName;
// Segments in the tube ring.
inline constexpr int RingSegments = 6;
// Where the garage car stands (world), above the bottom of the tube at the start of the track.
inline constexpr float CarSpawnY = -2.0f;

// Registers the game scene: the game state and clocks, the steering input, the camera, the tube ring,
// the garage set with the car spawn point, the menu canvas with the main and in-run panels, the dialogs,
// the advert screens and the fade panel that brings the scene in.
void RegisterGameScene();

} // namespace wr::content
