/*
 * Follows background scene loads from request to activation. An AsyncOperation carries the
 * progress and a switch that holds the finished load back; World::Frame moves it along, and the
 * old scene keeps running until the change takes place at the end of a frame. Both scenes are
 * registered by name with a function that creates their objects, which makes it visible through
 * GameObject::Find which scene is in place.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/World.h"

namespace wr {
namespace {

// Two scenes, each one object; the first also holds an object that survives scene loads.
struct TwoScenes {
    World world;
    TwoScenes() {
        SceneManager::Register("SceneTestFirst", [] {
            GameObject::Create("first");
            World::Current().DontDestroyOnLoad(GameObject::Create("services"));
        });
        SceneManager::Register("SceneTestSecond", [] { GameObject::Create("second"); });
        // Comes after the registrations because scenes are looked up by name.
        world.Scenes().LoadScene("SceneTestFirst");
    }
};

TEST(SceneTest, ABackgroundLoadHoldsAtTheReadyMarkUntilItsActivationIsAllowed) {
    TwoScenes scenes;
    SceneManager& manager = scenes.world.Scenes();
    std::shared_ptr<AsyncOperation> load = manager.LoadSceneAsync("SceneTestSecond");
    // Set before any frame runs, since activation is otherwise allowed from the start and the load
    // would complete as soon as it is ready.
    load->AllowSceneActivation = false;
    EXPECT_EQ(manager.Loading(), load.get());
    float last = load->Progress;
    for (int i = 0; i < 30; ++i) {
        scenes.world.Frame(0.01);
        EXPECT_GE(load->Progress, last) << "progress only climbs";
        last = load->Progress;
    }
    EXPECT_TRUE(load->IsReady());
    // A load held back stops at the ready mark; progress reaches 1 only with the activation.
    EXPECT_FLOAT_EQ(load->Progress, AsyncOperation::ReadyProgress);
    EXPECT_FALSE(load->IsDone);
    EXPECT_EQ(manager.ActiveScene(), "SceneTestFirst");
    EXPECT_NE(GameObject::Find("first"), nullptr) << "the current scene goes on meanwhile";

    load->AllowSceneActivation = true;
    // Everything was ready, so a single frame is enough to change scenes.
    scenes.world.Frame(0.01);
    EXPECT_TRUE(load->IsDone);
    EXPECT_EQ(load->Progress, 1.0f);
    EXPECT_EQ(manager.ActiveScene(), "SceneTestSecond");
    EXPECT_EQ(GameObject::Find("first"), nullptr);
    EXPECT_NE(GameObject::Find("second"), nullptr);
    EXPECT_NE(GameObject::Find("services"), nullptr) << "marked to survive scene loads";
    EXPECT_EQ(manager.Loading(), nullptr);
}

TEST(SceneTest, AnActivationAllowedDuringAFrameHappensAtItsEnd) {
    TwoScenes scenes;
    std::shared_ptr<AsyncOperation> load = scenes.world.Scenes().LoadSceneAsync("SceneTestSecond");
    for (int i = 0; i < 5; ++i)
        scenes.world.Frame(0.01);
    EXPECT_TRUE(load->IsDone) << "allowed from the start: it activates as soon as it is ready";

    std::shared_ptr<AsyncOperation> back = scenes.world.Scenes().LoadSceneAsync("SceneTestFirst");
    back->AllowSceneActivation = false;
    for (int i = 0; i < 5; ++i)
        scenes.world.Frame(0.01);
    // A component that allows the activation in its Update; the scene change then destroys it.
    struct AllowInUpdate : Component {
        std::shared_ptr<AsyncOperation> Load;
        // Points to a string outside the component, because the scene change destroys the
        // component before the test can look at it. For the same reason the reference to it must
        // not be used after that frame.
        std::string* SceneSeen = nullptr;
        void Update() override {
            Load->AllowSceneActivation = true;
            *SceneSeen = World::Current().Scenes().ActiveScene();
        }
    };
    std::string sceneSeen;
    AllowInUpdate& allow = GameObject::Create("trigger").AddComponent<AllowInUpdate>();
    allow.Load = back;
    allow.SceneSeen = &sceneSeen;
    scenes.world.Frame(0.01);
    // The switch was set in Update, yet the second scene was still active right afterwards. By the
    // time Frame returned the first scene had taken over, so the change falls between the two.
    EXPECT_EQ(sceneSeen, "SceneTestSecond") << "the frame ran in the old scene";
    EXPECT_TRUE(back->IsDone);
    EXPECT_EQ(scenes.world.Scenes().ActiveScene(), "SceneTestFirst");
}

TEST(SceneTest, AnUnknownSceneIsAnErrorAndItsLoadNeverCompletes) {
    TwoScenes scenes;
    // The caller still gets an operation to poll, not a null pointer; it just never becomes done,
    // and the current scene stays.
    std::shared_ptr<AsyncOperation> load = scenes.world.Scenes().LoadSceneAsync("SceneTestNowhere");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Scene not found: SceneTestNowhere"));
    for (int i = 0; i < 10; ++i)
        scenes.world.Frame(0.01);
    EXPECT_FALSE(load->IsDone);
    EXPECT_EQ(scenes.world.Scenes().ActiveScene(), "SceneTestFirst");
}

} // namespace
} // namespace wr
