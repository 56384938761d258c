#include "engine/Scene.h"

#include <map>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/World_local.h"

namespace wr {

namespace {
std::map<std::string, SceneManager::Builder, std::less<>>& registry() {
    static std::map<std::string, SceneManager::Builder, std::less<>> scenes;
    return scenes;
}
// Frames a background load takes before it reaches 0.9.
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
}

void SceneManager::LoadScene(std::string_view name) {
    if (!Exists(name)) {
        Log::Error("Scene not found: " + std::string(name));
        return;
    }
    // Outside a frame (boot, tests) the load happens at once; inside one, at the end of the frame.
    pendingName = std::string(name);
    pending = std::make_shared<AsyncOperation>();
    pending->Progress = 0.9f;
    activateAtEndOfFrame = true;
    loadingFrames = LoadFrames;
    if (!World::Current().InFrame())
        EndOfFrame();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Exists(name)) {
        Log::Error("Scene not found: " + std::string(name));
        return op;
    }
    pendingName = std::string(name);
    pending = op;
    loadingFrames = 0;
    activateAtEndOfFrame = false;
    return op;
}

void SceneManager::Advance() {
    if (!pending || activateAtEndOfFrame)
        return;
    if (pending->Progress < 0.9f) {
        ++loadingFrames;
        pending->Progress = std::min(0.9f, 0.9f * static_cast<float>(loadingFrames) / LoadFrames);
        return;
    }
    if (pending->AllowSceneActivation)
        activateAtEndOfFrame = true;
}

void SceneManager::EndOfFrame() {
    if (!pending || !activateAtEndOfFrame)
        return;
    auto op = std::move(pending);
    std::string name = std::move(pendingName);
    pending.reset();
    activateAtEndOfFrame = false;
    activate(name);
    op->Progress = 1;
    op->IsDone = true;
}

} // namespace wr
