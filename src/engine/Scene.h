#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wr {

// Progress of a background scene load. Progress climbs to 0.9 while the scene loads and holds there
// until AllowSceneActivation is set; the scene then activates in the next frame and IsDone turns true.
struct AsyncOperation {
    float Progress = 0;
    bool AllowSceneActivation = true;
    bool IsDone = false;
};

// Scenes by name. A scene is a builder registered by content code; loading one destroys every object
// not marked to survive scene loads and builds the new scene.
class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(std::string name, Builder build);
    static bool Exists(std::string_view name);

    // Loads at once when called outside a frame; during a frame, at the end of it.
    void LoadScene(std::string_view name);
    // Loads in the background over the next frames (see AsyncOperation).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    const std::string& ActiveScene() const { return active; }

    // Called by the world once per frame (loads in progress) and at the end of the frame (activation).
    void Advance();
    void EndOfFrame();

private:
    void activate(const std::string& name);
    std::string active;
    std::string pendingName;
    std::shared_ptr<AsyncOperation> pending;
    int loadingFrames = 0;
    bool activateAtEndOfFrame = false;
};

} // namespace wr
