/*
 * Runs the online client against a loopback HTTP server and checks what reaches the server's store
 * and what a later program start reads back. A Device installs the process-wide
 * GameBackend::Instance, signs in and loads the profile; after that, time moves only while a test
 * pumps frames. Because the controllers are reached through statics, Devices must live one after
 * another, and the server must be up before one is built. Between starts, data passes through the
 * data folders, the server's store and the custom id.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/TempDir.h"
#include "engine/UI.h"
#include "game/online/AuthController.h"
#include "game/profile/ProfileFixture.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/LeaderboardUI.h"
#include "platform/BackendClient.h"
#include "server/HttpBackendApi.h"
#include "support/LoopbackServer.h"

namespace wr {
namespace {

// One device: a program start over its own data folder, signed in to the loopback server with the
// device's custom id, its profile loaded.
class Device {
public:
    Device(const test::TempDir& dataDir, const std::string& url, const std::string& customId = "")
        : world(nullptr, SettingsStore::Open(dataDir.Path())) {
        // A constructor cannot use the ASSERT macros, which return from the function, so failures
        // here are recorded with EXPECT and construction goes on.
        std::string error;
        auto api = server::HttpBackendApi::Connect(url, error);
        EXPECT_TRUE(api) << error;
        // The client must be in place before the AuthController component exists, since its
        // sign-in goes through this instance.
        GameBackend::Instance = std::make_shared<BackendClient>(api);
        // With an empty id nothing is set, and the sign-in depends on what the device's own folder
        // leads to.
        if (!customId.empty())
            AuthController::SetCustomUserId(customId);
        GameObject::Create("Auth").AddComponent<AuthController>();
        EXPECT_TRUE(Pump([] { return AuthController::ReadyToStart.Get(); }));
        // Load only begins the work; the profile may be used once Initialized reads true, which
        // takes frames.
        ProfileManager::Load();
        EXPECT_TRUE(Pump([] { return ProfileManager::Initialized.Get(); }));
    }
    // This body runs before the world member is destroyed, so the backend is let go while the
    // world still exists.
    ~Device() { GameBackend::Instance = nullptr; }

    // Frames of 0.1 s of game time, each after a millisecond of real time, until the condition holds
    // (a generous bound of 30 s of real time: the tests assert what arrives, never how fast).
    template <class F>
    bool Pump(F condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is tested before the first frame, so one that already holds costs no game
        // time. The sleep gives the server real time to answer; at 1 ms or more a turn, 30 s allow
        // at most 30000 frames, or 3000 s of game time.
        while (!condition() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.Get().Frame(0.1);
        }
        // Asked once more, so that a condition met by the very last frame counts even when the
        // limit has passed.
        return condition();
    }
    // Waits for at least this many uploads; a test that needs the exact number checks it
    // separately.
    bool UploadsReach(int count) {
        return Pump([count] { return ProfileManager::Uploads.Get() >= count; });
    }

private:
    test::ProfileWorld world;
};

TEST(OnlineRoundTripTest, ASecondDeviceWithTheSameIdLoadsTheProfile) {
    // Declared before the folders and the Devices, so it is destroyed after them and outlives
    // every client.
    test::LoopbackServer server;
    test::TempDir first, second, fresh;
    std::string customId, playerId;
    int64_t version = 0;
    int keys = 0;
    {
        Device device(first, server.Url());
        EXPECT_TRUE(AuthController::LoggedIn);
        // The ids, the version and the keys are copied into locals because the statics serve the
        // next Device once this block ends.
        customId = AuthController::CustomUserId();
        playerId = AuthController::BackendPlayerId;
        // No frame runs between the two saves, so both are made before an upload can be answered.
        ProfileManager::AddMoney(500, MoneyType::Soft);
        ProfileManager::AddKeys(3);
        ASSERT_TRUE(device.UploadsReach(1));
        EXPECT_EQ(ProfileManager::Uploads.Get(), 1) << "two saves in a row make one upload";
        EXPECT_TRUE(Log::Contains(LogLevel::Info, "Save profile data"));
        version = ProfileManager::Data()->version;
        keys = ProfileManager::GetKeysNumber();
    }
    {
        // The folder is new and only the id is shared, so a matching version and key count must
        // come from the server.
        Device device(second, server.Url(), customId);
        EXPECT_EQ(AuthController::BackendPlayerId.Get(), playerId);
        EXPECT_EQ(ProfileManager::Data()->version, version);
        EXPECT_EQ(ProfileManager::GetKeysNumber(), keys);
        // Its local store has nothing yet: the backend copy is stored with the next save.
        EXPECT_TRUE(Settings::GetString(ProfileManager::SettingsKey).empty());
        // This save raises the version above the one left in the first folder, which sets up the
        // conflict for the next start.
        ProfileManager::AddMoney(1, MoneyType::Soft);
        ASSERT_TRUE(device.UploadsReach(1));
        version = ProfileManager::Data()->version;
    }
    {
        // Back on the first device: the backend copy has the higher version and wins over the local one.
        Device device(first, server.Url());
        EXPECT_EQ(ProfileManager::Data()->version, version);
    }
    // A device with another id is another player, who keeps a fresh local profile.
    Device other(fresh, server.Url());
    EXPECT_NE(AuthController::BackendPlayerId.Get(), playerId);
    EXPECT_EQ(ProfileManager::Data()->version, 1);
}

TEST(OnlineRoundTripTest, AServerKilledMidRunLosesNothing) {
    test::LoopbackServer server;
    test::TempDir dir;
    Device device(dir, server.Url());
    ProfileManager::AddMoney(10, MoneyType::Soft);
    ASSERT_TRUE(device.UploadsReach(1));

    server.Stop();
    ProfileManager::AddMoney(20, MoneyType::Soft);
    // Read before any frame runs, so it is the version of the save made while the server was down.
    const int64_t offlineVersion = ProfileManager::Data()->version;
    // The failed upload shows up only after some frames, so the checks below wait for its log
    // entry.
    ASSERT_TRUE(
        device.Pump([] { return Log::Contains(LogLevel::Error, "Error while saving player data: "); }));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot reach the backend at " + server.Url()));
    EXPECT_EQ(test::ProfileWorld::StoredVersion(), offlineVersion) << "the save is on the device";
    EXPECT_TRUE(GameBackend::Instance->IsSignedIn()) << "an unreachable server is not a sign-out";

    server.Start();
    // A new save prompts the next upload, which carries the current profile and with it the 20
    // added offline.
    ProfileManager::AddMoney(30, MoneyType::Soft);
    ASSERT_TRUE(device.UploadsReach(2)) << "the ticket from before the restart still signs the upload";
    const std::string playerId = AuthController::BackendPlayerId;
    const auto stored = server.Store().UserData(playerId, {"PlayerData"});
    // Stops the test here if the key is absent, because at() below would throw.
    ASSERT_EQ(stored.count("PlayerData"), 1u);
    EXPECT_EQ(ProfileData::FromJson(stored.at("PlayerData"))->version, ProfileManager::Data()->version);
}

TEST(OnlineRoundTripTest, ABestScoreMadeWhileTheServerIsDownReachesTheBoardWhenItIsBack) {
    test::LoopbackServer server;
    test::TempDir dir;
    Device device(dir, server.Url());
    const std::string playerId = AuthController::BackendPlayerId;
    ProfileManager::SetHighScore(22464);
    ProfileManager::UpdatePlayerScore(22464);
    // The first score must be answered before the server stops, or 22464 could not be the board's
    // value later.
    ASSERT_TRUE(device.Pump([] { return Log::Contains(LogLevel::Info, "Complete"); }));

    server.Stop();
    ProfileManager::SetHighScore(34161);
    ProfileManager::UpdatePlayerScore(34161);
    ASSERT_TRUE(device.Pump([&] { return Log::Contains(LogLevel::Error, "cannot reach the backend at "); }));
    // The upload that followed the best failed too; wait for every answer before the server comes back.
    ASSERT_TRUE(device.Pump([] { return ProfileManager::UploadsFailed.Get() >= 1; }));

    server.Start();
    // The store outlives the stop, and the failed send has left the old best in it.
    EXPECT_EQ(server.Store().Statistic(playerId, "Score"), 22464);
    // The test does not send the score again; the coin only causes a save, and the missed best has
    // to follow from that upload.
    ProfileManager::AddMoney(1, MoneyType::Soft);
    ASSERT_TRUE(device.UploadsReach(1)) << "the saves before the restart made one upload, which failed";
    // The confirmed score is waited for before the store is read, as the upload alone does not
    // show that the score has arrived.
    ASSERT_TRUE(device.Pump([] { return Settings::GetInt(ProfileManager::ConfirmedScoreKey) == 34161; }));
    EXPECT_EQ(server.Store().Statistic(playerId, "Score"), 34161);
}

// A leaderboard of `rows` rows, built by hand, that loads when enabled.
LeaderboardUI& makeBoard(int rows) {
    GameObject& object = GameObject::Create("Board");
    // Kept inactive while it is built, so that loading cannot start before the rows and the two
    // indicators are set.
    object.SetActive(false);
    LeaderboardUI& board = object.AddComponent<LeaderboardUI>();
    for (int i = 0; i < rows; ++i) {
        GameObject& rowObject = GameObject::Create("Row", &object.GetTransform());
        LeaderboardRowUI& row = rowObject.AddComponent<LeaderboardRowUI>();
        row.place = GameObject::Create("Place", &rowObject.GetTransform()).AddComponent<Text>().Self<Text>();
        row.playername =
            GameObject::Create("Name", &rowObject.GetTransform()).AddComponent<Text>().Self<Text>();
        row.score = GameObject::Create("Score", &rowObject.GetTransform()).AddComponent<Text>().Self<Text>();
        board.rowsUI.push_back(row.Self<LeaderboardRowUI>());
    }
    board.loadingProcess = GameObject::Create("Loading", &object.GetTransform()).Handle();
    board.loadingErrorText = GameObject::Create("Error", &object.GetTransform()).Handle();
    // The object belongs to the current world, so the reference must not be used after the Device
    // that was alive at this call.
    return board;
}

TEST(OnlineRoundTripTest, ALeaderboardOfThreePlayers) {
    test::LoopbackServer server;
    test::TempDir dirs[3];
    const int scores[3] = {300, 500, 100};
    const char* names[3] = {"Ann", "Bob", "Cid"};
    for (int i = 0; i < 3; ++i) {
        Device device(dirs[i], server.Url());
        AuthController::UpdateName(names[i]);
        ProfileManager::UpdatePlayerScore(scores[i]);
        // Half the score, 150, 250 and 50, is sent second, so a board that kept the latest value
        // would show these instead.
        ProfileManager::UpdatePlayerScore(scores[i] / 2); // the best stays
        const std::string named = std::string("Update name to ") + names[i];
        ASSERT_TRUE(device.Pump([&] {
            // One "Complete" may belong to the first score only; no pending request means the
            // second has been answered too, before this Device ends.
            return Log::Contains(named) && Log::Contains("Complete") &&
                   dynamic_cast<BackendClient&>(*GameBackend::Instance).Pending() == 0;
        }));
    }
    // Ann's device again: Bob leads, Ann second and highlighted, Cid third.
    Device device(dirs[0], server.Url());
    // Ten rows for three players: the other seven must end up inactive, and the loop below skips
    // inactive rows.
    LeaderboardUI& board = makeBoard(10);
    board.Object().SetActive(true);
    // A hidden indicator says only that loading has ended, so the error text is checked next.
    ASSERT_TRUE(device.Pump([&] { return !board.loadingProcess->ActiveSelf(); }));
    EXPECT_FALSE(board.loadingErrorText->ActiveSelf());
    struct Shown {
        std::string Place, Name, Score;
        bool Highlighted;
        // Lets the two vectors be compared as a whole, which covers order, number of rows and
        // highlight in one check.
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    for (const Ref<LeaderboardRowUI>& row : board.rowsUI)
        if (row->Object().ActiveSelf())
            shown.push_back({row->place->Content(), row->playername->Content(), row->score->Content(),
                             row->place->Color == LeaderboardUI::HighlightColor});
    EXPECT_EQ(shown, (std::vector<Shown>{
                         {"1", "Bob", "500", false}, {"2", "Ann", "300", true}, {"3", "Cid", "100", false}}));
}

} // namespace
} // namespace wr
