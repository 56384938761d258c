#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"

namespace wr {

// A background scene load, as LoadSceneAsync hands it out. Progress climbs over the next frames to
// ReadyProgress (the scene is loaded and waits for its activation) and holds there while
// AllowSceneActivation is false; once it is allowed, the scene replaces the current one at the end of
// that frame, Progress becomes 1 and IsDone true. Valid for as long as it is held.
struct AsyncOperation {
    // The mark of a load that is ready and waits for its activation.
    static constexpr float ReadyProgress = 0.9f;

    // 0 to 1.
    float Progress = 0;
    // Set false to hold the activation back once the load is ready.
    bool AllowSceneActivation = true;
    bool IsDone = false;

    bool IsReady() const { return Progress >= ReadyProgress; }
};

// Scenes by name. A scene is a builder registered by content code; activating one destroys every object
// not marked to survive scene loads (World::DontDestroyOnLoad) and builds the new scene. Its objects
// wake as the build ends and start in the next frame.
class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(std::string name, Builder build);
    static bool Exists(std::string_view name);

    // Loads at once when called outside a frame; during a frame, at the end of it.
    void LoadScene(std::string_view name);
    // Loads in the background over the next frames (see AsyncOperation), while the current scene goes on.
    // A load started while another is in progress takes its place; the earlier one never completes.
    // An unknown name logs an error and hands out a load that never completes.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // The scene built last; empty before the first.
    const std::string& ActiveScene() const { return active; }
    // The load in progress (waiting for its activation included), or null.
    const AsyncOperation* Loading() const { return pending.get(); }

    // Raised with the scene's name once a loaded scene is built and its objects are awake (before their
    // Start).
    Event<const std::string&> SceneLoaded;

    // Called by the world at the start of each frame (loads in progress advance) and at its end (a ready
    // load whose activation is allowed activates).
    void Advance();
    void EndOfFrame();

private:
    void activate(const std::string& name);
    std::string active;
    std::string pendingName;
    std::shared_ptr<AsyncOperation> pending;
    int loadingFrames = 0;
};

} // namespace wr
