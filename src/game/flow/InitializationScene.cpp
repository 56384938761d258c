#include "game/flow/InitializationScene.h"

#include "engine/World.h"
#include "game/flow/SceneLoading.h"
#include "game/missions/QuestsManager.h"
#include "game/online/AuthController.h"
#include "game/profile/CarsData.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/track/PoolsManager.h"

namespace wr {

void InitializationScene::Start() {
    // The configuration assets load now, not at the first pickup of a run.
    GameData::Instance.Get();
    ContentData::Instance.Get();
    CarsData::Instance.Get();
    StartRoutine(initialize());
}

Routine InitializationScene::initialize() {
    std::shared_ptr<AsyncOperation> game = LoadSceneInBackground(GameSceneName);
    // Seconds waited so far, frame by frame, against the budget of sign-in and the profile.
    double t = 0;
    while (!AuthController::ReadyToStart.Get() && t < SignInAndProfileBudget) {
        co_await NextFrame();
        t += Time::DeltaTime();
    }
    ProfileManager::Load();
    while (!(PoolsManager::Initialized.Get() &&
             (ProfileManager::Initialized.Get() || t >= SignInAndProfileBudget))) {
        co_await NextFrame();
        t += Time::DeltaTime();
    }
    // A new profile, or one that finished the last pack at an earlier launch, gets the pack of its
    // mission level before the game opens (none while the content has no further pack); a pack stored
    // from an earlier form of the content is made again from the shipped one.
    if (!ProfileManager::GetActiveQuests())
        QuestsManager::GenerateQuests();
    else
        QuestsManager::RefreshStoredQuests();
    co_await ActivateWhenReady(game);
}

} // namespace wr
