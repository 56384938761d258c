/*
 * Drives the garage's leaderboard panel over a fake backend and reads back what a player would
 * see. A test sets the fake's list, sign-in state, failure or delay first, then presses the button
 * and runs frames so that the answer can arrive. Rows() turns the row widgets into plain values to
 * compare, while the three Shown helpers tell the loading, error and empty states apart. Panel and
 * backend live through the whole test, so a second opening also shows what the first one left
 * behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/online/AuthController.h"
#include "game/presentation/PanelUI.h"
#include "game/ui/LeaderboardUI.h"
#include "support/FakeGameBackend.h"

namespace wr {
namespace {

// The garage with its leaderboard panel, over a fake backend.
class LeaderboardUITest : public test::GameFixture {
protected:
    // Installed by a member initializer, which runs before the constructor body, so the fake is in
    // place when LoadGame() starts.
    std::shared_ptr<FakeGameBackend> fake = FakeGameBackend::InstallSignedIn();

    LeaderboardUITest() {
        LoadGame();
        GameObject* button = GameObject::Find("LeaderboardButton");
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor. A missing button leaves open null, which the first test asserts on.
        EXPECT_NE(button, nullptr);
        open = button ? button->GetComponent<Button>() : nullptr;
    }
    // Looked up at each call, inactive children included, so the board is found while its panel is
    // closed.
    LeaderboardUI* Board() {
        GameObject* panel = GameObject::Find("LeaderboardPanel");
        return panel ? panel->GetComponentInChildren<LeaderboardUI>(true) : nullptr;
    }
    PanelUI* Panel() { return GameObject::Find("LeaderboardPanel")->GetComponent<PanelUI>(); }
    void Open() {
        open->Press();
        Frames(2, 0.05);
    }
    // Closes the panel and lets its closing animation end.
    void Close() {
        Panel()->hide();
        Frames(20, 0.05);
    }
    // The visible rows: place, name and score, and whether the row is highlighted.
    struct Row {
        std::string Place, Name, Score;
        bool Highlighted;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        for (const Ref<LeaderboardRowUI>& ref : Board()->rowsUI) {
            LeaderboardRowUI* row = ref.Get();
            // ActiveSelf ignores the parents, so filled rows still count while the panel itself is
            // hidden; the test of a late answer relies on this.
            if (!row->Object().ActiveSelf())
                continue;
            // All three texts must have the highlight colour; a row coloured only in part reads as
            // not highlighted.
            const bool highlighted = row->place->Color == LeaderboardUI::HighlightColor &&
                                     row->playername->Color == LeaderboardUI::HighlightColor &&
                                     row->score->Color == LeaderboardUI::HighlightColor;
            rows.push_back(
                {row->place->Content(), row->playername->Content(), row->score->Content(), highlighted});
        }
        return rows;
    }
    // These three look at the whole hierarchy, so they are false whenever the panel is closed: ask
    // them while it is open.
    bool ErrorShown() { return Board()->loadingErrorText->ActiveInHierarchy(); }
    bool LoadingShown() { return Board()->loadingProcess->ActiveInHierarchy(); }
    bool EmptyShown() { return Board()->emptyText->ActiveInHierarchy(); }

    Button* open = nullptr;
};

TEST_F(LeaderboardUITest, TheGarageOpensTheBoardAroundThePlayer) {
    AuthController::BackendPlayerId = "ME";
    // Places in the backend's answer count from 0 and the rows show them from 1: 40 becomes "41".
    // The entry without a name must give an empty text.
    fake->Leaderboard = {{"A", "Alpha", 40, 900}, {"ME", "Me", 41, 850}, {"C", std::nullopt, 42, 10}};
    ASSERT_NE(open, nullptr);
    ASSERT_FALSE(Panel()->IsShowing());
    // Pressed directly and not through Open(), whose two frames would already let the answer in
    // and end the loading state.
    open->Press();
    EXPECT_TRUE(LoadingShown()) << "loading until the answer comes";
    EXPECT_TRUE(Rows().empty());
    Frames(2, 0.05);
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(ErrorShown());
    const auto calls = fake->CallsOf(BackendOperation::GetLeaderboardAroundPlayer);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Name, "Score");
    EXPECT_EQ(calls[0].Count, 20);
    EXPECT_EQ(Rows(),
              (std::vector<Row>{
                  {"41", "Alpha", "900", false}, {"42", "Me", "850", true}, {"43", "", "10", false}}));
    EXPECT_EQ(Board()->rowsUI.size(), size_t(LeaderboardUI::MaxResults))
        << "a row for each entry asked for; the other 17 stay inactive";

    // Every opening loads again; a reused row loses its old highlight.
    Close();
    // Now the player comes first and Alpha takes the second row, which was highlighted before. The
    // third row has no entry any more and must go inactive.
    fake->Leaderboard = {{"ME", "Me", 0, 999}, {"A", "Alpha", 1, 900}};
    Open();
    EXPECT_EQ(Rows(), (std::vector<Row>{{"1", "Me", "999", true}, {"2", "Alpha", "900", false}}));
    EXPECT_EQ(fake->CountOf(BackendOperation::GetLeaderboardAroundPlayer), 2u);
}

// A board without a score says so, in place of a blank panel; the next opening with rows takes it away,
// and a failure is not taken for an empty board.
TEST_F(LeaderboardUITest, AnEmptyBoardSaysThereAreNoScoresYet) {
    fake->Leaderboard = {};
    Open();
    EXPECT_TRUE(EmptyShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(Board()->emptyText->GetComponent<Text>()->Content(),
              "No scores yet: play a run to set the first");
    Close();

    fake->Leaderboard = {{"A", "Alpha", 0, 900}};
    Open();
    EXPECT_FALSE(EmptyShown());
    EXPECT_EQ(Rows().size(), 1u);
    Close();

    fake->Fail(BackendOperation::GetLeaderboardAroundPlayer, "cannot reach the backend (status 503)");
    Open();
    EXPECT_TRUE(ErrorShown());
    EXPECT_FALSE(EmptyShown());
}

TEST_F(LeaderboardUITest, SignedOutOrFailingShowsTheError) {
    // Signed out, the board must fail before it asks: the error is logged and the backend counts
    // no call.
    fake->SignedIn = false;
    Open();
    EXPECT_TRUE(ErrorShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Not logged in"));
    EXPECT_EQ(fake->CountOf(BackendOperation::GetLeaderboardAroundPlayer), 0u);
    Close();

    fake->SignedIn = true;
    fake->Fail(BackendOperation::GetLeaderboardAroundPlayer, "cannot reach the backend (status 503)");
    Open();
    EXPECT_TRUE(ErrorShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot reach the backend (status 503)"));
}

TEST_F(LeaderboardUITest, AnAnswerAfterClosingStillFillsTheRows) {
    fake->Leaderboard = {{"A", "Alpha", 0, 5}};
    // The answer needs 10 frames: 1 + 6 = 7 have run when the rows are checked empty, and 7 + 6 =
    // 13 when they are checked filled.
    fake->DelayFrames = 10;
    open->Press();
    Frames(1, 0.05);
    Panel()->hide();
    Frames(6, 0.05); // the closing animation is over; the answer is not in yet
    ASSERT_FALSE(Board()->Object().ActiveInHierarchy());
    EXPECT_TRUE(Rows().empty());
    Frames(6, 0.05);
    EXPECT_EQ(Rows(), (std::vector<Row>{{"1", "Alpha", "5", false}}));
}

} // namespace
} // namespace wr
