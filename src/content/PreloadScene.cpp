/*
 * Registers the first scene with a builder that puts up the loading screen and starts the preload
 * step.
 */
#include "content/PreloadScene.h"

#include <memory>

#include "content/LoadingScreens.h"
#include "content/UiLayout.h"
#include "engine/Scene.h"
#include "game/flow/PreloadScene.h"
#include "game/profile/RequiredAsset.h"

namespace wr::content {

void RegisterPreloadScene() {
    const std::shared_ptr<const UiLayout> layout = RequireAsset<UiLayout>(UiLayout::Path);
    // The captured shared_ptr keeps the layout alive until the builder runs.
    SceneManager::Register(PreloadSceneName, [layout] {
        BuildLoadingScreen(layout->Loading, 0.0f, PreloadShare, false);
        GameObject::Create("Preload").AddComponent<PreloadScene>();
    });
}

} // namespace wr::content
