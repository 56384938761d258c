#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/TempDir.h"
#include "engine/World.h"
#include "platform/BackendClient.h"
#include "server/BackendService.h"
#include "server/SqliteStore.h"

namespace wr {
namespace {

// Frames of 10 ms, each after a real millisecond, until the condition holds (a generous bound of 30 s of
// real time for a worker thread on a loaded machine: the tests assert what arrives, never how fast).
template <class F>
bool pumpUntil(World& world, F condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        world.Frame(0.01);
    }
    // Asked once more after the loop, so an answer brought by the very last frame still counts.
    return condition();
}

// The game's client over the service core on a database of its own.
class BackendClientTest : public ::testing::Test {
protected:
    test::TempDir dir;
    World world;
    // Each of these members is built from the one before it, so their order matters. Destruction
    // runs the other way: client, service and store are let go before the world and the folder
    // holding the database.
    std::shared_ptr<server::SqliteStore> store =
        std::make_shared<server::SqliteStore>(dir.Path() / "backend.db");
    std::shared_ptr<server::BackendService> service =
        std::make_shared<server::BackendService>(store, server::ServiceSettings{});
    std::shared_ptr<BackendClient> client = std::make_shared<BackendClient>(service);

    // Waits for the answer before returning, since the callback writes to a local variable. No
    // error callback is given, so a refused sign-in shows as a timeout and an empty login.
    BackendLogin signIn(const std::string& customId) {
        std::optional<BackendLogin> login;
        client->SignInWithCustomId(
            customId, true, [&](const BackendLogin& l) { login = l; }, nullptr);
        EXPECT_TRUE(pumpUntil(world, [&] { return login.has_value(); }));
        return login.value_or(BackendLogin{});
    }
};

TEST_F(BackendClientTest, AnswersComeOnTheMainThreadOnALaterFrame) {
    const std::thread::id mainThread = std::this_thread::get_id();
    EXPECT_FALSE(client->IsSignedIn());
    bool answered = false;
    client->SignInWithCustomId(
        std::string(64, 'q'), true,
        [&](const BackendLogin& login) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            EXPECT_TRUE(login.NewlyCreated);
            answered = true;
        },
        nullptr);
    EXPECT_FALSE(answered);
    // Gives the worker time to finish, so that the check below shows an answer waiting for a frame
    // and not merely a slow one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(answered) << "nothing runs between frames";
    ASSERT_TRUE(pumpUntil(world, [&] { return answered; }));
    EXPECT_TRUE(client->IsSignedIn());

    std::map<std::string, UserDataRecord> read;
    bool written = false;
    // The write and the read are sent back to back without waiting. The read finds the new value
    // only because the worker takes requests in the order they were sent.
    client->UpdateUserData(
        {{"PlayerData", "{\"version\":2}"}}, [&] { written = true; }, nullptr);
    client->GetUserData(
        {"PlayerData", "Missing"}, [&](const auto& data) { read = data; }, nullptr);
    ASSERT_TRUE(pumpUntil(world, [&] { return !read.empty(); }));
    EXPECT_TRUE(written) << "requests are answered in order";
    // A key with no stored value is left out of the answer, so asking for two keys gives one
    // record.
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(read["PlayerData"].Value, "{\"version\":2}");

    std::string error;
    // 26 characters is one over the limit of 25.
    client->UpdateDisplayName(std::string(26, 'x'), nullptr,
                              [&](const BackendError& e) { error = e.Report; });
    ASSERT_TRUE(pumpUntil(world, [&] { return !error.empty(); }));
    EXPECT_EQ(error, "displayName must be 1 to 25 printable characters (status 400)");
    // A refused request (status 400) leaves the session alone, unlike the expired ticket (status
    // 401) tested further down.
    EXPECT_TRUE(client->IsSignedIn());
}

TEST_F(BackendClientTest, AnEventWithABadByteGoesOutWithAReplacementCharacter) {
    signIn(std::string(64, 'u'));
    bool written = false;
    std::string error;
    // The byte 0xff never occurs in valid UTF-8, so the text cannot go into JSON as it stands.
    client->WritePlayerEvent(
        "no_adv", {{"Window", "chest\xff"}}, [&] { written = true; },
        [&](const BackendError& e) { error = e.Report; });
    // Waiting for either outcome ends the test at once on an error, and the message is then
    // printed below.
    ASSERT_TRUE(pumpUntil(world, [&] { return written || !error.empty(); }));
    EXPECT_TRUE(written) << error;
}

TEST_F(BackendClientTest, AnExpiredTicketSignsTheClientOut) {
    int64_t now = 1'900'000'000;
    server::ServiceSettings settings;
    settings.TicketLifetimeSeconds = 60;
    // The clock reads the test's variable by reference, so adding to it moves the service's time
    // without any sleeping.
    settings.Clock = [&now] { return now; };
    client = std::make_shared<BackendClient>(std::make_shared<server::BackendService>(store, settings));
    signIn(std::string(64, 'e'));
    ASSERT_TRUE(client->IsSignedIn());
    // One second past the ticket's lifetime of 60.
    now += 61;
    std::string error;
    client->GetTitleData(nullptr, [&](const BackendError& e) { error = e.Report; });
    ASSERT_TRUE(pumpUntil(world, [&] { return !error.empty(); }));
    EXPECT_NE(error.find("(status 401)"), std::string::npos) << error;
    EXPECT_FALSE(client->IsSignedIn());
}

// A backend that holds every call until released.
class HeldApi final : public server::IBackendApi {
public:
    // Both fields are atomic because the test's threads and the client's worker use them at the
    // same time.
    std::atomic<bool> released{false};
    std::atomic<int> entered{0};
    template <class T>
    server::Reply<T> hold() {
        // Counted before the wait, so a test that sees a non-zero value knows the worker is
        // already inside a call.
        ++entered;
        while (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // An empty reply, which the client reports as a success: the queue test counts four
        // answers after the release.
        return {};
    }
    server::Reply<server::Login> LoginWithCustomId(const std::string&, const std::string&, bool) override {
        return hold<server::Login>();
    }
    server::Reply<server::Login> LoginWithServerAuthCode(const std::string&, const std::string&,
                                                         bool) override {
        return hold<server::Login>();
    }
    server::Reply<std::string> SetDisplayName(const std::string&, const std::string&) override {
        return hold<std::string>();
    }
    server::Reply<std::map<std::string, std::string>> GetTitleData(const std::string&) override {
        return hold<std::map<std::string, std::string>>();
    }
    server::Reply<std::map<std::string, std::string>> GetUserData(const std::string&,
                                                                  const std::vector<std::string>&) override {
        return hold<std::map<std::string, std::string>>();
    }
    server::Reply<server::Nothing> SetUserData(const std::string&,
                                               const std::map<std::string, std::string>&) override {
        return hold<server::Nothing>();
    }
    server::Reply<server::Nothing>
    UpdateStatistics(const std::string&, const std::vector<std::pair<std::string, int64_t>>&) override {
        return hold<server::Nothing>();
    }
    server::Reply<std::vector<server::StoredRank>> LeaderboardAroundPlayer(const std::string&,
                                                                           const std::string&, int) override {
        return hold<std::vector<server::StoredRank>>();
    }
    server::Reply<server::Nothing> WriteEvent(const std::string&, const std::string&,
                                              const nlohmann::json&) override {
        return hold<server::Nothing>();
    }
};

TEST_F(BackendClientTest, AStuckBackendHoldsNoFrameAndTheQueueIsBounded) {
    auto held = std::make_shared<HeldApi>();
    BackendClientSettings settings;
    settings.QueueCapacity = 3;
    client = std::make_shared<BackendClient>(held, settings);
    int answered = 0, refused = 0;
    // One call runs on the worker and three wait: the fifth is refused at once.
    auto send = [&] {
        client->WritePlayerEvent(
            "finish", nullptr, [&] { ++answered; },
            [&](const BackendError& e) {
                EXPECT_EQ(e.Report, "The backend request queue is full: the request was dropped");
                ++refused;
            });
    };
    send();
    // The first call must have left the queue before the rest are sent. Otherwise it could still
    // fill one of the three places, and two calls would be refused instead of one.
    while (held->entered == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Three of these fill the queue and the fourth is refused.
    for (int i = 0; i < 4; ++i)
        send();
    // Frames do not wait for the held worker: were they to, only the watchdog's release would end them.
    std::atomic<bool> watchdogReleased{false};
    // Releases the worker after at least 60 seconds, so a frame that did wait would end in a
    // failed check and not in a hang.
    std::thread watchdog([&] {
        for (int i = 0; i < 60000 && !held->released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // exchange returns the earlier value, so the flag is set only if the watchdog was the
        // first to release.
        if (!held->released.exchange(true))
            watchdogReleased = true;
    });
    for (int i = 0; i < 10; ++i)
        world.Frame(0.01);
    EXPECT_FALSE(watchdogReleased) << "a frame waited for the worker";
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(answered, 0);
    // The running call and the three queued ones; the refused call has been reported and no longer
    // counts.
    EXPECT_EQ(client->Pending(), 4u);
    held->released = true;
    // Joined before the ASSERT below, which may return early: destroying a thread that is still
    // joinable ends the program.
    watchdog.join();
    ASSERT_TRUE(pumpUntil(world, [&] { return answered == 4; }));
    EXPECT_EQ(client->Pending(), 0u);
}

TEST_F(BackendClientTest, AnswersAfterTheWorldEndedAreDropped) {
    auto held = std::make_shared<HeldApi>();
    bool answered = false;
    {
        World shortLived;
        auto ownClient = std::make_shared<BackendClient>(held);
        ownClient->GetTitleData([&](const auto&) { answered = true; }, nullptr);
        // The fixture's pointer keeps the client alive past the end of its world, with the request
        // still held by the worker.
        client = ownClient;
    }
    held->released = true;
    // Pending falls to zero although no callback ran: a dropped answer still counts as dealt with.
    ASSERT_TRUE(pumpUntil(world, [&] { return client->Pending() == 0; }));
    // A few more frames of the surviving world, in case the answer was handed to it instead.
    for (int i = 0; i < 3; ++i)
        world.Frame(0.01);
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace wr
