/*
 * Starts the sign-in component in a world with a fake backend and follows it frame by frame. After
 * a short delay the component takes the stored custom id or makes one, signs in with it, and then
 * sends the profile name; the fake records each request for the tests to check. The id lives both
 * in the settings store and in a file beside it, so tests reopen the same folder to act as a
 * second launch. Other cases cover starting without sign-in, backend failures and the route
 * through the games service.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/TempDir.h"
#include "engine/World.h"
#include "game/online/AuthController.h"
#include "platform/GamesService.h"
#include "support/FakeGameBackend.h"

namespace wr {
namespace {

// An empty id passes as well, so the length has to be checked separately.
bool onlyAlphabet(const std::string& id) {
    return id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz") ==
           std::string::npos;
}

// A program start over a given settings folder with a fake backend and the sign-in component.
struct SignInWorld {
    // The order of these members matters: the world is built first and destroyed last, and the
    // subscription goes before the list its handler fills.
    World world;
    std::shared_ptr<FakeGameBackend> fake = std::make_shared<FakeGameBackend>();
    std::vector<std::string> namesRaised;
    EventToken nameToken;

    // The options are built inside the initialiser because the world needs its store when it is
    // constructed. A null store leaves that option empty.
    explicit SignInWorld(std::unique_ptr<SettingsStore> store = nullptr, bool withoutAuth = false)
        : world([&] {
              WorldOptions options;
              options.Settings = std::move(store);
              return options;
          }()) {
        // Set once the world exists but before the component is added, so that its requests go to
        // the fake.
        GameBackend::Instance = fake;
        nameToken = AuthController::OnProfileNameUpdated.Subscribe(
            [this](const std::string& name) { namesRaised.push_back(name); });
        AuthController& auth = GameObject::Create("Services").AddComponent<AuthController>();
        // Set after the component is added yet still in time, because no frame has run and the
        // sign-in waits for frames.
        auth.WithoutAuth = withoutAuth;
    }
    // At the default step 20 frames make one second, so the counts in the tests read as multiples
    // of 0.05 s.
    void Frames(int count, double dt = 0.05) {
        for (int i = 0; i < count; ++i)
            world.Frame(dt);
    }
};

TEST(AuthControllerTest, FirstLaunchMakesTheCustomIdSignsInAndSendsTheName) {
    test::TempDir dir;
    std::string firstId;
    {
        // The inner block ends this world before the second one opens the same folder.
        SignInWorld run(SettingsStore::Open(dir.Path()));
        EXPECT_EQ(AuthController::ProfileName(), "Player");
        run.Frames(4); // 0.2 s: not yet
        EXPECT_EQ(run.fake->Calls().size(), 0u);
        EXPECT_FALSE(AuthController::ReadyToStart);
        // Now at 0.3 s: the id has been made and the request sent, while the answer is handled in
        // the frames that follow.
        run.Frames(2);
        firstId = AuthController::CustomUserId();
        EXPECT_EQ(firstId.size(), 64u);
        EXPECT_TRUE(onlyAlphabet(firstId)) << firstId;
        ASSERT_EQ(run.fake->CountOf(BackendOperation::SignInWithCustomId), 1u);
        // The fake keeps the id of a sign-in request in the call's `Name`, the same field that
        // holds the display name further down.
        EXPECT_EQ(run.fake->CallsOf(BackendOperation::SignInWithCustomId)[0].Name, firstId);
        run.Frames(3);
        EXPECT_TRUE(AuthController::ReadyToStart);
        EXPECT_TRUE(AuthController::LoggedIn);
        EXPECT_EQ(AuthController::BackendPlayerId.Get(), "FAKE-PLAYER");
        EXPECT_TRUE(Log::Contains(LogLevel::Info, "Signed In as FAKE-PLAYER"));
        ASSERT_EQ(run.fake->CountOf(BackendOperation::UpdateDisplayName), 1u);
        EXPECT_EQ(run.fake->CallsOf(BackendOperation::UpdateDisplayName)[0].Name, "Player");
        EXPECT_TRUE(Log::Contains(LogLevel::Info, "Update name to Player"));
        // Raised once, after the backend accepted the name.
        EXPECT_EQ(run.namesRaised, std::vector<std::string>{"Player"});
        // The custom id is a credential: it is never written to the log.
        for (const LogEntry& entry : Log::Entries())
            EXPECT_EQ(entry.Message.find(firstId), std::string::npos) << entry.Message;
    }
    // A second launch over the same folder: it must find the stored id and not make another, or
    // the player would get a new account.
    SignInWorld second(SettingsStore::Open(dir.Path()));
    second.Frames(8);
    EXPECT_EQ(AuthController::CustomUserId(), firstId);
    ASSERT_EQ(second.fake->CountOf(BackendOperation::SignInWithCustomId), 1u);
    EXPECT_EQ(second.fake->CallsOf(BackendOperation::SignInWithCustomId)[0].Name, firstId);
}

// The custom id is the account: it is kept in a file of the user's own beside the store, so that a store
// that lost its rows (damaged, moved aside, started afresh) signs in as the same player.
TEST(AuthControllerTest, AStoreThatLostTheIdSignsInWithTheKeptOne) {
    test::TempDir dir;
    std::string firstId;
    {
        SignInWorld run(SettingsStore::Open(dir.Path()));
        run.Frames(8);
        firstId = AuthController::CustomUserId();
        ASSERT_EQ(firstId.size(), 64u);
    }
    // The file is looked for next to the store, since it has to outlive the store's own file.
    const std::filesystem::path kept = dir.Path() / AuthController::CustomUserIdFileName;
    ASSERT_TRUE(std::filesystem::exists(kept));
    // Only the owner may read or write it, because whoever holds the id can sign in as the player.
    // The mask leaves just the nine read, write and execute bits to compare.
    EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The store's rows are gone, as a damaged store that starts afresh has them.
    std::filesystem::remove(dir.Path() / SettingsStore::FileName);
    // Cleared so that the warning checked below can only come from the second start.
    Log::Clear();
    SignInWorld second(SettingsStore::Open(dir.Path()));
    second.Frames(8);
    ASSERT_EQ(second.fake->CountOf(BackendOperation::SignInWithCustomId), 1u);
    EXPECT_EQ(second.fake->CallsOf(BackendOperation::SignInWithCustomId)[0].Name, firstId);
    // The id is written back, so the next start finds it in the store again.
    EXPECT_EQ(Settings::GetString(AuthController::CustomUserIdKey), firstId) << "back in the store";
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "the one kept in account-id signs in"));
    for (const LogEntry& entry : Log::Entries())
        EXPECT_EQ(entry.Message.find(firstId), std::string::npos) << entry.Message;
}

TEST(AuthControllerTest, AStoredEmptyIdIsReplacedAndIdsDiffer) {
    SignInWorld run;
    // Stored before the first frame, so the component meets a key that exists but is empty and
    // must treat it like a missing one.
    Settings::SetString(AuthController::CustomUserIdKey, "");
    run.Frames(8);
    EXPECT_EQ(AuthController::CustomUserId().size(), 64u);
    // 64 characters drawn from an alphabet of 62 make an accidental match practically impossible.
    EXPECT_NE(AuthController::generateUserId(64), AuthController::generateUserId(64));
    EXPECT_EQ(AuthController::generateUserId(5).size(), 5u);
}

TEST(AuthControllerTest, WithoutAuthIsReadyAndLoggedInWithNoRequest) {
    SignInWorld run(nullptr, true);
    run.Frames(6);
    EXPECT_TRUE(AuthController::ReadyToStart);
    EXPECT_TRUE(AuthController::LoggedIn);
    EXPECT_TRUE(AuthController::BackendPlayerId->empty());
    EXPECT_TRUE(run.fake->Calls().empty());
    // No id is even made on this path, so a later start with sign-in is still a first one.
    EXPECT_FALSE(Settings::HasKey(AuthController::CustomUserIdKey));
}

TEST(AuthControllerTest, FailuresAreLoggedAndLeaveTheGameReady) {
    {
        SignInWorld run;
        // The failure is set before any frame runs, so the first request already meets it.
        run.fake->Fail(BackendOperation::SignInWithCustomId, "The service is down");
        run.Frames(10);
        // Ready and logged in are separate: a failed sign-in still lets the game start, only
        // without an account.
        EXPECT_TRUE(AuthController::ReadyToStart);
        EXPECT_FALSE(AuthController::LoggedIn);
        EXPECT_TRUE(AuthController::BackendPlayerId->empty());
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "The service is down"));
        EXPECT_EQ(run.fake->CountOf(BackendOperation::SignInWithCustomId), 1u); // no retry
    }
    SignInWorld run;
    // Set before the sign-in, so this is the name sent after it. The call itself raises the name
    // event once.
    AuthController::SetProfileName("Racer");
    run.fake->Fail(BackendOperation::UpdateDisplayName, "displayName must be 1 to 25 printable characters");
    run.Frames(10);
    EXPECT_TRUE(AuthController::LoggedIn);
    EXPECT_TRUE(Log::Contains(LogLevel::Error,
                              "Update name error: displayName must be 1 to 25 printable characters"));
    // A refused name is kept locally, and the refusal raises no second event.
    EXPECT_EQ(AuthController::ProfileName(), "Racer");
    EXPECT_EQ(run.namesRaised, std::vector<std::string>{"Racer"}); // from the set above only
}

TEST(AuthControllerTest, TheGamesServiceRoute) {
    // Starting without sign-in keeps the custom id route quiet, so the requests counted below come
    // from Authenticate alone.
    SignInWorld run(nullptr, true);
    run.Frames(6);
    // No shared secret: the local games service cannot authenticate.
    GamesService::Instance = std::make_shared<LocalGamesService>("");
    AuthController::Instance->Get()->Authenticate();
    run.Frames(2);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Authentication starts"));
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Failed to Authroize your login"));
    // This was true after the start without sign-in, so the failed attempt has taken it back.
    EXPECT_FALSE(AuthController::LoggedIn);
    EXPECT_EQ(run.fake->CountOf(BackendOperation::SignInWithServerAuthCode), 0u);

    GamesService::Instance = std::make_shared<LocalGamesService>("shared secret");
    // The same component is asked again after its failure, which shows that one failed attempt
    // does not block the next.
    AuthController::Instance->Get()->Authenticate();
    run.Frames(4);
    const std::string userId = GamesService::Instance->LocalUserId();
    EXPECT_FALSE(userId.empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Authentification success=True. User id=" + userId));
    ASSERT_EQ(run.fake->CountOf(BackendOperation::SignInWithServerAuthCode), 1u);
    const std::string code = run.fake->CallsOf(BackendOperation::SignInWithServerAuthCode)[0].Name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // for a user id "u1" the code must begin with "gs1.u1.".
    EXPECT_EQ(code.rfind("gs1." + userId + ".", 0), 0u);
    EXPECT_TRUE(AuthController::LoggedIn);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Signed In as FAKE-PLAYER"));
    // The last rename is the one that counts: on this route the games service's user name is sent
    // to the backend.
    EXPECT_EQ(run.fake->CallsOf(BackendOperation::UpdateDisplayName).back().Name,
              GamesService::Instance->LocalUserName());
    // The code signs the player in, so it must stay out of the log just as the custom id does.
    for (const LogEntry& entry : Log::Entries())
        EXPECT_EQ(entry.Message.find(code), std::string::npos) << entry.Message;
}

} // namespace
} // namespace wr
