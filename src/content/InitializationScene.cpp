#include "content/InitializationScene.h"

#include "content/GameScene.h"
#include "engine/Log.h"
#include "engine/PerWorld.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/online/AdvController.h"
#include "game/online/AnalyticsController.h"
#include "game/online/AppEventsManager.h"
#include "game/online/AuthController.h"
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

// Seconds that sign-in and the profile's load may take together before the game goes on without them.
constexpr double SignInAndProfileBudget = 5.0;

// Waits for sign-in, loads the profile and waits for it and for the object pools, then switches to the
// game scene. The full boot (background loading, fade) replaces it.
class QuickStart : public Component {
public:
    void Start() override {
        // The configuration assets load now, not at the first pickup of a run.
        GameData::Instance();
        ContentData::Instance();
        CarsData::Instance();
        StartRoutine(openGame());
    }

private:
    static Routine openGame() {
        const double deadline = Time::GameTime() + SignInAndProfileBudget;
        co_await WaitUntil(
            [deadline] { return AuthController::ReadyToStart.Get() || Time::GameTime() >= deadline; });
        ProfileManager::Load();
        co_await WaitUntil(
            [deadline] { return ProfileManager::Initialized.Get() || Time::GameTime() >= deadline; });
        co_await WaitUntil([] { return PoolsManager::Initialized.Get(); });
        World::Current().Scenes().LoadScene(GameSceneName);
    }
};

void buildInitializationScene() {
    // Broken content stops the start here, before any service reads it.
    if (!startupError->empty())
        return;
    GameObject& services = GameObject::Create("Services");
    services.AddComponent<AuthController>();
    services.AddComponent<ProfileManager>();
    services.AddComponent<TitleDataService>();
    services.AddComponent<AdvController>();
    services.AddComponent<AnalyticsController>();
    services.AddComponent<AppEventsManager>();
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
