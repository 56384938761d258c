#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/state/GameManager.h"
#include "game/track/GlobalCounters.h"

namespace wr {
namespace {

struct Call {
    std::string Who;
    GameState Raised;
    GameState Stored;
    bool operator==(const Call&) const = default;
};

TEST(GameManagerTest, StoresTheStateThenCallsEverySubscriberInOrderOnEveryChange) {
    World world;
    EXPECT_EQ(GameManager::GameState(), GameState::Menu) << "a program starts in Menu";
    std::vector<Call> calls;
    auto listen = [&](std::string who) {
        return GameManager::OnChangeGameState.Subscribe([&calls, who](GameState s) {
            calls.push_back({who, s, GameManager::GameState()});
        });
    };
    EventToken first = listen("first");
    EventToken second = listen("second");

    GameManager::OnStartPlaying();
    GameManager::OnFinishPlaying();
    GameManager::ResetGameScene();
    GameManager::OnOpenMenu(); // Menu again: raised all the same
    EXPECT_EQ(calls, (std::vector<Call>{
                         {"first", GameState::Playing, GameState::Playing},
                         {"second", GameState::Playing, GameState::Playing},
                         {"first", GameState::Finish, GameState::Finish},
                         {"second", GameState::Finish, GameState::Finish},
                         {"first", GameState::Menu, GameState::Menu},
                         {"second", GameState::Menu, GameState::Menu},
                         {"first", GameState::Menu, GameState::Menu},
                         {"second", GameState::Menu, GameState::Menu},
                     }));

    first.Reset();
    calls.clear();
    GameManager::OnStartPlaying();
    EXPECT_EQ(calls, (std::vector<Call>{{"second", GameState::Playing, GameState::Playing}}));

    World next;
    EXPECT_EQ(GameManager::GameState(), GameState::Menu) << "every program start is in Menu again";
}

using GameSceneSubscriptionTest = test::GameFixture;

TEST_F(GameSceneSubscriptionTest, SceneComponentsSubscribeOnceAndLeaveWhenDestroyed) {
    LoadGame();
    // The menu, the ring, the garage, the camera, the world bending, the bots, the pickups' animation,
    // the interstitial counter, the continue offer, the chest popup and the header's free chest; the
    // garage car's score counter and pickup collector; the HUD's five power-up icons, four booster
    // buttons and the shield hint. One more: the mission tracking of the start-up services, which
    // outlives scenes.
    EXPECT_EQ(GameManager::OnChangeGameState.SubscriberCount(), 24u);
    world.DestroySceneObjects();
    EXPECT_EQ(GameManager::OnChangeGameState.SubscriberCount(), 1u);
    GameManager::ResetGameScene(); // nothing left to call
}

using GlobalCountersTest = test::GameFixture;

TEST_F(GlobalCountersTest, ClocksCountPhysicsTimeAcrossRunsAndStopAtTimeScaleZero) {
    LoadGame();
    Steps(50);
    EXPECT_NEAR(GlobalCounters::RotationCounter, 1.0f, 1e-4f);
    EXPECT_NEAR(GlobalCounters::LightingTimer, 1.0f, 1e-4f);

    Time::SetTimeScale(0);
    Run(1.0);
    EXPECT_NEAR(GlobalCounters::RotationCounter, 1.0f, 1e-4f) << "no physics step at time scale 0";
    Time::SetTimeScale(1);

    GameManager::OnStartPlaying();
    GameManager::ResetGameScene();
    Steps(25);
    EXPECT_NEAR(GlobalCounters::RotationCounter, 1.5f, 1e-4f) << "never reset by a state change";
    EXPECT_NEAR(GlobalCounters::LightingTimer, 1.5f, 1e-4f);
}

} // namespace
} // namespace wr
