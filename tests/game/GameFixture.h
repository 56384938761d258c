#pragma once

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/GameScene.h"
#include "engine/Application.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/flow/MenuUI.h"
#include "game/flow/SceneTransition.h"
#include "game/missions/QuestsManager.h"
#include "game/online/AnalyticsController.h"
#include "game/profile/ProfileManager.h"

namespace wr::test {

// A fresh engine world (a program start) with the game's content registered and a fixed seed. Drive it
// with exact frame and physics-step lengths.
class GameFixture : public ::testing::Test {
protected:
    static WorldOptions seeded() {
        WorldOptions options;
        options.Seed = 20240611;
        return options;
    }

    World world{seeded()};

    // The texts are the English ones whatever the machine's locale.
    GameFixture() {
        Application::SetDeviceLanguage(SystemLanguage::English);
        RegisterContent();
    }

    // The start-up scene's services that listen to the car and the profile, made before the game scene
    // as the game makes them: the mission tracking and the analytics.
    static void AddServices() {
        GameObject& services = GameObject::Create("Services");
        services.AddComponent<QuestsManager>();
        services.AddComponent<AnalyticsController>();
    }

    // Loads the profile and the game scene, then runs one frame so that every component has started:
    // the menu is open, the ring is built and the player's car stands in the garage. The scene's fade
    // panel is taken away at once, so that the garage takes pointers as it does once it has faded in.
    void LoadGame() {
        AddServices();
        ProfileManager::Load();
        world.Scenes().LoadScene(content::GameSceneName);
        world.Frame(0.0);
        if (SceneTransition* fade = SceneTransition::Instance->Get()) {
            fade->StopAllRoutines();
            if (CanvasGroup* group = fade->Group.Get())
                group->Alpha = 0;
        }
    }

    // Frames only (no physics steps), each `dt` seconds of real time.
    void Frames(int count, double dt) {
        for (int i = 0; i < count; ++i)
            world.Frame(dt);
    }
    // Physics steps only, 0.02 s each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            world.PhysicsStep();
    }
    // Full frames of `dt` seconds (the due physics steps, then the frame) until `seconds` have passed.
    void Run(double seconds, double dt = 0.01) {
        const int count = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < count; ++i)
            world.Tick(dt);
    }
    // Full frames of `dt` until the condition holds or `limit` seconds have passed; the seconds it took.
    template <class F>
    double RunUntil(F condition, double limit, double dt = 0.01) {
        double elapsed = 0;
        while (!condition() && elapsed < limit) {
            world.Tick(dt);
            elapsed += dt;
        }
        return elapsed;
    }

    static TubeCarController* Car() { return TubeCarController::Player->Get(); }
    // A plain obstacle piece a car can hit: a trigger box tagged "Obstacle" on the obstacles' layer.
    static BoxCollider& ObstaclePiece() {
        GameObject& piece = GameObject::Create("piece");
        piece.SetTag("Obstacle");
        piece.SetLayer(Layers::NameToLayer("Obstacles"));
        BoxCollider& box = piece.AddComponent<BoxCollider>(glm::vec3(1.0f));
        box.IsTrigger = true;
        return box;
    }
    static MenuUI& Menu() {
        MenuUI* menu = FindObjectOfType<MenuUI>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
};

} // namespace wr::test
