#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ShownOnScreen.h"
#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/ScoreController.h"
#include "game/flow/FinishUI.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/CarsMenuManager.h"
#include "game/ui/LeaderboardUI.h"

namespace wr::desktop {
namespace {

using test::ExpectTidy;
using test::Shown;
using test::TopScreen;

struct GarageWindowTest : ::testing::TestWithParam<glm::ivec2> {
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
        // English first, whatever the machine's locale.
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    std::string shape() const { return GetParam().x > GetParam().y ? "landscape" : "portrait"; }
    void frames(Autopilot& pilot, Desktop& desktop, int count) {
        for (int i = 0; i < count; ++i) {
            pilot.GetWorld().Tick(Autopilot::FrameSeconds);
            desktop.Render();
        }
    }
    static AutopilotOptions seeded() {
        AutopilotOptions options;
        options.Seed = 7;
        return options;
    }
    // Opens the window in the test's shape, boots the game in it and lets the garage settle.
    void boot(Autopilot& pilot, Desktop& desktop) {
        DesktopOptions window;
        window.Width = GetParam().x;
        window.Height = GetParam().y;
        std::string error;
        ASSERT_TRUE(desktop.Open(window, false, error)) << error;
        ASSERT_TRUE(pilot.Boot()) << pilot.Error();
        frames(pilot, desktop, 20);
    }
    void keep(Desktop& desktop, const std::string& what) { keepAs(desktop, "garage-" + what); }
    void keepAs(Desktop& desktop, const std::string& stem) {
        std::string error;
        const std::string path = std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/" + stem + "-" + shape() + ".png";
        ASSERT_TRUE(desktop.Screenshot(path, error)) << error;
    }
};

// The garage with an owned car, a locked one and the upgrades panel open, at 16:9 and 9:16: each drawn
// and kept as a screenshot, every control and text inside the window and clear of the others, and the
// controls reached by a click at their centre.
TEST_P(GarageWindowTest, TheGarageScreensFitTheWindowWithoutOverlaps) {
    Autopilot pilot(seeded());
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(boot(pilot, desktop));
    const glm::ivec2 size = desktop.Size();
    keep(desktop, "owned");
    {
        SCOPED_TRACE("owned car");
        ExpectTidy(TopScreen(), size);
    }

    CarsMenuManager::Right();
    frames(pilot, desktop, 5);
    keep(desktop, "locked");
    {
        SCOPED_TRACE("locked car");
        const std::vector<Shown> screen = TopScreen();
        ExpectTidy(screen, size);
        bool buyShown = false;
        for (const Shown& s : screen)
            if (s.Name == "PurchaseSoftButton") {
                buyShown = true;
                EXPECT_EQ(EventSystem::ButtonAt(s.Box.Center()), s.Object->GetComponent<Button>());
            }
        EXPECT_TRUE(buyShown);
    }

    GameObject* open = GameObject::Find("UpgradesButton");
    ASSERT_NE(open, nullptr);
    const Rect openRect = open->GetComponent<RectTransform>()->ScreenRect();
    EventSystem::PointerDown(0, openRect.Center());
    EventSystem::PointerUp(0, openRect.Center());
    frames(pilot, desktop, 30);
    keep(desktop, "upgrades");
    {
        SCOPED_TRACE("upgrades panel");
        const std::vector<Shown> screen = TopScreen();
        ExpectTidy(screen, size);
        int upgradeControls = 0;
        for (const Shown& s : screen)
            if (s.Name == "UpgradeButton") {
                ++upgradeControls;
                EXPECT_EQ(EventSystem::ButtonAt(s.Box.Center()), s.Object->GetComponent<Button>());
            }
        EXPECT_EQ(upgradeControls, 6);
    }
}

// The settings panel opened from the garage, then the garage and the panel in Russian, at 16:9 and 9:16:
// kept as screenshots, tidy, and the panel's controls reached by a click at their centre.
TEST_P(GarageWindowTest, TheSettingsPanelAndTheRussianTextsFitTheWindow) {
    Autopilot pilot(seeded());
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(boot(pilot, desktop));
    const glm::ivec2 size = desktop.Size();
    auto click = [](const char* name) {
        GameObject* control = GameObject::Find(name);
        ASSERT_NE(control, nullptr) << name;
        const Rect rect = control->GetComponent<RectTransform>()->ScreenRect();
        ASSERT_EQ(EventSystem::ButtonAt(rect.Center()), control->GetComponent<Button>()) << name;
        EventSystem::PointerDown(0, rect.Center());
        EventSystem::PointerUp(0, rect.Center());
    };
    click("SettingsButton");
    frames(pilot, desktop, 30);
    keepAs(desktop, "settings");
    {
        SCOPED_TRACE("settings panel");
        const std::vector<Shown> screen = TopScreen();
        ExpectTidy(screen, size);
        int controls = 0;
        for (const Shown& s : screen)
            controls += s.Control ? 1 : 0;
        EXPECT_EQ(controls, 10) << "two of the three quality buttons, the switch, two language arrows, the "
                                   "volumes' four buttons and close";
    }

    click("LanguageRightButton");
    frames(pilot, desktop, 5);
    keepAs(desktop, "russian-settings");
    {
        SCOPED_TRACE("settings panel in Russian");
        ExpectTidy(TopScreen(), size);
    }
    click("SettingsCloseButton");
    frames(pilot, desktop, 30);
    keepAs(desktop, "russian-garage");
    {
        SCOPED_TRACE("garage in Russian");
        ExpectTidy(TopScreen(), size);
    }
}

// The finish screen of a first run (a new best) with the mission pack's progress, in English and in
// Russian: kept as screenshots and tidy. (No car drives here, so the stored best stays as it was.)
TEST_P(GarageWindowTest, TheFinishScreenFitsTheWindowInBothLanguages) {
    Autopilot pilot(seeded());
    Desktop desktop;
    ASSERT_NO_FATAL_FAILURE(boot(pilot, desktop));
    const glm::ivec2 size = desktop.Size();
    for (const bool russian : {false, true}) {
        SCOPED_TRACE(russian ? "Russian" : "English");
        Localizator::SetLanguage(russian ? SystemLanguage::Russian : SystemLanguage::English);
        GameManager::OnStartPlaying();
        ScoreController::SetScore(russian ? 2400 : 1234);
        ScoreController::SetCoins(56);
        FinishUI::Show();
        frames(pilot, desktop, 90);
        FinishUI& finish = *FinishUI::Instance->Get();
        ASSERT_TRUE(finish.IsShowing());
        EXPECT_TRUE(finish.newBestMark->ActiveInHierarchy());
        keepAs(desktop, russian ? "russian-finish" : "finish");
        ExpectTidy(TopScreen(), size);
        finish.onClick_Garage();
        frames(pilot, desktop, 60);
    }
    Localizator::SetLanguage(SystemLanguage::English);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GarageWindowTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(540, 960)),
                         [](const auto& info) {
                             return info.param.x > info.param.y ? "Landscape" : "Portrait";
                         });

} // namespace
} // namespace wr::desktop
