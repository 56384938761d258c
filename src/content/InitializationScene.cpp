#include "content/InitializationScene.h"

#include "content/GameScene.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/profile/ProfileManager.h"

namespace wr::content {

namespace {

// Loads the profile, then switches to the game scene at the end of the first frame. The full boot
// (sign-in, pools, background loading, fade) replaces it.
class QuickStart : public Component {
public:
    void Start() override {
        ProfileManager::Load();
        World::Current().Scenes().LoadScene(GameSceneName);
    }
};

void buildInitializationScene() {
    GameObject& services = GameObject::Create("Services");
    services.AddComponent<ProfileManager>();
    GameObject::Create("Initialization").AddComponent<QuickStart>();
}

} // namespace

void RegisterInitializationScene() {
    SceneManager::Register(InitializationSceneName, buildInitializationScene);
}

} // namespace wr::content
