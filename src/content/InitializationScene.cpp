/*
 * Runs the start in two steps. The configuration check leaves its outcome as text kept per world,
 * and the scene builder, which the SceneManager calls later, reads that text and builds nothing
 * unless it is empty. The check therefore has to come before the scene is loaded. The layout is
 * fetched once, at registration, and the builder's shared pointer keeps it alive for later loads.
 */
#include "content/InitializationScene.h"

#include <memory>

#include "content/GameScene.h"
#include "content/LoadingScreens.h"
#include "content/Sounds.h"
#include "content/UiLayout.h"
#include "engine/Log.h"
#include "engine/PerWorld.h"
#include "engine/Scene.h"
#include "game/flow/InitializationScene.h"
#include "game/missions/QuestsManager.h"
#include "game/online/AdvController.h"
#include "game/online/AnalyticsController.h"
#include "game/online/AppEventsManager.h"
#include "game/online/AuthController.h"
#include "game/online/TitleDataService.h"
#include "game/presentation/QualityManager.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/RequiredAsset.h"
#include "game/track/ConfigCheck.h"
#include "game/track/PoolsManager.h"

namespace wr::content {

namespace {

// Empty text means no problem. Each check overwrites it, so a sound check also clears an earlier
// error.
PerWorld<std::string> startupError;

void buildInitializationScene(const UiLayout& layout) {
    // Broken content stops the start here, before any service reads it.
    if (!startupError->empty())
        return;
    GameObject& services = GameObject::Create("Services");
    services.AddComponent<Localizator>();
    services.AddComponent<AuthController>();
    services.AddComponent<ProfileManager>();
    services.AddComponent<QuestsManager>();
    services.AddComponent<TitleDataService>();
    services.AddComponent<AdvController>();
    services.AddComponent<AnalyticsController>();
    services.AddComponent<AppEventsManager>();
    services.AddComponent<QualityManager>();
    // Every segment of the ring holds a layout at once, so the pools cover the whole ring.
    PoolsManager::SegmentsCovered = RingSegments;
    // The component comes after the static count is set, so it cannot start with an older value.
    GameObject::Create("Pools").AddComponent<PoolsManager>();
    CreateAudioObject();
    // With PreloadShare at 0.1, this bar opens a tenth full and runs to 1.
    BuildLoadingScreen(layout.Loading, PreloadShare, 1.0f, true);
    GameObject::Create("Initialization").AddComponent<InitializationScene>();
}

} // namespace

bool CheckStartupConfiguration() {
    auto problem = CheckConfiguration();
    startupError = problem ? problem->ToString() : std::string();
    if (problem)
        Log::Error("The game cannot start: " + startupError.Get());
    return !problem;
}

const std::string& StartupError() {
    return startupError.Get();
}

void RegisterInitializationScene() {
    const std::shared_ptr<const UiLayout> layout = RequireAsset<UiLayout>(UiLayout::Path);
    SceneManager::Register(InitializationSceneName, [layout] { buildInitializationScene(*layout); });
}

} // namespace wr::content
