#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "WindowEvents.h"
#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/InputController.h"
#include "game/car/TubeCarController.h"
#include "game/flow/FinishUI.h"
#include "game/flow/PauseUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/BankUI.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/GarageUI.h"
#include "game/ui/ShopUI.h"

namespace wr::desktop {
namespace {

using test::PushKey;
using test::PushMouse;

// The game booted in an offscreen window, with the autopilot's world driven frame by frame.
struct WindowGame {
    Autopilot pilot{seeded()};
    Desktop desktop;
    std::string error;

    static AutopilotOptions seeded() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
        AutopilotOptions options;
        options.Seed = 5;
        return options;
    }
    bool Open() { return desktop.Open(DesktopOptions{}, false, error) && pilot.Boot(); }
    World& GetWorld() { return pilot.GetWorld(); }
    // The window's events, then one frame of the world.
    void Frame() {
        ASSERT_TRUE(desktop.PollEvents(GetWorld()));
        GetWorld().Tick(Autopilot::FrameSeconds);
        desktop.EndFrame();
    }
};

// The window's keys and mouse reach the game as a player would use them: Enter plays, the arrows and
// A/D hold the steering controls, a click is a touch (a double click a double tap), Esc pauses.
TEST(WindowInput, KeysAndMouseDriveTheGame) {
    WindowGame game;
    ASSERT_TRUE(game.Open()) << game.error << game.pilot.Error();
    Autopilot& pilot = game.pilot;
    Desktop& desktop = game.desktop;
    World& world = game.GetWorld();
    bool escaped = false;
    desktop.OnEscape = [&] { escaped = true; };
    auto frame = [&] { game.Frame(); };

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
    EXPECT_TRUE(PauseUI::IsShowing()) << "Esc pauses the run";
    EXPECT_FALSE(escaped) << "the pause control took it";
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_ESCAPE, false);
    frame();
    EXPECT_FALSE(PauseUI::IsShowing()) << "and backs out of the pause";
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    GameManager::ResetGameScene();
    frame();
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_ESCAPE, false);
    frame();
    EXPECT_TRUE(escaped) << "Esc that no control takes (in the garage) goes to the front end's handler";
}

// The screen point of a control's centre, in the window's pixels.
glm::ivec2 centreOf(const Button& button) {
    const RectTransform& rect = *button.Object().GetComponent<RectTransform>();
    return glm::ivec2(rect.CanvasRect().Center() * rect.GetCanvas()->ScaleFactor());
}

Button& buttonNamed(const Component& screen, std::string_view name) {
    std::vector<Button*> all;
    screen.Object().GetComponentsInChildren<Button>(all, true);
    for (Button* button : all)
        if (button->Object().Name() == name)
            return *button;
    throw std::logic_error("no such control");
}

// The end of a run played with the mouse: clicks where the pause control, the offer's and the finish
// screen's buttons are drawn reach them through the window.
TEST(WindowInput, ClicksWorkThePauseOfferAndFinishScreens) {
    WindowGame game;
    ASSERT_TRUE(game.Open() && game.pilot.Start()) << game.error << game.pilot.Error();
    Autopilot& pilot = game.pilot;
    auto frame = [&] { game.Frame(); };
    auto click = [&](const Button& button) {
        const glm::ivec2 at = centreOf(button);
        PushMouse(at, true);
        PushMouse(at, false);
        frame();
    };
    for (int i = 0; i < 30; ++i)
        frame();

    PauseUI& pause = *PauseUI::Instance->Get();
    click(*pause.PauseButton.Get());
    ASSERT_TRUE(PauseUI::IsShowing()) << "the pause control";
    click(buttonNamed(pause, "ContinueButton"));
    EXPECT_FALSE(PauseUI::IsShowing());
    EXPECT_TRUE(pause.IsCountingDown());
    for (int i = 0; i < 120; ++i)
        frame();
    ASSERT_EQ(Time::TimeScale(), 1.0f);

    // A wall across the whole tube ahead: the car crashes into it and the offer opens.
    for (int i = 0; i < 120; ++i)
        frame();
    GameObject& wall = GameObject::Create("wall");
    wall.SetTag("Obstacle");
    wall.SetLayer(Layers::NameToLayer("Obstacles"));
    wall.GetTransform().SetPosition({0.0f, 0.0f, pilot.Car()->GetTransform().Position().z + 20.0f});
    wall.AddComponent<BoxCollider>(glm::vec3(12.0f, 12.0f, 1.0f)).IsTrigger = true;
    for (int i = 0; i < 300 && !SaveMeUI::IsShowing(); ++i)
        frame();
    ASSERT_TRUE(SaveMeUI::IsShowing());
    click(buttonNamed(*SaveMeUI::Instance->Get(), "SkipButton"));
    ASSERT_EQ(GameManager::GameState(), GameState::Finish) << "the offer turned down";

    FinishUI& finish = *FinishUI::Instance->Get();
    click(buttonNamed(finish, "PlayButton"));
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(GameManager::GameState(), GameState::Playing) << "play again starts the next run";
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

// The window's keys and clicks under the shop reach none of the garage's controls: Enter neither plays
// nor buys, B opens no bank, the arrows browse no cars; Esc closes the shop and Enter plays again.
TEST(WindowInput, TheShopOwnsTheKeysAndTheMouseWhileItIsOpen) {
    WindowGame game;
    ASSERT_TRUE(game.Open()) << game.error << game.pilot.Error();
    auto frame = [&] { game.Frame(); };
    auto tap = [&](SDL_Keycode key) {
        PushKey(key, true);
        frame();
        PushKey(key, false);
        frame();
    };
    tap(SDLK_s);
    for (int i = 0; i < 30; ++i)
        frame();
    ASSERT_TRUE(ShopUI::IsShowing());
    const int car = ProfileManager::GetCurrentCarId();
    const std::string profile = ProfileManager::Data()->ToJson();
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_SPACE, SDLK_KP_ENTER, SDLK_b, SDLK_RIGHT, SDLK_LEFT, SDLK_u,
                            SDLK_1, SDLK_c, SDLK_o})
        tap(key);
    // A click where the garage's play control stands.
    const Button* play = FindObjectOfType<GarageUI>()->playButton.Get();
    const Rect r = play->GetComponent<RectTransform>()->ScreenRect();
    const glm::ivec2 at{int(r.Center().x), int(r.Center().y)};
    PushMouse(at, true);
    frame();
    PushMouse(at, false);
    frame();
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    EXPECT_TRUE(ShopUI::IsShowing());
    EXPECT_FALSE(BankUI::Instance->Get()->IsShowing());
    EXPECT_EQ(CarsMenuManager::Instance.Get()->ChosenCarId(), car);
    EXPECT_EQ(ProfileManager::Data()->ToJson(), profile);

    tap(SDLK_ESCAPE);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FALSE(ShopUI::IsShowing());
    tap(SDLK_RETURN);
    EXPECT_EQ(GameManager::GameState(), GameState::Playing) << "Enter plays once the shop is closed";
}

} // namespace
} // namespace wr::desktop
