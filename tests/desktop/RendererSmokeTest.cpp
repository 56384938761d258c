#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "Picture.h"
#include "app/Autopilot.h"
#include "app/Boot.h"
#include "content/Content.h"
#include "content/UIParts.h"
#include "desktop/Desktop.h"
#include "desktop/render/ResolutionScaler.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/flow/LoadingIndicator.h"
#include "game/flow/SceneLoading.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/ProfileManager.h"
#include "game/track/CurveLevelController.h"
#include "game/ui/BankUI.h"
#include "game/ui/LeaderboardRowUI.h"

// Mesa's llvmpipe keeps small allocations of its render threads and JIT-compiled shaders until the
// process ends, where no suppression can name them: this binary runs without the leak check (ASan and
// UBSan still watch every access).
extern "C" int __lsan_is_turned_off() {
    return 1;
}

namespace wr::desktop {
namespace {

using test::Picture;

struct RendererSmokeTest : ::testing::Test {
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
    }

    AutopilotOptions pilotOptions() {
        AutopilotOptions o;
        o.Seed = 7;
        return o;
    }

    Picture capture(Desktop& desktop) { return test::Capture(desktop); }

    // One quality preset whose scene scale may range from `low` to `high`, in use.
    static void useScaleRange(float low, float high) {
        QualityPreset preset;
        preset.Name = "Test";
        preset.RenderScale = high;
        preset.MinRenderScale = low;
        Application::SetQualityPresets({preset});
        Application::SetQualityLevel(0);
    }
};

// A few seconds into a run on the autopilot: the tube's wall fills the picture around the dark far
// end, the frame is far from blank, and the screenshot is kept in the build folder.
TEST_F(RendererSmokeTest, GameSceneRunShowsTheTubeWallAroundTheCentre) {
    Autopilot pilot(pilotOptions());
    Desktop desktop;
    DesktopOptions window;
    std::string error;
    ASSERT_TRUE(desktop.Open(window, false, error)) << error;
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    ASSERT_TRUE(pilot.Start()) << pilot.Error();
    for (int i = 0; i < 180; ++i) {
        pilot.Frame();
        desktop.Render();
        desktop.UpdateAudio(Autopilot::FrameSeconds);
    }
    const std::string path = std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/game-run.png";
    ASSERT_TRUE(desktop.Screenshot(path, error)) << error;
    const Picture p = capture(desktop);
    ASSERT_EQ(p.Width, 1280);
    ASSERT_EQ(p.Height, 720);

    EXPECT_GT(p.DistinctColours(), 200u) << "a real picture, not a cleared frame";
    EXPECT_GT(desktop.GetRenderer().Stats().Triangles, 1000);

    // Where the camera sees world points: the same left-handed projection the renderer uses.
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Transform& ct = camera->GetTransform();
    const glm::mat4 view =
        glm::inverse(glm::translate(glm::mat4(1), ct.Position()) * glm::mat4_cast(ct.Rotation()));
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(camera->FieldOfView), float(p.Width) / float(p.Height),
                              camera->NearClip, camera->FarClip);
    auto screen = [&](glm::vec3 world) {
        glm::vec4 clip = projection * view * glm::vec4(world, 1);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::vec2((ndc.x * 0.5f + 0.5f) * float(p.Width), (0.5f - ndc.y * 0.5f) * float(p.Height));
    };
    auto meanAround = [&](glm::vec2 at, int half) {
        double sum = 0;
        int n = 0;
        for (int y = std::max(0, int(at.y) - half); y <= std::min(p.Height - 1, int(at.y) + half); ++y)
            for (int x = std::max(0, int(at.x) - half); x <= std::min(p.Width - 1, int(at.x) + half);
                 ++x, ++n)
                sum += p.Brightness(x, y);
        return n ? float(sum / n) : 0.0f;
    };
    const float z = ct.Position().z;
    const glm::vec2 farEnd = screen({0, 0, z + 350});
    EXPECT_GT(farEnd.x, p.Width * 0.25f);
    EXPECT_LT(farEnd.x, p.Width * 0.75f) << "the far end of the tube is near the middle of the picture";
    // Somewhere near the far end the tube fades into the dark (obstacles and coins may cover part of it).
    float darkest = 255;
    for (int dy = -30; dy <= 30; dy += 5)
        for (int dx = -30; dx <= 30; dx += 5)
            darkest = std::min(darkest, meanAround(farEnd + glm::vec2(dx, dy), 2));
    EXPECT_LT(darkest, 25.0f) << "the far end fades into the dark";
    // The wall 20 units ahead of the camera, all around: lit, and around the far end on the screen.
    const glm::vec2 right = screen({4.9f, 0, z + 20}), left = screen({-4.9f, 0, z + 20});
    EXPECT_GT(right.x, farEnd.x) << "+x is on the right of the screen";
    EXPECT_LT(left.x, farEnd.x);
    std::vector<float> wall;
    for (int i = 0; i < 16; ++i) {
        const float a = glm::two_pi<float>() * float(i) / 16;
        const glm::vec2 at = screen({4.9f * std::sin(a), 4.9f * std::cos(a), z + 20});
        if (at.x >= 0 && at.y >= 0 && at.x < float(p.Width) && at.y < float(p.Height))
            wall.push_back(meanAround(at, 8));
    }
    ASSERT_GE(wall.size(), 6u) << "the wall surrounds the view";
    std::sort(wall.begin(), wall.end());
    const float median = wall[wall.size() / 2];
    EXPECT_GT(median, 35.0f) << "the wall is lit";
    EXPECT_GT(median, darkest + 20.0f);
}

// Well into a run the world bends: the same frame drawn bent and straight. Near the car (before the
// pivot ahead of it) the two pictures agree; farther along they part. Both pictures stay in the build
// folder (bend.png, bend-straight.png).
TEST_F(RendererSmokeTest, TheTubeIsDrawnBentBeyondThePivot) {
    AutopilotOptions options = pilotOptions();
    options.Protected = true; // no crash: a dead car would freeze the bend
    Autopilot pilot(options);
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    ASSERT_TRUE(pilot.Start()) << pilot.Error();
    const CurveLevelController* bending = CurveLevelController::Instance.Get();
    ASSERT_NE(bending, nullptr);
    // Driven without drawing until the bend is well on its way (the first one comes within a minute).
    for (int i = 0; i < 60 * 180 && glm::length(bending->CurrentBend()) < 3.0f; ++i)
        pilot.Frame();
    const glm::vec3 bend = WorldBend::Bend();
    ASSERT_GE(glm::length(glm::vec2(bend)), 3.0f) << "the world bends well within three minutes";
    ASSERT_NE(WorldBend::Pivot(), nullptr);

    for (int i = 0; i < 3; ++i) { // the renderer's own frame-to-frame state settles
        pilot.Frame();
        desktop.Render();
    }
    ASSERT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/bend.png", error)) << error;
    const Picture bent = capture(desktop);
    const glm::vec3 amounts = WorldBend::Bend();
    WorldBend::SetBend(glm::vec3(0.0f));
    desktop.Render();
    ASSERT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/bend-straight.png", error))
        << error;
    const Picture straight = capture(desktop);
    WorldBend::SetBend(amounts);

    // The bottom of the picture is the car and the wall just ahead of it, before the pivot: bent or not,
    // the same. The tube beyond it is drawn elsewhere.
    // Mean difference of brightness over a box given in fractions of the picture.
    auto difference = [&](float x0, float y0, float x1, float y1) {
        double sum = 0;
        int n = 0;
        for (int y = int(y0 * float(bent.Height)); y < int(y1 * float(bent.Height)); ++y)
            for (int x = int(x0 * float(bent.Width)); x < int(x1 * float(bent.Width)); ++x, ++n)
                sum += std::abs(bent.Brightness(x, y) - straight.Brightness(x, y));
        return n ? float(sum / n) : 0.0f;
    };
    const float nearDifference = difference(0.0f, 0.85f, 1.0f, 1.0f);
    // Around the middle of the picture, where the tube runs into the distance.
    const float farDifference = difference(0.3f, 0.05f, 0.7f, 0.5f);
    EXPECT_LT(nearDifference, 1.0f) << "nothing bends before the pivot";
    EXPECT_GT(farDifference, 5.0f) << "the bend shows";
}

// The scene drawn at a lower resolution and scaled up to the window by the post-processing pass, which
// grades it on the way: the same frame at full and at half scale matches block by block (nothing
// shifted, stretched or left dark at the edges), and a profile without saturation turns it grey.
TEST_F(RendererSmokeTest, AScaledSceneFillsTheWindowAndIsGradedOnTheWay) {
    Autopilot pilot(pilotOptions());
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    ASSERT_TRUE(pilot.Start()) << pilot.Error();
    useScaleRange(1.0f, 1.0f);
    for (int i = 0; i < 120; ++i) {
        pilot.Frame();
        desktop.Render();
    }
    // The game scene's profile without saturation, with colour fringes as well, so that the fullest
    // variants of the pass run: one pass at full scale, fringes at the scene's resolution at half scale.
    PostProcessProfile* profile = PostProcessVolume::Active()->Profile.get();
    profile->ColorGrading.Saturation = 0;
    profile->ChromaticAberration.Intensity = 0.5f;
    desktop.Render();
    const Picture full = capture(desktop);
    // The target made for the full scale serves on: the half-scale scene fills only part of it.
    useScaleRange(0.5f, 0.5f);
    desktop.Render(); // the same frame: the world did not move
    ASSERT_FLOAT_EQ(desktop.GetRenderer().SceneScale(), 0.5f);
    ASSERT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/game-run-half.png", error))
        << error;
    const Picture half = capture(desktop);

    // Blocks of 1/16 of each axis, the outermost ones included.
    float worst = 0;
    for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 16; ++bx) {
            const float x0 = float(bx) / 16, y0 = float(by) / 16, x1 = x0 + 1.0f / 16, y1 = y0 + 1.0f / 16;
            worst = std::max(worst, std::abs(full.Mean(x0, y0, x1, y1) - half.Mean(x0, y0, x1, y1)));
        }
    EXPECT_LT(worst, 20.0f) << "the half-scale picture matches the full one";
    EXPECT_GT(half.Mean(0.25f, 0.25f, 0.75f, 0.75f), 20.0f) << "a picture, not a cleared frame";
    double spread = 0;
    int n = 0;
    for (int y = half.Height / 4; y < half.Height * 3 / 4; y += 4)
        for (int x = half.Width / 4; x < half.Width * 3 / 4; x += 4, ++n) {
            const glm::vec3 c = half.At(x, y);
            spread += std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z});
        }
    EXPECT_LT(spread / n, 4.0) << "grey where the fringes are small";
}

// The scene's resolution follows the frame costs the frame loop reports and nothing else: frames drawn
// one after another on a slow or busy machine stay at the preset's top, so that pictures compared in
// tests do not depend on the machine; reported slow frames lower it within the preset's range.
TEST_F(RendererSmokeTest, TheSceneScaleFollowsOnlyTheReportedFrameCosts) {
    Autopilot pilot(pilotOptions());
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    ASSERT_TRUE(pilot.Start()) << pilot.Error();
    useScaleRange(0.5f, 1.0f);
    for (int i = 0; i < 60; ++i) {
        pilot.Frame();
        desktop.Render();
    }
    EXPECT_FLOAT_EQ(desktop.GetRenderer().SceneScale(), 1.0f) << "drawing alone moves nothing";
    const double budget = 1.0 / (Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60);
    for (int i = 0; i < 10 * ResolutionScaler::Window; ++i) {
        desktop.GetRenderer().AddFrameTime(2 * budget);
        desktop.Render();
    }
    EXPECT_LT(desktop.GetRenderer().SceneScale(), 1.0f) << "slow frames lower the scale";
    EXPECT_GE(desktop.GetRenderer().SceneScale(), 0.5f);
}

// The garage menu: the play button is drawn with its label where the UI model places it.
TEST_F(RendererSmokeTest, MenuShowsThePlayButtonWithItsLabel) {
    Autopilot pilot(pilotOptions());
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    for (int i = 0; i < 30; ++i) {
        pilot.GetWorld().Tick(Autopilot::FrameSeconds);
        desktop.Render();
    }
    ASSERT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/menu.png", error)) << error;
    GameObject* play = GameObject::Find("PlayButton");
    ASSERT_NE(play, nullptr);
    const Rect r = play->GetComponent<RectTransform>()->ScreenRect();
    ASSERT_GT(r.Width, 10);
    const Picture p = capture(desktop);
    // Inside the button: its fill and its label's glyphs, so at least two clearly different shades.
    float lo = 255, hi = 0;
    for (int y = int(r.Y + r.Height * 0.2f); y < int(r.Y + r.Height * 0.8f); ++y)
        for (int x = int(r.X + r.Width * 0.2f); x < int(r.X + r.Width * 0.8f); ++x) {
            lo = std::min(lo, p.Brightness(x, y));
            hi = std::max(hi, p.Brightness(x, y));
        }
    EXPECT_GT(hi - lo, 60.0f) << "label drawn over the button";
    EXPECT_GT(desktop.GetRenderer().Stats().UIElements, 2);
    // The play button answers a click at its centre.
    EXPECT_EQ(EventSystem::ButtonAt(r.Center()), play->GetComponent<Button>());
}

// A panel's opacity and size reach everything under it: a white box inside a black one, in an animated
// panel on top of the game, drawn shown, at half its size and at half its opacity. The bank dialog
// opening over the garage is kept as a screenshot.
TEST_F(RendererSmokeTest, APanelsFadeAndScaleApplyToEverythingUnderIt) {
    Autopilot pilot(pilotOptions());
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    for (int i = 0; i < 10; ++i)
        pilot.GetWorld().Tick(Autopilot::FrameSeconds);

    BankUI::Show();
    for (int i = 0; i < 5; ++i) // part of the way open
        pilot.GetWorld().Tick(Autopilot::FrameSeconds);
    desktop.Render();
    ASSERT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/bank-opening.png", error))
        << error;
    for (int i = 0; i < 30; ++i)
        pilot.GetWorld().Tick(Autopilot::FrameSeconds);
    desktop.Render();
    ASSERT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/bank.png", error)) << error;
    BankUI::Instance->Get()->instaHide();

    GameObject& canvasObject = GameObject::Create("TestCanvas");
    content::AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = 100;
    GameObject* content = nullptr;
    PanelUI& panel = content::AddPanel(canvasObject, "TestPanel", content);
    GameObject& black = GameObject::Create("Black", &content->GetTransform());
    content::AddUIElement(black).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 400});
    black.AddComponent<Image>().Color = {0, 0, 0, 1};
    GameObject& white = GameObject::Create("White", &black.GetTransform());
    content::AddUIElement(white).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    white.AddComponent<Image>().Color = {1, 1, 1, 1};
    panel.instaShow();
    pilot.GetWorld().Tick(Autopilot::FrameSeconds);

    const Rect whole = white.GetComponent<RectTransform>()->ScreenRect();
    const int row = int(whole.Center().y);
    // The white run through the centre of the middle row: its first and last column.
    auto whiteSpan = [&](const Picture& p) {
        int first = int(whole.Center().x), last = first;
        while (first > 0 && p.Brightness(first - 1, row) > 200)
            --first;
        while (last + 1 < p.Width && p.Brightness(last + 1, row) > 200)
            ++last;
        return glm::ivec2(first, last);
    };
    desktop.Render();
    const glm::ivec2 shown = whiteSpan(capture(desktop));
    EXPECT_NEAR(shown.x, whole.X, 2);
    EXPECT_NEAR(shown.y, whole.X + whole.Width - 1, 2);

    // The pose the panel's animation gives it, held still: the renderer alone decides what is drawn.
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    desktop.Render();
    const glm::ivec2 half = whiteSpan(capture(desktop));
    EXPECT_NEAR(half.x, whole.Center().x - whole.Width / 4, 2) << "half as wide, about the panel's centre";
    EXPECT_NEAR(half.y, whole.Center().x + whole.Width / 4 - 1, 2);

    panel.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    panel.GetComponent<CanvasGroup>()->Alpha = 0.5f;
    desktop.Render();
    const Picture faded = capture(desktop);
    const float centre = faded.Brightness(int(whole.Center().x), row);
    EXPECT_GT(centre, 110.0f) << "half of the white, over what lies below";
    EXPECT_LT(centre, 200.0f);
}

// The garage's leaderboard button opens the board over the garage, drawn with the player's own row (on
// the embedded backend, after one reported score), and its close button takes the clicks there.
TEST_F(RendererSmokeTest, TheLeaderboardOpensFromTheGarage) {
    Autopilot pilot(pilotOptions());
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    ProfileManager::UpdatePlayerScore(1234);
    // The embedded backend answers on its worker thread: frames until it has (a generous bound).
    for (int i = 0; i < 6000 && !Log::Contains("Complete"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pilot.GetWorld().Tick(Autopilot::FrameSeconds);
    }
    GameObject* open = GameObject::Find("LeaderboardButton");
    ASSERT_NE(open, nullptr);
    const Rect openRect = open->GetComponent<RectTransform>()->ScreenRect();
    ASSERT_EQ(EventSystem::ButtonAt(openRect.Center()), open->GetComponent<Button>());
    open->GetComponent<Button>()->Press();
    // The panel's fade, then frames until the board's answer has filled the first row.
    for (int i = 0; i < 60; ++i)
        pilot.GetWorld().Tick(Autopilot::FrameSeconds);
    auto rowFilled = [] {
        GameObject* first = GameObject::Find("Row0");
        return first && first->ActiveInHierarchy() &&
               first->GetComponent<LeaderboardRowUI>()->score->Content() == "1234";
    };
    for (int i = 0; i < 6000 && !rowFilled(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pilot.GetWorld().Tick(Autopilot::FrameSeconds);
    }
    desktop.Render();
    ASSERT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/leaderboard.png", error))
        << error;
    GameObject* row = GameObject::Find("Row0");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->ActiveInHierarchy());
    EXPECT_EQ(row->GetComponent<LeaderboardRowUI>()->score->Content(), "1234");
    GameObject* close = GameObject::Find("CloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(EventSystem::ButtonAt(close->GetComponent<RectTransform>()->ScreenRect().Center()),
              close->GetComponent<Button>());
    const Rect playRect = GameObject::Find("PlayButton")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NE(EventSystem::ButtonAt(playRect.Center()),
              GameObject::Find("PlayButton")->GetComponent<Button>())
        << "the board covers the garage's buttons";
}

// The boot as the window shows it: the loading screen's bar, part filled while the initialization scene
// waits, on its groove in the middle of the screen; then the game scene, whose fade panel leaves the
// garage in sight.
TEST_F(RendererSmokeTest, TheLoadingScreenShowsItsBarUntilTheGarageFadesIn) {
    Autopilot pilot(pilotOptions());
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    World& world = pilot.GetWorld();
    world.Scenes().LoadScene(FirstScene());
    const LoadingIndicator* bar = nullptr;
    for (int i = 0; i < 200 && !(bar && bar->Shown() > 0.3f); ++i) {
        world.Tick(Autopilot::FrameSeconds);
        desktop.Render();
        bar = world.Scenes().ActiveScene() == InitializationSceneName ? FindObjectOfType<LoadingIndicator>()
                                                                      : nullptr;
    }
    ASSERT_NE(bar, nullptr) << "the initialization scene's loading bar";
    const float shown = bar->Shown();
    ASSERT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/loading.png", error)) << error;
    const Picture loading = capture(desktop);
    // The bar sits 520 units wide across the middle (a 1280x720 canvas is one pixel a unit); rows go
    // top first.
    const int y = loading.Height / 2;
    const glm::vec3 filled = loading.At(380 + int(520 * shown * 0.5f), y);
    const glm::vec3 groove = loading.At(380 + int(520 * (shown + (1 - shown) * 0.5f)), y);
    EXPECT_GT(filled.x, 200) << "the bar's orange";
    EXPECT_LT(filled.z, 80);
    EXPECT_LT(groove.x, 80) << "the groove beyond the fill";
    EXPECT_GT(groove.x, loading.At(100, y).x) << "the groove is lighter than the backdrop";

    for (int i = 0; i < 300 && !GarageInteractive(); ++i) {
        world.Tick(Autopilot::FrameSeconds);
        desktop.Render();
    }
    ASSERT_TRUE(GarageInteractive());
    world.Tick(Autopilot::FrameSeconds);
    desktop.Render();
    const Picture garage = capture(desktop);
    EXPECT_GT(garage.DistinctColours(), 100u) << "the garage, no longer behind the fade panel";
}

} // namespace
} // namespace wr::desktop
