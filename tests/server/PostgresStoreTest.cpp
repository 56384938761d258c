#include <gtest/gtest.h>

#include <httplib.h>
#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/TempDir.h"
#include "server/AuthCode.h"
#include "server/BackendService.h"
#include "server/HttpContract.h"
#include "server/PostgresStore.h"
#include "server/SqliteStore.h"
#include "support/LoopbackServer.h"
#include "support/PostgresCluster.h"

namespace wr::server {
namespace {

// Runs one statement on the database directly, returning its first value ("" when none).
std::string query(const std::string& database, const std::string& sql) {
    PGconn* connection = PQconnectdb(database.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) << PQerrorMessage(connection);
    std::string value = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    PQfinish(connection);
    return value;
}

TEST(PostgresStoreTest, ServersStartingTogetherMigrateOnceAndANewerSchemaIsRefused) {
    const std::string database = test::PostgresCluster::Shared().FreshDatabase();
    std::atomic<int> failures = 0;
    std::vector<std::thread> servers;
    for (int i = 0; i < 6; ++i)
        servers.emplace_back([&] {
            try {
                PostgresStore store(database, 1);
            } catch (const StoreError&) {
                ++failures;
            }
        });
    for (std::thread& server : servers)
        server.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(query(database, "SELECT COUNT(*) FROM schema_version"),
              std::to_string(PostgresStore::SchemaVersion()));
    EXPECT_EQ(query(database, "SELECT MAX(version) FROM schema_version"),
              std::to_string(PostgresStore::SchemaVersion()));
    // The index the board around a player reads through.
    EXPECT_EQ(query(database, "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'statistics_board'"), "1");

    // A database from before the rank counts gets the steps since, and only those: the rank counts,
    // filled from the statistics already there, and the index of each player's sessions.
    query(database, "DROP TABLE statistic_counts");
    query(database, "DROP INDEX sessions_player");
    query(database, "DELETE FROM schema_version WHERE version >= " +
                        std::to_string(PostgresStore::SchemaVersion() - 1));
    query(database, "INSERT INTO title_data(key, value) VALUES('MainData', '{}')");
    query(database, "INSERT INTO players(id, created_at) VALUES('a', 0), ('b', 0), ('c', 0)");
    query(database, "INSERT INTO statistics(player_id, name, value, reached_at) VALUES"
                    "('a', 'Score', 300, 1), ('b', 'Score', 70000, 2), ('c', 'Score', -5, 3)");
    {
        PostgresStore store(database, 1);
        EXPECT_EQ(store.TitleData().at("MainData"), "{}");
        EXPECT_TRUE(store.TakeWrite("p", 0, 1, 1));
        const auto board = store.Leaderboard("Score", "c", 2);
        ASSERT_EQ(board.size(), 2u);
        EXPECT_EQ(board[0].PlayerId, "a");
        EXPECT_EQ(board[0].Position, 1);
        EXPECT_EQ(board[1].PlayerId, "c");
        EXPECT_EQ(board[1].Position, 2);
    }
    EXPECT_EQ(query(database, "SELECT MAX(version) FROM schema_version"),
              std::to_string(PostgresStore::SchemaVersion()));
    EXPECT_EQ(query(database, "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'sessions_player'"), "1");

    query(database, "INSERT INTO schema_version(version) VALUES(" +
                        std::to_string(PostgresStore::SchemaVersion() + 1) + ")");
    EXPECT_THROW(PostgresStore(database, 1), StoreError);
}

TEST(PostgresStoreTest, AnUnreachableDatabaseIsAClearErrorAndPasswordsStayOutOfLogLines) {
    try {
        PostgresStore("host=/nonexistent-folder port=5432 user=postgres dbname=none connect_timeout=2", 1);
        ADD_FAILURE() << "connected to nothing";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot connect to the backend database"), std::string::npos);
    }
    const std::string described =
        PostgresStore::Describe("postgresql://game:s3cret@db.internal:6543/wallride");
    EXPECT_EQ(described.find("s3cret"), std::string::npos) << described;
    EXPECT_NE(described.find("host=db.internal"), std::string::npos) << described;
    EXPECT_NE(described.find("dbname=wallride"), std::string::npos) << described;
}

// The board around each player, read outwards from the player's row, is the same window the SQLite
// store reads with an offset: ties on value and on time, players at both ends, windows of every size.
TEST(PostgresStoreTest, TheBoardAroundEachPlayerMatchesTheSqliteStore) {
    test::TempDir dir;
    SqliteStore sqlite(dir.Path() / "backend.db");
    PostgresStore postgres(test::PostgresCluster::Shared().FreshDatabase(), 1);
    IBackendStore* stores[] = {&sqlite, &postgres};
    std::vector<std::string> players;
    for (int i = 0; i < 23; ++i) {
        players.push_back("player" + std::to_string(100 + (i * 7) % 23));
        for (IBackendStore* store : stores) {
            ASSERT_TRUE(store->CreatePlayer(players.back(), "custom", players.back(), 0));
            store->UpdateStatistic(players.back(), "Score", (i * 5) % 4 * 10, StatisticRule::Last, i % 3);
        }
    }
    for (const std::string& player : players)
        for (int count : {1, 2, 5, 8, 23, 30}) {
            const auto expected = sqlite.Leaderboard("Score", player, count);
            const auto actual = postgres.Leaderboard("Score", player, count);
            ASSERT_EQ(actual.size(), expected.size()) << player << " " << count;
            for (size_t row = 0; row < expected.size(); ++row) {
                EXPECT_EQ(actual[row].PlayerId, expected[row].PlayerId)
                    << player << " " << count << " " << row;
                EXPECT_EQ(actual[row].Position, expected[row].Position)
                    << player << " " << count << " " << row;
                EXPECT_EQ(actual[row].Value, expected[row].Value);
            }
        }
}

// Two servers on one database, as behind a load balancer: whichever answers, the player sees one state.
TEST(PostgresStoreTest, TwoInstancesServeOnePlayerAlternately) {
    const std::string database = test::PostgresCluster::Shared().FreshDatabase();
    int64_t clock = 1'800'000'000;
    ServiceSettings settings;
    settings.AuthCodeSecret = "test-secret-for-auth-codes";
    settings.Clock = [&] { return clock; };
    BackendService first(std::make_shared<PostgresStore>(database, 2), settings);
    BackendService second(std::make_shared<PostgresStore>(database, 2), settings);
    BackendService* instances[] = {&first, &second};

    // The same new player signing in on both at once gets one account.
    std::string ids[2];
    {
        std::thread a(
            [&] { ids[0] = first.LoginWithCustomId("wallride", std::string(64, 'r'), true).Value.PlayerId; });
        std::thread b([&] {
            ids[1] = second.LoginWithCustomId("wallride", std::string(64, 'r'), true).Value.PlayerId;
        });
        a.join();
        b.join();
    }
    EXPECT_FALSE(ids[0].empty());
    EXPECT_EQ(ids[0], ids[1]);

    const Login login = first.LoginWithCustomId("wallride", std::string(64, 'a'), true).Value;
    for (int i = 0; i < 6; ++i) {
        BackendService& writer = *instances[i % 2];
        BackendService& reader = *instances[(i + 1) % 2];
        const std::string profile = "profile " + std::to_string(i);
        ASSERT_TRUE(writer.SetUserData(login.SessionTicket, {{"PlayerData", profile}}).Ok());
        ASSERT_TRUE(writer.UpdateStatistics(login.SessionTicket, {{"Score", 100 * i}}).Ok());
        const auto data = reader.GetUserData(login.SessionTicket, {"PlayerData"});
        ASSERT_TRUE(data.Ok()) << data.Error;
        EXPECT_EQ(data.Value.at("PlayerData"), profile);
        const auto board = reader.LeaderboardAroundPlayer(login.SessionTicket, "Score", 3);
        ASSERT_TRUE(board.Ok()) << board.Error;
        ASSERT_FALSE(board.Value.empty());
        EXPECT_EQ(board.Value[0].Value, 100 * i);
    }

    // The write rate is the player's, whichever server counts it: a burst spent across both is spent.
    const Login writer = second.LoginWithCustomId("wallride", std::string(64, 'w'), true).Value;
    for (int i = 0; i < int(settings.WriteBurst); ++i)
        ASSERT_TRUE(instances[i % 2]->WriteEvent(writer.SessionTicket, "finish", nullptr).Ok()) << i;
    for (BackendService* instance : instances)
        EXPECT_EQ(instance->WriteEvent(writer.SessionTicket, "finish", nullptr).Code,
                  Status::TooManyRequests);
    clock += 1; // two writes a second refill
    EXPECT_TRUE(first.WriteEvent(writer.SessionTicket, "finish", nullptr).Ok());
    EXPECT_TRUE(second.WriteEvent(writer.SessionTicket, "finish", nullptr).Ok());
    EXPECT_EQ(first.WriteEvent(writer.SessionTicket, "finish", nullptr).Code, Status::TooManyRequests);

    // A code used on one instance is used on all.
    const std::string code = AuthCode::Issue(settings.AuthCodeSecret, "gs-user-1", clock);
    ASSERT_TRUE(first.LoginWithServerAuthCode("wallride", code, true).Ok());
    EXPECT_EQ(second.LoginWithServerAuthCode("wallride", code, true).Code, Status::Unauthorized);
    // A ticket expires on every instance.
    clock += 25 * 3600;
    EXPECT_EQ(second.GetTitleData(login.SessionTicket).Code, Status::Unauthorized);
}

// The health check reads from the database: while PostgreSQL is down it answers 503, where a call that
// only checks its ticket (401 without one) would still look alive.
TEST(PostgresStoreTest, TheHealthCheckFailsWhileTheDatabaseIsDown) {
    auto cluster = std::make_unique<test::PostgresCluster>(false);
    test::LoopbackServer server({}, {}, cluster->FreshDatabase());
    httplib::Client http(server.Url());
    auto up = http.Get(std::string(HttpContract::Health.Path));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->status, 200) << up->body;

    cluster.reset(); // the database server stops
    auto down = http.Get(std::string(HttpContract::Health.Path));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->status, 503) << down->body;
    EXPECT_EQ(nlohmann::json::parse(down->body)["error"]["message"], "the backend store is unavailable");
    EXPECT_EQ(http.Get(std::string(HttpContract::GetTitleData.Path))->status, 401)
        << "the ticket check alone does not see the database";
}

} // namespace
} // namespace wr::server
