/*
 * Builds a benchmark database in two stages: the server's own store creates the schema and is
 * closed, then a second, direct connection runs one SQL script. The rows are generated inside the
 * database from a series of player numbers, so no row data passes through this program. Rank
 * counts are rebuilt from the finished statistics. A failure is thrown as std::runtime_error.
 */
#include "Seed.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include <libpq-fe.h>

#include "server/PostgresStore.h"
#include "server/RankCounts.h"
#include "server/SqliteStore.h"

namespace wr::bench {

namespace {

// Player i's score: a permutation of 0 to 1,000,002 (7919 is prime), so that neighbours on the board are
// not neighbours in the seeding order.
constexpr const char* ScoreOf = "(i * 7919) % 1000003";

} // namespace

void SeedSqlite(const std::filesystem::path& file, int players) {
    { server::SqliteStore schema(file, false); }
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string());
    // Closing the connection also rolls back a transaction that a failed statement left open.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, sqlite3_close);
    // A WITH clause serves one statement only, so this text is repeated before each INSERT. The
    // first row comes before the limit is tested: 3 players give 1, 2, 3, but 0 still gives one
    // row.
    const std::string rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                             std::to_string(players) + ") ";
    const std::string sql =
        "PRAGMA synchronous=OFF; BEGIN; " + rows +
        "INSERT INTO players(id, display_name, created_at) SELECT printf('seed%010d', i), 'Seed ' || i, 0 "
        "FROM n; " +
        rows +
        "INSERT INTO statistics(player_id, name, value, reached_at) SELECT printf('seed%010d', i), "
        "'Score', " +
        ScoreOf + ", i FROM n; " + rows +
        "INSERT INTO user_data(player_id, key, value, updated_at) SELECT printf('seed%010d', i), "
        "'PlayerData', "
        "printf('%.*c', 3000, 'p'), 0 FROM n; "
        "DELETE FROM statistic_counts; " +
        server::RankCountsFromStatistics + " COMMIT; ANALYZE;";
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases its buffer.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("cannot seed " + file.string() + ": " + message);
    }
}

void SeedPostgres(const std::string& connection, int players) {
    { server::PostgresStore schema(connection, 1); }
    std::unique_ptr<PGconn, decltype(&PQfinish)> db(PQconnectdb(connection.c_str()), PQfinish);
    if (PQstatus(db.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect to seed: ") + PQerrorMessage(db.get()));
    // The bigint start makes i 64-bit; as a 32-bit integer, i * 7919 would overflow from player
    // 271182 on.
    const std::string rows = " FROM generate_series(1::bigint, " + std::to_string(players) + ") AS i; ";
    const std::string sql =
        "SET synchronous_commit = off; BEGIN; "
        "INSERT INTO players(id, display_name, created_at) SELECT 'seed' || lpad(i::text, 10, '0'), "
        "'Seed ' || i, 0" +
        rows +
        "INSERT INTO statistics(player_id, name, value, reached_at) SELECT 'seed' || lpad(i::text, 10, '0'), "
        "'Score', " +
        ScoreOf + ", i" + rows +
        "INSERT INTO user_data(player_id, key, value, updated_at) SELECT 'seed' || lpad(i::text, 10, '0'), "
        "'PlayerData', repeat('p', 3000), 0" +
        rows + "DELETE FROM statistic_counts; " + server::RankCountsFromStatistics + " COMMIT; ANALYZE;";
    // PQexec stops at the first failing statement and returns the last result, so one status check
    // covers the whole script.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(db.get(), sql.c_str()), PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("cannot seed the database: ") + PQerrorMessage(db.get()));
}

} // namespace wr::bench
