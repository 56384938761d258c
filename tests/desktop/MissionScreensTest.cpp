/*
 * Drives the real game in an offscreen window and checks where the mission lists and the
 * completion popup end up on screen. A single test walks one session in order: garage panel, a
 * hand-built set of long missions, closing the panel, a run, the pause screen, then the popup.
 * Each stage depends on the language, the active missions and the open panels that the stage
 * before it left behind. Positions come from the UI model's screen rectangles, while the PNG files
 * are for looking at by eye.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/flow/PauseUI.h"
#include "game/missions/QuestsManager.h"
#include "game/profile/ContentData.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/QuestCompleteUI.h"
#include "game/ui/QuestsUI.h"

namespace wr::desktop {
namespace {

struct MissionScreensTest : ::testing::Test {
    static void SetUpTestSuite() {
        // The last argument 0 keeps a value already set in the environment, so a run can choose
        // another video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
    }

    static AutopilotOptions pilotOptions() {
        AutopilotOptions o;
        o.Seed = 7;
        o.Backend = "offline";
        return o;
    }

    // Every live mission list that is shown lies inside the window, and so does each of its shown rows.
    static void expectListsInside(glm::ivec2 window) {
        const Rect screen{0, 0, float(window.x), float(window.y)};
        auto inside = [&screen](const Rect& r) {
            // Comparing right and bottom edges with the plain width and height works only because
            // the screen rectangle starts at 0, 0.
            return r.X >= screen.X && r.Y >= screen.Y && r.X + r.Width <= screen.Width &&
                   r.Y + r.Height <= screen.Height;
        };
        int shown = 0;
        for (const Ref<QuestsUI>& list : QuestsUI::Instances.Get()) {
            const QuestsUI* ui = list.Get();
            // A list that exists but is hidden is skipped, so the garage's and the pause screen's
            // can be checked by the same call.
            if (!ui || !ui->Object().ActiveInHierarchy())
                continue;
            ++shown;
            EXPECT_TRUE(inside(ui->GetComponent<RectTransform>()->ScreenRect())) << ui->Object().Name();
            for (const QuestRowUI& row : ui->questsRows)
                if (row.body->Object().ActiveInHierarchy()) {
                    EXPECT_TRUE(inside(row.body->GetComponent<RectTransform>()->ScreenRect()));
                }
        }
        // Without this count the loop would pass with no list shown at all; it also fails if the
        // garage's panel stays open under the pause screen.
        EXPECT_EQ(shown, 1) << "one list on screen";
    }

    void frames(Autopilot& pilot, Desktop& desktop, int count) {
        for (int i = 0; i < count; ++i) {
            // Ticks the world directly instead of calling pilot.Frame().
            pilot.GetWorld().Tick(Autopilot::FrameSeconds);
            desktop.Render();
        }
    }
};

// The garage's mission panel (opened from its button), the pause screen's list and the completion popup,
// in both languages; the pictures stay in the build folder (missions-*.png).
TEST_F(MissionScreensTest, TheListsAndThePopupAreDrawnInsideTheWindow) {
    Autopilot pilot(pilotOptions());
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    const std::string dir = WALLRIDE_TEST_OUTPUT_DIR;

    GameObject* open = GameObject::Find("MissionsButton");
    ASSERT_NE(open, nullptr);
    // Press() below goes straight to the button, so this hit test is what proves that nothing
    // covers it.
    ASSERT_EQ(EventSystem::ButtonAt(open->GetComponent<RectTransform>()->ScreenRect().Center()),
              open->GetComponent<Button>());
    open->GetComponent<Button>()->Press();
    for (const char* language : {"Russian", "English"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Localizator::Load(language));
        frames(pilot, desktop, 30);
        expectListsInside(desktop.Size());
        ASSERT_TRUE(desktop.Screenshot(dir + "/missions-garage-" + language + ".png", error)) << error;
    }

    // The longest texts of the shipped packs, in the longer language.
    ASSERT_TRUE(Localizator::Load("Russian"));
    QuestsLevel longest;
    longest.level = 21;
    // Pairs of level and index into that level's missions: {13, 2} takes the third mission of
    // level 13. An index past the end throws from at().
    for (auto [level, index] : {std::pair{21, 0}, std::pair{13, 2}, std::pair{16, 1}})
        longest.quests.push_back(ContentData::Instance->GetQuestsForLevel(level)->quests.at(index));
    for (QuestData& quest : longest.quests)
        quest.counter = quest.targetNumber;
    ProfileManager::SetActiveQuests(&longest);
    QuestsUI::Refresh();
    frames(pilot, desktop, 2);
    ASSERT_TRUE(desktop.Screenshot(dir + "/missions-garage-longest.png", error)) << error;
    ASSERT_TRUE(Localizator::Load("English"));
    // Replaces the hand-built missions. The popup's text checked at the end, "Drive 1000 m", needs
    // both these generated missions and English.
    QuestsManager::GenerateQuests();
    // Its close button takes the clicks over the garage, and closes it.
    GameObject* close = GameObject::Find("CloseMissionsButton");
    ASSERT_NE(close, nullptr);
    ASSERT_EQ(EventSystem::ButtonAt(close->GetComponent<RectTransform>()->ScreenRect().Center()),
              close->GetComponent<Button>());
    close->GetComponent<Button>()->Press();
    frames(pilot, desktop, 30);

    ASSERT_TRUE(pilot.Start()) << pilot.Error();
    frames(pilot, desktop, 60);
    PauseUI* pause = PauseUI::Instance->Get();
    ASSERT_NE(pause, nullptr);
    pause->Show();
    frames(pilot, desktop, 30);
    expectListsInside(desktop.Size());
    ASSERT_TRUE(desktop.Screenshot(dir + "/missions-pause.png", error)) << error;

    // A completion during the pause: the popup shows over it and closes on real time.
    QuestsManager::Trigger(QuestType::DriveMeters, 1000, 0);
    QuestCompleteUI* popup = QuestCompleteUI::Instance->Get();
    ASSERT_NE(popup, nullptr);
    frames(pilot, desktop, 30);
    EXPECT_TRUE(popup->IsShowing());
    EXPECT_EQ(popup->message->Content(), "Drive 1000 m");
    ASSERT_TRUE(desktop.Screenshot(dir + "/missions-popup.png", error)) << error;
    // With the 30 frames above, 130 have passed since the trigger: at 60 a second about 2.17 s,
    // just over the popup's 2 s.
    frames(pilot, desktop, 100);
    EXPECT_FALSE(popup->IsShowing()) << "2 s of real time while the game clock stands";
}

} // namespace
} // namespace wr::desktop
