#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Shatter.h"
#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/car/TubeCarController.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/GameData.h"
#include "game/state/GameManager.h"
#include "game/track/BonusController.h"
#include "game/track/BonusTakeTrigger.h"
#include "game/track/ObstacleController.h"
#include "game/track/PickupAnimationMarker.h"
#include "game/track/PoolsManager.h"
#include "game/track/TubeDynamicObjectsSpawner.h"
#include "game/track/TubesData.h"

namespace wr::test {

// Small track templates: an obstacle with a plain piece and a shattering one, and pickups in the layout
// the pools rely on (pivot first, take trigger under it, a marked visual).
inline void RegisterTrackTestTemplates() {
    auto obstacle = [](int id) {
        return [id]() -> GameObject& {
            GameObject& root = GameObject::Create("test_obstacle_" + std::to_string(id));
            auto& controller = root.AddComponent<ObstacleController>();
            controller.id = id;
            GameObject& pivot = GameObject::Create("pivot", &root.GetTransform());
            controller.pivot = pivot.Handle();
            GameObject& plain = GameObject::Create("block", &pivot.GetTransform());
            controller.pieces.push_back(plain.Handle());
            GameObject& breakable = GameObject::Create("breakable", &pivot.GetTransform());
            GameObject::Create("chunk", &breakable.GetTransform())
                .GetTransform()
                .SetLocalPosition({0.5f, 0, 0});
            GameObject::Create("chunk", &breakable.GetTransform())
                .GetTransform()
                .SetLocalPosition({-0.5f, 0, 0});
            breakable.AddComponent<Shatter>();
            controller.pieces.push_back(breakable.Handle());
            return root;
        };
    };
    auto bonus = [](int id, BonusType type, bool magnet) {
        return [id, type, magnet]() -> GameObject& {
            GameObject& root = GameObject::Create("test_bonus_" + std::to_string(id));
            auto& controller = root.AddComponent<BonusController>();
            controller.id = id;
            controller.bonusType = type;
            controller.AffectedByMagnet = magnet;
            GameObject& pivot = GameObject::Create("pivot", &root.GetTransform());
            controller.pivot = pivot.Handle();
            GameObject& trigger = GameObject::Create("take_trigger", &pivot.GetTransform());
            auto& take = trigger.AddComponent<BonusTakeTrigger>();
            take.BonusController = controller.Self<BonusController>();
            controller.Trigger = take.Self<BonusTakeTrigger>();
            GameObject& visual = GameObject::Create("visual", &pivot.GetTransform());
            visual.AddComponent<PickupAnimationMarker>();
            return root;
        };
    };
    for (int id : {1, 2, 3})
        Resources::RegisterTemplate("Test/obstacle_" + std::to_string(id), obstacle(id));
    Resources::RegisterTemplate("Test/coin", bonus(1, BonusType::Coin, true));
    Resources::RegisterTemplate("Test/magnet", bonus(2, BonusType::Magnet, false));
    Resources::RegisterTemplate("Test/nitro", bonus(3, BonusType::Nitro, false));
    Resources::RegisterTemplate("Test/shield", bonus(4, BonusType::Shield, false));
    Resources::RegisterTemplate("Test/random", bonus(8, BonusType::Random, false));
}

// A layout from (id, z, roll) lists.
struct Placed {
    int id;
    float z;
    float rotation = 0;
};
inline TubeData Layout(int id, const std::vector<Placed>& obstacles, const std::vector<Placed>& bonuses,
                       int level = 0) {
    TubeData tube(id);
    tube.DifficultyLevel = level;
    for (const Placed& o : obstacles)
        tube.Obstacles.push_back({o.id, o.z, o.rotation, 0, 0});
    for (const Placed& b : bonuses)
        tube.Bonuses.push_back({b.id, b.z, b.rotation});
    return tube;
}

// A fresh world whose configuration and catalogue are given by the test: obstacle templates 1..3 and
// pickups coin (1), magnet (2), nitro (3), shield (4) and random (8), unless a test lists others. Change
// `config` and `catalogue`, then UseAssets() writes them as the data assets and starts the world.
class TrackFixture : public ::testing::Test {
protected:
    AssetWorld assets;
    World* world = nullptr;
    GameData config;
    TubesData catalogue;

    TrackFixture() {
        RegisterTrackTestTemplates();
        for (int id : {1, 2, 3})
            config.Obstacles.push_back({id, "Test/obstacle_" + std::to_string(id)});
        config.Bonuses = {{1, BonusType::Coin, "Test/coin"},
                          {2, BonusType::Magnet, "Test/magnet"},
                          {3, BonusType::Nitro, "Test/nitro"},
                          {4, BonusType::Shield, "Test/shield"},
                          {8, BonusType::Random, "Test/random"}};
    }

    // Writes the configuration, the catalogue and two surface materials, and starts the world.
    World& UseAssets() {
        nlohmann::ordered_json obstacles = nlohmann::ordered_json::array();
        for (const ObstacleTemplate& o : config.Obstacles)
            obstacles.push_back({{"id", o.id}, {"templatePath", o.TemplatePath}});
        nlohmann::ordered_json bonuses = nlohmann::ordered_json::array();
        for (const BonusTemplate& b : config.Bonuses)
            bonuses.push_back({{"id", b.id}, {"bonusType", b.bonusType}, {"templatePath", b.TemplatePath}});
        assets.Write("Data/GameData.json",
                     nlohmann::ordered_json{{"Obstacles", obstacles}, {"Bonuses", bonuses}}.dump());
        assets.Write("Data/Tubes.json", nlohmann::ordered_json{{"Tubes", catalogue.Tubes}}.dump());
        assets.Write("Materials/test_blue.json", R"({"Name": "test_blue", "Color": [0, 0, 1, 1]})");
        assets.Write("Materials/test_red.json", R"({"Name": "test_red", "Color": [1, 0, 0, 1]})");
        world = &assets.Start(11);
        return *world;
    }

    // Creates the pools and runs frames until they are built (or `maxFrames` have passed).
    GameObject& BuildPools(int maxFrames = 100) {
        GameObject& pools = GameObject::Create("Pools");
        pools.AddComponent<PoolsManager>();
        for (int i = 0; i < maxFrames && !PoolsManager::Initialized; ++i)
            world->Frame(0.05);
        return pools;
    }

    // A tube segment at z with a roll, shaped as the ring lays them out: the tube body first, then the
    // content root with the spawner.
    TubeDynamicObjectsSpawner& Segment(float z, float roll = 0) {
        GameObject& segment = GameObject::Create("segment");
        segment.GetTransform().SetPosition({0, 0, z});
        segment.GetTransform().SetEulerAngles({0, 0, roll});
        GameObject& body = GameObject::Create("tube_body", &segment.GetTransform());
        body.AddComponent<MeshRenderer>();
        GameObject& content = GameObject::Create("content", &segment.GetTransform());
        return content.AddComponent<TubeDynamicObjectsSpawner>();
    }

    // The player's car standing still at a point, with its collector on a child, in a run being played
    // (a collector takes pickups only then).
    CarBonusController& PlayerCar(glm::vec3 position) {
        GameObject& car = GameObject::Create("car");
        car.GetTransform().SetPosition(position);
        auto& controller = car.AddComponent<TubeCarController>();
        controller.modelOnly = true;
        TubeCarController::Player = controller.Self<TubeCarController>();
        PlayerCar::Instance = Ref<wr::PlayerCar>(TubeCarController::Player.Get());
        GameObject& sensor = GameObject::Create("bonus_sensor", &car.GetTransform());
        CarBonusController& collector = sensor.AddComponent<CarBonusController>();
        GameManager::OnStartPlaying();
        return collector;
    }

    // Runs physics steps until the spawner has placed its whole layout; returns the steps taken.
    int PlaceAll(TubeDynamicObjectsSpawner& spawner, int maxSteps = 500) {
        int steps = 0;
        while (!spawner.Ready() && steps < maxSteps) {
            world->PhysicsStep();
            ++steps;
        }
        return steps;
    }
};

} // namespace wr::test
