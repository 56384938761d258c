/*
 * Holds one shared table of scene builders and replaces the current scene through a single pending
 * load. Requests record a name and an operation; Advance raises its progress, and EndOfFrame
 * activates it once it is ready and allowed. A later valid request takes over the slot, whichever
 * method made it.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/World_local.h"

namespace wr {

namespace {
// Built on first use, so registration during static initialization works; the transparent
// comparator accepts a string_view key.
std::map<std::string, SceneManager::Builder, std::less<>>& registry() {
    static std::map<std::string, SceneManager::Builder, std::less<>> scenes;
    return scenes;
}
// Frames a background load takes to reach its ready mark.
constexpr int LoadFrames = 3;
} // namespace

void SceneManager::Register(std::string name, Builder build) {
    registry()[std::move(name)] = std::move(build);
}

bool SceneManager::Exists(std::string_view name) {
    return registry().find(name) != registry().end();
}

void SceneManager::activate(const std::string& name) {
    auto it = registry().find(name);
    if (it == registry().end()) {
        Log::Error("Scene not found: " + name);
        return;
    }
    World& w = World::Current();
    w.DestroySceneObjects();
    active = name;
    WorldInternals::BeginBuild(w);
    it->second();
    WorldInternals::EndBuild(w);
    // A handler may load another scene and change the active name, so all handlers get this copy.
    const std::string loaded = active;
    SceneLoaded.Raise(loaded);
}

void SceneManager::LoadScene(std::string_view name) {
    if (!Exists(name)) {
        Log::Error("Scene not found: " + std::string(name));
        return;
    }
    // A load that is ready at once; outside a frame (boot, tests) it activates now, inside one at its end.
    pendingName = std::string(name);
    pending = std::make_shared<AsyncOperation>();
    pending->Progress = AsyncOperation::ReadyProgress;
    loadingFrames = LoadFrames;
    if (!World::Current().InFrame())
        EndOfFrame();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    // An unknown name leaves a load already pending untouched.
    if (!Exists(name)) {
        Log::Error("Scene not found: " + std::string(name));
        return op;
    }
    pendingName = std::string(name);
    pending = op;
    loadingFrames = 0;
    return op;
}

void SceneManager::Advance() {
    if (!pending || pending->IsReady())
        return;
    ++loadingFrames;
    // Starting from 0, the first two calls give about 0.3 and 0.6; the minimum stops progress at
    // the ready mark.
    pending->Progress =
        std::min(AsyncOperation::ReadyProgress,
                 AsyncOperation::ReadyProgress * static_cast<float>(loadingFrames) / LoadFrames);
}

void SceneManager::EndOfFrame() {
    if (!pending || !pending->IsReady() || !pending->AllowSceneActivation)
        return;
    // Emptied before activation, so that a load requested by the builder or a SceneLoaded handler
    // is kept.
    auto op = std::move(pending);
    std::string name = std::move(pendingName);
    pending.reset();
    activate(name);
    op->Progress = 1;
    op->IsDone = true;
}

} // namespace wr
