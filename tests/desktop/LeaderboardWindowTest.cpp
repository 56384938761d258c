#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Picture.h"
#include "ShownOnScreen.h"
#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/Settings.h"
#include "engine/TempDir.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/online/AuthController.h"
#include "game/ui/LeaderboardUI.h"
#include "platform/BackendClient.h"
#include "support/LoopbackServer.h"

namespace wr::desktop {
namespace {

using test::Capture;
using test::ExpectTidy;
using test::IsAncestor;
using test::Picture;
using test::Shown;
using test::TopScreen;

// Players on the board: player k (from 0) has place k + 1.
constexpr int Players = 70;

// Two digits, with a leading zero below 10.
std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}
std::string customIdOf(int k) {
    return "leaderboard-player-" + twoDigits(k);
}
std::string nameOf(int k) {
    return "Racer " + twoDigits(k + 1);
}
int scoreOf(int k) {
    return (Players - k) * 100;
}

// 70 players on a wallride-backend server, and the game in a window signed in as the one at a given
// place: the leaderboard panel shows a row for each of the 20 entries around the player, inside the
// window and clear of each other, the player's own row among them and drawn in the highlight colour.
// The pictures stay in the build folder (leaderboard-place-*.png).
class LeaderboardWindowTest : public ::testing::TestWithParam<glm::ivec2> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
        setenv("LC_ALL", "C.UTF-8", 1);
    }

    void SetUp() override {
        server::BackendService& service = server.Service();
        for (int k = 0; k < Players; ++k) {
            auto login = service.LoginWithCustomId("wallride", customIdOf(k), true);
            ASSERT_TRUE(login.Ok()) << login.Error;
            ASSERT_TRUE(service.SetDisplayName(login.Value.SessionTicket, nameOf(k)).Ok());
            ASSERT_TRUE(service.UpdateStatistics(login.Value.SessionTicket, {{"Score", scoreOf(k)}}).Ok());
        }
    }

    std::string shape() const { return GetParam().x > GetParam().y ? "landscape" : "portrait"; }

    // Frames until the condition holds, each after a millisecond of real time for the server's answers
    // (at most 10 s of real time).
    template <class F>
    bool framesUntil(Autopilot& pilot, Desktop& desktop, F condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            pilot.GetWorld().Tick(Autopilot::FrameSeconds);
            desktop.Render();
        }
        return condition();
    }

    wr::test::LoopbackServer server;
};

TEST_P(LeaderboardWindowTest, ThePlayersRowIsAlwaysShownAndHighlighted) {
    for (int place : {1, 2, 41, 70}) {
        SCOPED_TRACE("place " + std::to_string(place));
        const int k = place - 1;
        wr::test::TempDir data;
        {
            auto store = SettingsStore::Open(data.Path());
            ASSERT_NE(store, nullptr);
            store->SetString(AuthController::CustomUserIdKey, customIdOf(k));
            store->SetString(AuthController::ProfileNameKey, nameOf(k));
        }
        AutopilotOptions options;
        options.Seed = 7;
        options.DataDir = data.Path().string();
        options.Backend = server.Url();
        Autopilot pilot(options);
        Desktop desktop;
        DesktopOptions window;
        window.Width = GetParam().x;
        window.Height = GetParam().y;
        std::string error;
        ASSERT_TRUE(desktop.Open(window, false, error)) << error;
        ASSERT_TRUE(pilot.Boot()) << pilot.Error();
        ASSERT_TRUE(AuthController::LoggedIn);

        GameObject* open = GameObject::Find("LeaderboardButton");
        ASSERT_NE(open, nullptr);
        const glm::vec2 at = open->GetComponent<RectTransform>()->ScreenRect().Center();
        EventSystem::PointerDown(0, at);
        EventSystem::PointerUp(0, at);
        GameObject* panel = GameObject::Find("LeaderboardPanel");
        ASSERT_NE(panel, nullptr);
        LeaderboardUI* board = panel->GetComponentInChildren<LeaderboardUI>(true);
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(framesUntil(pilot, desktop, [board] {
            return board->Object().ActiveInHierarchy() && !board->loadingProcess->ActiveSelf();
        }));
        for (int i = 0; i < 20; ++i) { // the panel's opening animation ends
            pilot.GetWorld().Tick(Autopilot::FrameSeconds);
            desktop.Render();
        }
        ASSERT_FALSE(board->loadingErrorText->ActiveSelf());
        std::string path = std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/leaderboard-place-" +
                           std::to_string(place) + "-" + shape() + ".png";
        EXPECT_TRUE(desktop.Screenshot(path, error)) << error;

        // A row for each entry: 20 consecutive places that hold the player's.
        std::vector<LeaderboardRowUI*> shown;
        for (const Ref<LeaderboardRowUI>& row : board->rowsUI)
            if (row->Object().ActiveInHierarchy())
                shown.push_back(row.Get());
        ASSERT_EQ(shown.size(), 20u);
        const int first = std::stoi(shown.front()->place->Content());
        EXPECT_LE(first, place);
        EXPECT_GE(first + 19, place);
        const LeaderboardRowUI* own = nullptr;
        for (size_t i = 0; i < shown.size(); ++i) {
            const int shownPlace = first + int(i);
            EXPECT_EQ(shown[i]->place->Content(), std::to_string(shownPlace));
            EXPECT_EQ(shown[i]->playername->Content(), nameOf(shownPlace - 1));
            EXPECT_EQ(shown[i]->score->Content(), std::to_string(scoreOf(shownPlace - 1)));
            const bool highlighted = shown[i]->place->Color == LeaderboardUI::HighlightColor;
            EXPECT_EQ(highlighted, shownPlace == place) << "row of place " << shownPlace;
            if (shownPlace == place)
                own = shown[i];
        }
        ASSERT_NE(own, nullptr);

        // Every row and text of the panel lies inside the window, clear of the others (the garage under
        // the panel's backdrop shares its canvas).
        std::vector<Shown> mine;
        for (const Shown& s : TopScreen())
            if (IsAncestor(*panel, *s.Object))
                mine.push_back(s);
        EXPECT_GE(mine.size(), 20u * 3);
        ExpectTidy(mine, desktop.Size());
        // The player's row is drawn in the highlight colour: its place text has reddish pixels.
        const Picture picture = Capture(desktop);
        const Rect r = own->place->GetComponent<RectTransform>()->ScreenRect();
        int reddish = 0;
        for (int y = int(r.Y); y < int(r.Y + r.Height); ++y)
            for (int x = int(r.X); x < int(r.X + r.Width); ++x) {
                const glm::vec3 c = picture.At(x, y);
                reddish += c.x > 150 && c.y < 110 && c.z < 110 ? 1 : 0;
            }
        EXPECT_GT(reddish, 10) << "the player's place is drawn in the highlight colour";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LeaderboardWindowTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(540, 960)),
                         [](const auto& info) {
                             return info.param.x > info.param.y ? "Landscape" : "Portrait";
                         });

} // namespace
} // namespace wr::desktop
