/*
 * Chains the background load directly into its activation, with no other work between.
 */
#include "game/flow/PreloadScene.h"

#include "game/flow/SceneLoading.h"

namespace wr {

void PreloadScene::Start() {
    StartRoutine(load());
}

Routine PreloadScene::load() {
    co_await ActivateWhenReady(LoadSceneInBackground(InitializationSceneName));
}

} // namespace wr
