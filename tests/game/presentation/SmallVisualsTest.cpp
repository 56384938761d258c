/*
 * Checks small presentation components one by one, first in a bare World and at the end in the
 * loaded game scene. A plain test constructs its World before it creates objects, puts the
 * component beside the engine component it drives, then calls it, toggles it or steps
 * World::Frame, and reads the engine state back. The DebugGUITest fixture loads the game, finds
 * the overlay's DebugGUI and presses its buttons by calling the handlers directly.
 */
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/GameFixture.h"
#include "game/car/TubeCarController.h"
#include "game/presentation/Bar.h"
#include "game/presentation/BrokenLighting.h"
#include "game/presentation/CameraFacingBillboard.h"
#include "game/presentation/CurvedText.h"
#include "game/presentation/DebugGUI.h"
#include "game/presentation/FitImageOnScreen.h"
#include "game/presentation/KunaiRotation.h"
#include "game/presentation/PrintAppVersion.h"
#include "game/presentation/SetAnimationOffset.h"

namespace wr {
namespace {

// Turns the lamp's on and off samples into run lengths, where 100 samples are one second. The
// steady burn is 500 samples or 5 s, and the stutter after it lists 5 + 5 + 15 + 5 + 10 + 5 + 10 =
// 55 samples or 0.55 s before the next steady burn.
TEST(BrokenLightingTest, TheLampBurnsFiveSecondsThenStuttersInItsPattern) {
    World world;
    GameObject& lamp = GameObject::Create("Lamp");
    Light& light = lamp.AddComponent<Light>();
    lamp.AddComponent<BrokenLighting>();
    // Sampled every 0.01 s: the light's state over 10.7 s, as the lengths of its runs.
    std::vector<std::pair<bool, int>> runs;
    for (int i = 0; i < 1070; ++i) {
        world.Frame(0.01);
        const bool on = light.Enabled();
        if (runs.empty() || runs.back().first != on)
            runs.push_back({on, 0});
        ++runs.back().second;
    }
    // The listed runs add up to 1060 while 1070 samples are taken. With ten runs and a tolerance
    // of one sample each, the check passes only when each run is one sample longer than listed, so
    // changing the loop count or the frame time means changing this list too.
    const std::vector<std::pair<bool, int>> expected{{true, 500}, {false, 5},  {true, 5}, {false, 15},
                                                     {true, 5},   {false, 10}, {true, 5}, {false, 10},
                                                     {true, 500}, {false, 5}};
    ASSERT_EQ(runs.size(), expected.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].first, expected[i].first) << i;
        EXPECT_NEAR(runs[i].second, expected[i].second, 1) << i;
    }
}

// Sets a value while handler is still empty, then with the handle assigned. The right anchor takes
// the value and the offsets go to zero, so on the 200 wide track 0.25 gives a handle 50 wide. The
// values 1.5 and -0.5 show that nothing is clamped.
TEST(BarTest, TheHandleFillsTheValuesShareAndNoHandleIsHarmless) {
    World world;
    GameObject& parent = GameObject::Create("Track");
    parent.AddComponent<RectTransform>().SizeDelta = {200, 20};
    GameObject& handle = GameObject::Create("Handle", &parent.GetTransform());
    RectTransform& rect = handle.AddComponent<RectTransform>();
    rect.AnchorMin = {0, 0};
    rect.SetOffsets({0, 0}, {5, 3});
    Bar& bar = parent.AddComponent<Bar>();
    bar.setValue(0.5f);
    EXPECT_EQ(bar.handler.Get(), nullptr);
    bar.handler = rect.Self<RectTransform>();
    for (const float value : {0.25f, 1.0f, 1.5f, -0.5f}) {
        bar.setValue(value);
        EXPECT_EQ(rect.AnchorMax, glm::vec2(value, 1)) << "applied as it is";
        EXPECT_EQ(rect.OffsetMax(), glm::vec2(0, 0));
        EXPECT_EQ(rect.OffsetMin(), glm::vec2(0, 0));
    }
}

TEST(SetAnimationOffsetTest, EveryEnableSetsTheOffsetParameter) {
    World world;
    GameObject& object = GameObject::Create("Blinker");
    Animator& animator = object.AddComponent<Animator>();
    SetAnimationOffset& offset = object.AddComponent<SetAnimationOffset>();
    offset.offsetSec = 0.4f;
    offset.SetEnabled(false);
    offset.SetEnabled(true);
    EXPECT_FLOAT_EQ(animator.GetFloat("Offset"), 0.4f);
    // Clears the parameter, so the last check cannot pass on the value left by the first enable.
    animator.SetFloat("Offset", 0);
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_FLOAT_EQ(animator.GetFloat("Offset"), 0.4f);
}

TEST(FitImageOnScreenTest, TheImageCoversTheScreenBothWays) {
    struct Case {
        glm::vec2 sprite;
        float scale;
    };
    // On a 1280 x 720 screen (rx = 1280 / width, ry = 720 / height); a sprite of the screen's aspect, or
    // of no known size, is left alone.
    for (const Case& c : {Case{{1280, 720}, 1}, Case{{640, 360}, 1}, Case{{0, 0}, 1},
                          Case{{720, 720}, 16.0f / 9}, Case{{1600, 720}, 1.25f}, Case{{640, 720}, 2}}) {
        World world;
        // No frame runs before the checks, so the scale must be in place once FitImageOnScreen is
        // added. The screen and sprite sizes therefore have to be set before it.
        Application::SetScreenSize(1280, 720);
        GameObject& object = GameObject::Create("Backdrop");
        object.AddComponent<Image>().SpriteSize = c.sprite;
        object.AddComponent<FitImageOnScreen>();
        EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, c.scale) << c.sprite.x << " x " << c.sprite.y;
        EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().y, c.scale);
    }
}

TEST(PrintAppVersionTest, TheLabelShowsTheProjectsVersion) {
    World world;
    GameObject& object = GameObject::Create("Version");
    Text& text = object.AddComponent<Text>();
    object.AddComponent<PrintAppVersion>();
    EXPECT_EQ(text.Content(), "v " + Application::Version());
    // With an empty version the check above would pass on a bare "v ".
    EXPECT_FALSE(Application::Version().empty());
}

// The sign copies the camera's orientation and does not aim at its position. The camera looks
// along (-3, -2, 15), while the line from it to the sign runs along (-3, -1, 9), so aiming at the
// camera would fail here.
TEST(CameraFacingBillboardTest, TheObjectFacesTheWayTheCameraLooks) {
    World world;
    GameObject& camera = GameObject::Create("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    camera.GetTransform().SetPosition({3, 2, -5});
    camera.GetTransform().LookAt({0, 0, 10}, {0, 1, 0});
    GameObject& sign = GameObject::Create("Sign");
    sign.GetTransform().SetPosition({0, 1, 4});
    sign.AddComponent<CameraFacingBillboard>();
    world.Frame(0.02);
    const glm::vec3 forward = sign.GetTransform().Forward();
    const glm::vec3 up = sign.GetTransform().Up();
    EXPECT_NEAR(glm::length(forward - camera.GetTransform().Forward()), 0, 1e-4f);
    EXPECT_NEAR(glm::length(up - camera.GetTransform().Up()), 0, 1e-4f);
}

TEST(KunaiRotationTest, TheObjectSpinsByItsSpeedsTimesTheFrameTimeInDrawnFrames) {
    World world;
    GameObject& kunai = GameObject::Create("Kunai");
    KunaiRotation& spin = kunai.AddComponent<KunaiRotation>();
    spin.zSpeed = 90;
    for (int i = 0; i < 10; ++i)
        world.Frame(0.1);
    EXPECT_EQ(kunai.GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)) << "no frame was drawn";
    Application::SetFramesDrawn(true);
    for (int i = 0; i < 10; ++i)
        world.Frame(0.1);
    // 90 degrees per second over 10 frames of 0.1 s is 90 degrees, which carries the local x axis
    // onto the y axis. The absolute value leaves the direction of the turn open.
    const glm::vec3 right = kunai.GetTransform().Right();
    EXPECT_NEAR(right.x, 0, 1e-4f) << "a quarter turn about z in 1 s";
    EXPECT_NEAR(std::abs(right.y), 1, 1e-4f);
}

// The curve is read at a vertex's x measured from the left edge, and the result times
// curveMultiplier is added to its y. With the pivot in the middle of 400, x = 100 is time 300,
// halfway between the keys 1 and 0, so 0.5 * 10 lifts y from 5 to 10.
TEST(CurvedTextTest, TheCurveSpansTheTextsWidthAndLiftsEachVertex) {
    World world;
    GameObject& object = GameObject::Create("Title");
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SizeDelta = {400, 50};
    rect.Pivot = {0.5f, 0.5f};
    object.AddComponent<Text>();
    CurvedText& curve = object.AddComponent<CurvedText>();
    curve.curveMultiplier = 10;
    EXPECT_FLOAT_EQ(curve.curveForText.back().Time, 400) << "the last key at the rectangle's width";
    curve.curveForText = {{0, 0}, {200, 1}, {400, 0}};
    // The left edge, the middle and the right edge, measured from the centred pivot.
    std::vector<glm::vec2> vertices{{-200, 5}, {0, 5}, {100, 5}, {200, 5}};
    curve.ModifyMesh(vertices);
    EXPECT_FLOAT_EQ(vertices[0].y, 5);
    EXPECT_FLOAT_EQ(vertices[1].y, 15);
    EXPECT_FLOAT_EQ(vertices[2].y, 10);
    EXPECT_FLOAT_EQ(vertices[3].y, 5);

    rect.SizeDelta = {800, 50};
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(curve.curveForText.back().Time, 800) << "a resize moves the last key along";
}

// The overlay in the game scene: F3 shows and hides it, and each button switches its part.
class DebugGUITest : public test::GameFixture {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests use gui without checking
    // it again.
    void SetUp() override {
        LoadGame();
        gui = FindObjectOfType<DebugGUI>();
        ASSERT_NE(gui, nullptr);
    }
    static int enabledRenderersUnder(const GameObject& root) {
        std::vector<MeshRenderer*> renderers;
        root.GetComponentsInChildren(renderers, true);
        int enabled = 0;
        for (MeshRenderer* r : renderers)
            enabled += r->Enabled() ? 1 : 0;
        return enabled;
    }
    DebugGUI* gui = nullptr;
};

TEST_F(DebugGUITest, F3TogglesTheOverlayWithItsSixButtonsWhereTheyBelong) {
    GameObject* overlay = GameObject::Find("DebugCanvas");
    ASSERT_NE(overlay, nullptr);
    GameObject* content = &overlay->GetTransform().Find("Content")->Object();
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_TRUE(EventSystem::KeyDown("F3"));
    EventSystem::KeyUp("F3");
    EXPECT_TRUE(content->ActiveSelf());
    const Canvas& canvas = *overlay->GetComponent<Canvas>();
    ASSERT_EQ(content->GetTransform().Children().size(), 6u);
    const Transform* first = content->GetTransform().Children()[0];
    const Rect box = first->Object().GetComponent<RectTransform>()->CanvasRect();
    // The button's place is given for a canvas 1920 wide and scales with the actual width: on a
    // canvas 960 wide, (300, 200) becomes (150, 100).
    EXPECT_EQ(glm::vec2(box.X, box.Y), glm::vec2(300, 200) * (canvas.CanvasRectangle().Width / 1920.0f));
    EXPECT_TRUE(EventSystem::KeyDown("F3"));
    EventSystem::KeyUp("F3");
    EXPECT_FALSE(content->ActiveSelf());
}

TEST_F(DebugGUITest, EachButtonSwitchesItsPartAndTheLightsStayOff) {
    GameObject& tubes = *GameObject::Find("Tubes");
    // Without a renderer that is on at the start, the zero count after the press would prove
    // nothing.
    ASSERT_GT(enabledRenderersUnder(tubes), 0);
    // The pools live in the initialization scene; one pooled piece stands in for them.
    GameObject& pools = GameObject::Create("Pools");
    GameObject::Create("Piece", &pools.GetTransform()).AddComponent<MeshRenderer>();
    gui->onClick_tubeRenderers();
    EXPECT_EQ(enabledRenderersUnder(tubes), 0);
    EXPECT_EQ(enabledRenderersUnder(pools), 0);
    gui->onClick_tubeRenderers();
    EXPECT_GT(enabledRenderersUnder(tubes), 0);

    TubeCarController& car = *FindObjectOfType<TubeCarController>();
    gui->onClick_carRenderer();
    EXPECT_EQ(enabledRenderersUnder(car.Object()), 0);
    gui->onClick_carPhysics();
    EXPECT_FALSE(car.Enabled());
    gui->onClick_carPhysics();
    EXPECT_TRUE(car.Enabled());

    const Canvas& menu = *GameObject::Find("MenuCanvas")->GetComponent<Canvas>();
    gui->onClick_canvas();
    EXPECT_FALSE(menu.Enabled());
    gui->onClick_canvas();
    EXPECT_TRUE(menu.Enabled());

    GameObject& garage = *GameObject::Find("Garage");
    gui->onClick_foreground();
    EXPECT_FALSE(garage.ActiveSelf());
    gui->onClick_foreground();
    EXPECT_TRUE(garage.ActiveSelf());

    gui->onClick_light();
    gui->onClick_light();
    int lights = 0;
    for (Light* light : world.Enabled<Light>())
        lights += light ? 1 : 0;
    EXPECT_EQ(lights, 0) << "pressed twice, the lights stay off";
}

} // namespace
} // namespace wr
