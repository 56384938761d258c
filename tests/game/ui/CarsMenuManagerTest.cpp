#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/GarageScreens.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "game/car/TubeCarController.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/CarsMenuManager.h"

namespace wr {
namespace {

// The garage set alone, with one car in the carousel: browsing finds that same car and leaves it standing.
TEST(CarsMenuManagerTest, WithOneCarTheArrowsKeepTheCarOnDisplay) {
    test::AssetWorld assets;
    assets.CopyFrom(Resources::Root());
    // The shipped catalogue with one car in the carousel.
    nlohmann::ordered_json cars = *Resources::LoadJson("Data/CarsData");
    cars["CarsOrder"] = {1};
    assets.Write("Data/CarsData.json", cars.dump());
    World& world = assets.Start();
    RegisterContent();
    ProfileManager::Load();
    content::BuildGarageSet(GameObject::Create("Camera").AddComponent<Camera>());
    GameManager::OnOpenMenu();
    world.Frame(0.0);
    TubeCarController* shown = TubeCarController::Player->Get();
    ASSERT_NE(shown, nullptr);

    int announced = 0;
    EventToken token = CarsMenuManager::OnUpdateCar.Subscribe([&](int) { ++announced; });
    for (const CarData* (*browse)() : {&CarsMenuManager::Right, &CarsMenuManager::Left}) {
        const CarData* car = browse();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->id, 1);
    }
    world.Frame(0.01);
    EXPECT_EQ(announced, 0) << "nothing was put on display again";
    EXPECT_EQ(TubeCarController::Player->Get(), shown);
    EXPECT_FALSE(shown->Object().IsDestroying());
}

} // namespace
} // namespace wr
