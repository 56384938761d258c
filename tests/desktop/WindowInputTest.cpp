#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <SDL.h>

#include "WindowEvents.h"
#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/car/InputController.h"
#include "game/car/TubeCarController.h"
#include "game/flow/GameManager.h"

namespace wr::desktop {
namespace {

using test::PushKey;
using test::PushMouse;

// The window's keys and mouse reach the game as a player would use them: Enter plays, the arrows and
// A/D hold the steering controls, a click is a touch (a double click a double tap), Esc leaves the run.
TEST(WindowInput, KeysAndMouseDriveTheGame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
    AutopilotOptions options;
    options.Seed = 5;
    Autopilot pilot(options);
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    bool escaped = false;
    desktop.OnEscape = [&] { escaped = true; };
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    World& world = pilot.GetWorld();
    auto frame = [&] {
        ASSERT_TRUE(desktop.PollEvents(world));
        world.Tick(Autopilot::FrameSeconds);
        desktop.EndFrame();
    };

    PushKey(SDLK_RETURN, true);
    PushKey(SDLK_RETURN, false);
    frame();
    EXPECT_EQ(GameManager::GameState(), GameState::Playing) << "Enter presses play";
    // The start sequence runs until the car is released and the in-run panel is up.
    for (int i = 0; i < 1800 && !(pilot.Car() && !pilot.Car()->modelOnly); ++i)
        frame();
    ASSERT_TRUE(pilot.Car() && !pilot.Car()->modelOnly) << "the run started";
    for (int i = 0; i < 30; ++i)
        frame();

    struct Case {
        SDL_Keycode Key;
        bool Left, Right;
    };
    for (const Case& c : {Case{SDLK_LEFT, true, false}, Case{SDLK_a, true, false},
                          Case{SDLK_RIGHT, false, true}, Case{SDLK_d, false, true}}) {
        PushKey(c.Key, true);
        frame();
        EXPECT_EQ(*InputController::Left, c.Left) << SDL_GetKeyName(c.Key);
        EXPECT_EQ(*InputController::Right, c.Right) << SDL_GetKeyName(c.Key);
        PushKey(c.Key, false);
        frame();
        EXPECT_FALSE(*InputController::Left);
        EXPECT_FALSE(*InputController::Right);
    }

    // Holding the left half of the window steers left, and the click is a touch that began.
    const glm::ivec2 size = desktop.Size();
    PushMouse({size.x / 4, size.y / 2}, true);
    ASSERT_TRUE(desktop.PollEvents(world));
    EXPECT_FALSE(*InputController::Left) << "input reaches the handlers inside the frame, not before it";
    world.Tick(Autopilot::FrameSeconds);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].Phase, TouchPhase::Began);
    EXPECT_EQ(Input::Touches()[0].TapCount, 1);
    EXPECT_TRUE(*InputController::Left);
    desktop.EndFrame();
    PushMouse({size.x / 4, size.y / 2}, false);
    frame();
    EXPECT_FALSE(*InputController::Left);
    frame();
    PushMouse({size.x / 4, size.y / 2}, true, 2);
    ASSERT_TRUE(desktop.PollEvents(world));
    world.Tick(Autopilot::FrameSeconds);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].TapCount, 2) << "a double click is a double tap";
    desktop.EndFrame();
    PushMouse({size.x / 4, size.y / 2}, false);
    frame();

    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_ESCAPE, false);
    frame();
    EXPECT_TRUE(escaped) << "Esc that no control takes goes to the front end's handler";
}

// A control whose handler loads another scene, with a second subscriber on the same click: the load
// waits for the end of the frame, so the second subscriber still finds its object alive.
class ClickCounter : public Component {
public:
    int Clicks = 0;
};

TEST(WindowInput, AHandlerThatLoadsASceneLeavesTheOtherSubscribersOfTheClickAlive) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
    WorldOptions options;
    options.Seed = 1;
    World world(std::move(options));
    int counted = 0;
    SceneManager::Register("InputTestMenu", [&counted] {
        Button& play = GameObject::Create("Play").AddComponent<Button>();
        play.Keys = {"Return"};
        play.Hold(play.OnClick.Subscribe([] { World::Current().Scenes().LoadScene("InputTestRun"); }));
        ClickCounter& counter = GameObject::Create("Counter").AddComponent<ClickCounter>();
        counter.Hold(play.OnClick.Subscribe([&counter, &counted] { counted = ++counter.Clicks; }));
    });
    SceneManager::Register("InputTestRun", [] { GameObject::Create("Run"); });
    world.Scenes().LoadScene("InputTestMenu");
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;

    PushKey(SDLK_RETURN, true);
    PushKey(SDLK_RETURN, false);
    ASSERT_TRUE(desktop.PollEvents(world));
    EXPECT_EQ(world.Scenes().ActiveScene(), "InputTestMenu") << "nothing is handled before the frame";
    world.Tick(Autopilot::FrameSeconds);
    desktop.EndFrame();
    EXPECT_EQ(counted, 1) << "the second subscriber ran on its live object";
    EXPECT_EQ(world.Scenes().ActiveScene(), "InputTestRun");
    EXPECT_FALSE(FindObjectOfType<ClickCounter>());
}

} // namespace
} // namespace wr::desktop
