#include "content/InitializationScene.h"

#include "content/GameScene.h"
#include "engine/Log.h"
#include "engine/PerWorld.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/online/AdvController.h"
#include "game/online/TitleDataService.h"
#include "game/profile/CarsData.h"
#include "game/profile/ConfigCheck.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/track/PoolsManager.h"

namespace wr::content {

namespace {

PerWorld<std::string> startupError;

// Loads the profile, waits for the object pools, then switches to the game scene. The full boot
// (sign-in, background loading, fade) replaces it.
class QuickStart : public Component {
public:
    void Start() override {
        // The configuration assets load now, not at the first pickup of a run.
        GameData::Instance();
        ContentData::Instance();
        CarsData::Instance();
        ProfileManager::Load();
        StartRoutine(openGame());
    }

private:
    static Routine openGame() {
        co_await WaitUntil([] { return PoolsManager::Initialized.Get(); });
        World::Current().Scenes().LoadScene(GameSceneName);
    }
};

void buildInitializationScene() {
    // Broken content stops the start here, before any service reads it.
    if (!startupError->empty())
        return;
    GameObject& services = GameObject::Create("Services");
    services.AddComponent<ProfileManager>();
    services.AddComponent<TitleDataService>();
    services.AddComponent<AdvController>();
    // Every segment of the ring holds a layout at once, so the pools cover the whole ring.
    PoolsManager::SegmentsCovered = RingSegments;
    GameObject::Create("Pools").AddComponent<PoolsManager>();
    GameObject::Create("Initialization").AddComponent<QuickStart>();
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
    SceneManager::Register(InitializationSceneName, buildInitializationScene);
}

} // namespace wr::content
