/*
 * Splits a scene change in two: one function starts the load with activation withheld, the other
 * releases it, so a caller can do other work in between.
 */
#include "game/flow/SceneLoading.h"

#include "engine/World.h"

namespace wr {

std::shared_ptr<AsyncOperation> LoadSceneInBackground(std::string_view name) {
    std::shared_ptr<AsyncOperation> load = World::Current().Scenes().LoadSceneAsync(name);
    load->AllowSceneActivation = false;
    return load;
}

Routine ActivateWhenReady(std::shared_ptr<AsyncOperation> load) {
    while (!load->IsReady())
        co_await NextFrame();
    co_await WaitForSeconds(ActivationDelaySeconds);
    load->AllowSceneActivation = true;
}

} // namespace wr
