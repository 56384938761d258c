/*
 * Keeps the backend's data in PostgreSQL through a fixed pool of libpq connections. The
 * constructor opens them all and migrates the schema on the first. A call then borrows one through
 * withSession, which waits for an idle connection, reopens a dropped one and, when given a BEGIN
 * statement, wraps the work in a transaction. Inside, Session::Run sends SQL with text parameters
 * and throws StoreError on failure, which rolls the transaction back. Statistic writes move the
 * rank counts in the same transaction, and Leaderboard computes places from those counts, so the
 * two must be changed together.
 */
#include "server/PostgresStore.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <libpq-fe.h>

#include "server/RankCounts.h"

namespace wr::server {

namespace {

// The schema, one step per version. A database at version N gets the steps after N, each in its own
// transaction with the version it reaches; a step, once released, never changes.
const std::vector<std::string> Migrations = {
    R"sql(
CREATE TABLE players(
    id TEXT PRIMARY KEY,
    display_name TEXT,
    created_at BIGINT NOT NULL);
CREATE TABLE credentials(
    kind TEXT NOT NULL,
    hash TEXT NOT NULL,
    player_id TEXT NOT NULL REFERENCES players(id) DEFERRABLE INITIALLY DEFERRED,
    PRIMARY KEY(kind, hash));
CREATE TABLE sessions(
    ticket_hash TEXT PRIMARY KEY,
    player_id TEXT NOT NULL,
    expires_at BIGINT NOT NULL);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE used_codes(
    hash TEXT PRIMARY KEY,
    expires_at BIGINT NOT NULL);
CREATE INDEX used_codes_expiry ON used_codes(expires_at);
CREATE TABLE title_data(
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
CREATE TABLE user_data(
    player_id TEXT NOT NULL,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY(player_id, key));
CREATE TABLE statistics(
    player_id TEXT NOT NULL,
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    reached_at BIGINT NOT NULL,
    PRIMARY KEY(player_id, name));
CREATE INDEX statistics_board ON statistics(name, value DESC, reached_at, player_id);
CREATE TABLE events(
    id BIGSERIAL PRIMARY KEY,
    player_id TEXT NOT NULL,
    name TEXT NOT NULL,
    body TEXT NOT NULL,
    at BIGINT NOT NULL);
CREATE INDEX events_player ON events(player_id, id);
CREATE TABLE config(
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
)sql",
    // Write allowances shared by every server on the database.
    R"sql(
CREATE TABLE write_allowances(
    player_id TEXT PRIMARY KEY,
    tokens DOUBLE PRECISION NOT NULL,
    at DOUBLE PRECISION NOT NULL);
)sql",
    // The boards' rank counts (RankCounts.h), filled from the statistics there are.
    std::string(R"sql(
CREATE TABLE statistic_counts(
    name TEXT NOT NULL,
    level SMALLINT NOT NULL,
    bucket INTEGER NOT NULL,
    players BIGINT NOT NULL,
    PRIMARY KEY(name, level, bucket));
)sql") + RankCountsFromStatistics,
    // Each player's sessions, to end the oldest past the number a player keeps.
    R"sql(
CREATE INDEX sessions_player ON sessions(player_id, expires_at);
)sql",
};

// The advisory lock key that serialises migrations across processes ("wallride" in ASCII, as a number).
constexpr const char* MigrationLock = "SELECT pg_advisory_lock(8315161173963187556)";
// The lock belongs to the connection and not to a transaction, so it holds across the commits of
// the single steps and has to be given back before the connection joins the pool.
constexpr const char* MigrationUnlock = "SELECT pg_advisory_unlock(8315161173963187556)";

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// libpq ends its messages with a newline, cut here so that the text fits into a longer line. The
// message belongs to the last operation on the connection: read it before another statement runs
// there.
std::string errorOf(PGconn* connection) {
    std::string message = PQerrorMessage(connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// Runs one statement without parameters (schema and transaction control only).
void execute(PGconn* connection, const char* sql) {
    // PQexec takes several statements in one string, which the migration steps need and
    // PQexecParams does not allow. Both good statuses are accepted because taking the advisory
    // lock is a SELECT and returns a row.
    Result result(PQexec(connection, sql));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw StoreError(std::string("backend database: ") + errorOf(connection));
}

} // namespace

// A connection borrowed from the pool for one call of the store.
class PostgresStore::Session {
public:
    explicit Session(PGconn* connection) : connection(connection) {}

    // Runs a statement with its values as text parameters ($1, $2, ...); throws StoreError on failure.
    Result Run(const char* sql, std::initializer_list<std::string> values = {}) {
        return Run(sql, std::vector<std::string>(values));
    }
    // The pointers lead into the values, which must stay unchanged until the call returns. No
    // types are given, so the server infers each parameter's from its place in the SQL, hence the
    // casts in TakeWrite. No parameter can be NULL: a NULL is written into the SQL itself, as in
    // CreatePlayer.
    Result Run(const char* sql, const std::vector<std::string>& values) {
        std::vector<const char*> pointers;
        pointers.reserve(values.size());
        for (const std::string& value : values)
            pointers.push_back(value.c_str());
        Result result(PQexecParams(connection, sql, int(pointers.size()), nullptr, pointers.data(), nullptr,
                                   nullptr, 0));
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw StoreError(std::string("a database statement failed: ") + errorOf(connection));
        return result;
    }
    // The rows a write changed.
    static int Changed(const Result& result) { return std::atoi(PQcmdTuples(result.get())); }
    static std::string Text(const Result& result, int row, int column) {
        return std::string(PQgetvalue(result.get(), row, column),
                           size_t(PQgetlength(result.get(), row, column)));
    }
    // A NULL reads as an empty text, on which stoll throws. The callers use it on NOT NULL
    // columns, on COUNT and on sums wrapped in COALESCE; a new query has to keep to that.
    static int64_t Int(const Result& result, int row, int column) {
        return std::stoll(PQgetvalue(result.get(), row, column));
    }
    static bool IsNull(const Result& result, int row, int column) {
        return PQgetisnull(result.get(), row, column) != 0;
    }

    PGconn* Connection() const { return connection; }

private:
    PGconn* connection;
};

namespace {

// A number as a parameter, exact to the last bit.
std::string number(double value) {
    // 17 significant digits bring back the same double, where std::to_string would keep six
    // decimals and turn 0.0001234567 into 0.000123. The longest result, with sign and exponent,
    // has 24 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// No row gives nullopt, while a NULL in the first row gives an empty text.
std::optional<std::string> firstText(const Result& result) {
    if (PQntuples(result.get()) == 0)
        return std::nullopt;
    return PostgresStore::Session::Text(result, 0, 0);
}

} // namespace

// Parses without connecting and names four fields alone, so a password in the string, or another
// option not listed, stays out of the result. User app on host db gives user=app and host=db.
// Options that are not set have a null value, and a null keyword ends the array.
std::string PostgresStore::Describe(const std::string& connection) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
    if (!options) {
        PQfreemem(error);
        return "postgresql (an unreadable connection string)";
    }
    std::string text = "postgresql";
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        const std::string keyword = option->keyword;
        if (option->val && *option->val &&
            (keyword == "host" || keyword == "port" || keyword == "dbname" || keyword == "user"))
            text += " " + keyword + "=" + option->val;
    }
    PQconninfoFree(options);
    return text;
}

// One version per step, so 4 with the steps above. A new step goes at the end, since its place in
// the list is its version.
int PostgresStore::SchemaVersion() {
    return int(Migrations.size());
}

PostgresStore::PostgresStore(const std::string& connection, int connections) {
    try {
        // At least one connection is opened, even when 0 are asked for: with an empty pool a call
        // would wait forever.
        for (int i = 0; i < std::max(1, connections); ++i) {
            PGconn* opened = PQconnectdb(connection.c_str());
            if (!opened)
                throw StoreError("cannot connect to the backend database: out of memory");
            // Listed before its status is looked at: PQconnectdb returns an object for a failed
            // connection too, and the handler below must close it.
            all.push_back(opened);
            if (PQstatus(opened) != CONNECTION_OK)
                throw StoreError("cannot connect to the backend database: " + errorOf(opened));
            // Notices (such as "relation exists") are not errors: keep them off the server's output.
            PQsetNoticeProcessor(
                opened, [](void*, const char*) {}, nullptr);
        }
        migrate(all.front());
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the connections are closed
        // here, after a failed migration as well.
        for (PGconn* opened : all)
            PQfinish(opened);
        throw;
    }
    idle = all;
}

// Closes borrowed connections as well as idle ones, so no call may be running by now.
PostgresStore::~PostgresStore() {
    for (PGconn* connection : all)
        PQfinish(connection);
}

void PostgresStore::migrate(PGconn* connection) {
    // Two servers starting together take turns: the second waits here, then reads the version the
    // first one reached. The version table is created under the lock too, since two sessions
    // creating it at once can collide despite IF NOT EXISTS.
    execute(connection, MigrationLock);
    try {
        execute(connection, "CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
        Session session(connection);
        int version = 0;
        // On a new database MAX over no rows returns one row holding NULL, read as an empty text,
        // and the version stays 0. Later the table has a row for each step taken, and the highest
        // counts.
        if (auto text = firstText(session.Run("SELECT MAX(version) FROM schema_version"));
            text && !text->empty())
            version = std::stoi(*text);
        if (version > SchemaVersion())
            throw StoreError("the backend database is at schema version " + std::to_string(version) +
                             ", newer than this server's " + std::to_string(SchemaVersion()));
        // At version 2 this runs steps 3 and 4, at indexes 2 and 3. PostgreSQL rolls back schema
        // changes too, so a failed step leaves neither tables nor a version row behind, and the
        // next start resumes at that step.
        for (int next = version + 1; next <= SchemaVersion(); ++next) {
            execute(connection, "BEGIN");
            try {
                execute(connection, Migrations[size_t(next - 1)].c_str());
                session.Run("INSERT INTO schema_version(version) VALUES($1)", {std::to_string(next)});
                execute(connection, "COMMIT");
            } catch (...) {
                execute(connection, "ROLLBACK");
                throw;
            }
        }
    } catch (...) {
        // Sent without a check, so that a failing unlock cannot replace the exception already
        // under way.
        PQclear(PQexec(connection, MigrationUnlock));
        throw;
    }
    execute(connection, MigrationUnlock);
}

// Lends one connection to the body, with no limit on the wait. The body must not call another
// method of the store that borrows: with the other connections lent out it would wait for the one
// it holds. In a transaction, leaving the body by return commits; it takes an exception to roll
// back.
void PostgresStore::withSession(const std::function<void(Session&)>& body, const char* begin) {
    PGconn* connection = nullptr;
    {
        std::unique_lock lock(mutex);
        released.wait(lock, [this] { return !idle.empty(); });
        connection = idle.back();
        idle.pop_back();
    }
    // Set up before anything below can throw, so the connection comes back on each path. A broken
    // one returns as well, and the next borrower resets it.
    struct Return {
        PostgresStore& Store;
        PGconn* Connection;
        ~Return() {
            {
                std::lock_guard lock(Store.mutex);
                Store.idle.push_back(Connection);
            }
            Store.released.notify_one();
        }
    } giveBack{*this, connection};

    // A connection the server dropped (a restart, a fail-over) is opened again before use.
    if (PQstatus(connection) != CONNECTION_OK) {
        // PQstatus tells what libpq last saw and asks nothing of the server. A drop is therefore
        // often met first by a statement, whose call fails, and is mended here for the next
        // borrower; no statement is repeated.
        PQreset(connection);
        if (PQstatus(connection) != CONNECTION_OK)
            throw StoreError("lost the backend database: " + errorOf(connection));
    }
    Session session(connection);
    if (!begin) {
        body(session);
        return;
    }
    execute(connection, begin);
    try {
        body(session);
        execute(connection, "COMMIT");
    } catch (...) {
        // COMMIT stands inside the try because it can fail itself, as when a deferred reference
        // does not hold. The rollback's own result is dropped, so the first error is the one
        // reported, even on a lost connection.
        PQclear(PQexec(connection, "ROLLBACK"));
        throw;
    }
}

void PostgresStore::Check() {
    withSession([](Session& s) { s.Run("SELECT 1"); });
}

std::optional<std::string> PostgresStore::FindPlayer(const std::string& kind,
                                                     const std::string& credentialHash) {
    std::optional<std::string> player;
    withSession([&](Session& s) {
        player = firstText(
            s.Run("SELECT player_id FROM credentials WHERE kind = $1 AND hash = $2", {kind, credentialHash}));
    });
    return player;
}

bool PostgresStore::CreatePlayer(const std::string& playerId, const std::string& kind,
                                 const std::string& credentialHash, int64_t now) {
    bool created = false;
    withSession(
        [&](Session& s) {
            // Another instance may bind the credential at the same moment: its key decides who wins, and the
            // player row is written only by the winner (the reference to it is checked at commit).
            created =
                Session::Changed(s.Run("INSERT INTO credentials(kind, hash, player_id) VALUES($1, $2, $3) "
                                       "ON CONFLICT DO NOTHING",
                                       {kind, credentialHash, playerId})) == 1;
            // With the credential taken, nothing is written and the result is false. If the player
            // id is already in use this insert throws, and the credential row goes with the
            // rollback.
            if (created)
                s.Run("INSERT INTO players(id, display_name, created_at) VALUES($1, NULL, $2)",
                      {playerId, std::to_string(now)});
        },
        "BEGIN");
    return created;
}

void PostgresStore::SetDisplayName(const std::string& playerId, const std::string& displayName) {
    withSession([&](Session& s) {
        s.Run("UPDATE players SET display_name = $2 WHERE id = $1", {playerId, displayName});
    });
}

void PostgresStore::AddSession(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt,
                               size_t keepAtMost) {
    withSession(
        [&](Session& s) {
            s.Run("INSERT INTO sessions(ticket_hash, player_id, expires_at) VALUES($1, $2, $3)",
                  {ticketHash, playerId, std::to_string(expiresAt)});
            // keepAtMost counts the new session and must be at least 1, since one less becomes the
            // LIMIT. The new session is left out of both selections, so it stays even if it would
            // expire first. With keepAtMost 3 it is kept along with the two others that expire
            // last; equal times are decided by the hash.
            s.Run("DELETE FROM sessions WHERE player_id = $1 AND ticket_hash <> $2 AND ticket_hash NOT IN "
                  "(SELECT ticket_hash FROM sessions WHERE player_id = $1 AND ticket_hash <> $2 "
                  "ORDER BY expires_at DESC, ticket_hash LIMIT $3)",
                  {playerId, ticketHash, std::to_string(keepAtMost - 1)});
        },
        "BEGIN");
}

std::optional<std::string> PostgresStore::SessionPlayer(const std::string& ticketHash, int64_t now) {
    std::optional<std::string> player;
    withSession([&](Session& s) {
        // A session ends at the very second it expires: at now 1000, one with expires_at 1000 is
        // refused. PurgeExpired deletes with <=, the exact complement, so for the same now it
        // leaves the sessions accepted here.
        player = firstText(s.Run("SELECT player_id FROM sessions WHERE ticket_hash = $1 AND expires_at > $2",
                                 {ticketHash, std::to_string(now)}));
    });
    return player;
}

void PostgresStore::PurgeExpired(int64_t now) {
    withSession(
        [&](Session& s) {
            s.Run("DELETE FROM sessions WHERE expires_at <= $1", {std::to_string(now)});
            // Once its row is gone a code counts as fresh again in UseCodeOnce, so expires_at must
            // not come before the end of the code's own validity.
            s.Run("DELETE FROM used_codes WHERE expires_at <= $1", {std::to_string(now)});
        },
        "BEGIN");
}

bool PostgresStore::UseCodeOnce(const std::string& codeHash, int64_t expiresAt) {
    bool fresh = false;
    withSession([&](Session& s) {
        // The primary key decides between two servers given one code at once: the second insert
        // waits for the first to commit, conflicts and changes 0 rows. A row past its time still
        // counts as used until it is purged.
        fresh = Session::Changed(s.Run("INSERT INTO used_codes(hash, expires_at) VALUES($1, $2) "
                                       "ON CONFLICT DO NOTHING",
                                       {codeHash, std::to_string(expiresAt)})) == 1;
    });
    return fresh;
}

std::map<std::string, std::string> PostgresStore::TitleData() {
    std::map<std::string, std::string> data;
    withSession([&](Session& s) {
        const Result result = s.Run("SELECT key, value FROM title_data");
        for (int row = 0; row < PQntuples(result.get()); ++row)
            data[Session::Text(result, row, 0)] = Session::Text(result, row, 1);
    });
    return data;
}

void PostgresStore::SetTitleData(const std::string& key, const std::string& value) {
    withSession([&](Session& s) {
        s.Run("INSERT INTO title_data(key, value) VALUES($1, $2) "
              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
              {key, value});
    });
}

void PostgresStore::DeleteTitleData(const std::string& key) {
    withSession([&](Session& s) { s.Run("DELETE FROM title_data WHERE key = $1", {key}); });
}

std::map<std::string, std::string> PostgresStore::UserData(const std::string& playerId,
                                                           const std::vector<std::string>& keys) {
    std::map<std::string, std::string> data;
    withSession([&](Session& s) {
        auto collect = [&](const Result& result) {
            for (int row = 0; row < PQntuples(result.get()); ++row)
                data[Session::Text(result, row, 0)] = Session::Text(result, row, 1);
        };
        // An empty list asks for everything the player has, not for nothing. With keys, those not
        // found are missing from the result. Each key is a statement of its own outside a
        // transaction, so a write in between can show in the later ones.
        if (keys.empty()) {
            collect(s.Run("SELECT key, value FROM user_data WHERE player_id = $1", {playerId}));
            return;
        }
        for (const std::string& key : keys)
            collect(
                s.Run("SELECT key, value FROM user_data WHERE player_id = $1 AND key = $2", {playerId, key}));
    });
    return data;
}

bool PostgresStore::SetUserData(const std::string& playerId, const std::map<std::string, std::string>& data,
                                int64_t now, StoredBound bound) {
    bool within = false;
    withSession(
        [&](Session& s) {
            // The player's writers take turns, so that each sees what the others keep; what the player
            // would keep is checked before anything is written (a refused write leaves no dead rows).
            s.Run("SELECT 1 FROM players WHERE id = $1 FOR UPDATE", {playerId});
            // Becomes the picture after the write: the held sizes first, then the new ones over
            // them. With a at 10 bytes and b at 5 held, writing b with 8 and c with 2 gives the
            // bound 10, 8 and 2. octet_length counts bytes, as size() does.
            std::map<std::string, size_t> sizes;
            const Result held =
                s.Run("SELECT key, octet_length(value) FROM user_data WHERE player_id = $1", {playerId});
            for (int row = 0; row < PQntuples(held.get()); ++row)
                sizes[Session::Text(held, row, 0)] = size_t(Session::Int(held, row, 1));
            for (const auto& [key, value] : data)
                sizes[key] = value.size();
            within = bound.Holds(sizes);
            if (!within)
                return;
            for (const auto& [key, value] : data)
                s.Run("INSERT INTO user_data(player_id, key, value, updated_at) VALUES($1, $2, $3, $4) "
                      "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, "
                      "updated_at = excluded.updated_at",
                      {playerId, key, value, std::to_string(now)});
        },
        "BEGIN");
    return within;
}

void PostgresStore::UpdateStatistic(const std::string& playerId, const std::string& name, int32_t value,
                                    StatisticRule rule, int64_t now) {
    withSession(
        [&](Session& s) {
            // The player's row is locked first, then the counts in their order (RankDeltas): two writers
            // never wait for each other in a circle.
            std::optional<int32_t> old;
            // Ends with the player's row locked, either found or just inserted. If another
            // transaction inserts between the SELECT and the INSERT, the INSERT waits for it and
            // changes 0 rows; under READ COMMITTED the next SELECT has a newer snapshot and sees
            // that row.
            for (;;) {
                const Result row = s.Run("SELECT value FROM statistics WHERE player_id = $1 AND name = $2 "
                                         "FOR UPDATE",
                                         {playerId, name});
                if (PQntuples(row.get()) == 1) {
                    old = int32_t(Session::Int(row, 0, 0));
                    break;
                }
                if (Session::Changed(s.Run("INSERT INTO statistics(player_id, name, value, reached_at) "
                                           "VALUES($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                                           {playerId, name, std::to_string(value), std::to_string(now)})) ==
                    1)
                    break;
                // Another server wrote the player's first value meanwhile: update that one.
            }
            if (old) {
                // With 500 stored, 450 is dropped under Maximum and written under another rule;
                // 500 again is dropped either way. Returning here skips the counts as well, which
                // must move together with the value.
                if (rule == StatisticRule::Maximum ? value <= *old : value == *old)
                    return;
                // The time a value was reached orders equal values on the board: it moves only when the
                // value does.
                s.Run("UPDATE statistics SET value = $3, reached_at = $4 WHERE player_id = $1 AND name = $2",
                      {playerId, name, std::to_string(value), std::to_string(now)});
            }
            // Builds one upsert for the deltas, the name shared as $1. The first finds 1 value
            // held and becomes ($1, $2, $3, $4), the second finds 4 and becomes ($1, $5, $6, $7).
            // There must be at least one delta and no level and bucket twice: PostgreSQL refuses
            // to update a row twice in one upsert.
            std::string sql = "INSERT INTO statistic_counts(name, level, bucket, players) VALUES";
            std::vector<std::string> values{name};
            for (const RankDelta& delta : RankDeltas(old, value)) {
                const size_t at = values.size();
                sql += (at == 1 ? "($1, $" : ", ($1, $") + std::to_string(at + 1) + ", $" +
                       std::to_string(at + 2) + ", $" + std::to_string(at + 3) + ")";
                values.push_back(std::to_string(delta.Level));
                values.push_back(std::to_string(delta.Bucket));
                values.push_back(std::to_string(delta.Players));
            }
            // The Players of a delta is a change, not a total: an existing count moves by it.
            sql += " ON CONFLICT(name, level, bucket) DO UPDATE SET "
                   "players = statistic_counts.players + excluded.players";
            s.Run(sql.c_str(), values);
        },
        "BEGIN");
}

std::optional<int32_t> PostgresStore::Statistic(const std::string& playerId, const std::string& name) {
    std::optional<int32_t> value;
    withSession([&](Session& s) {
        if (auto text = firstText(
                s.Run("SELECT value FROM statistics WHERE player_id = $1 AND name = $2", {playerId, name})))
            value = int32_t(std::stol(*text));
    });
    return value;
}

std::vector<StoredRank> PostgresStore::Leaderboard(const std::string& statistic, const std::string& playerId,
                                                   int count) {
    // Filled best first with up to count rows around the player, or with the top of the board when
    // the player has no value there. Positions start at 0.
    std::vector<StoredRank> rows;
    if (count <= 0)
        return rows;
    // One snapshot, so that the player's place and the rows agree.
    withSession(
        [&](Session& s) {
            const Result own =
                s.Run("SELECT value, reached_at FROM statistics WHERE name = $1 AND player_id = $2",
                      {statistic, playerId});
            auto append = [&](const Result& board, int row, int64_t position) {
                StoredRank rank;
                rank.PlayerId = Session::Text(board, row, 0);
                if (!Session::IsNull(board, row, 1))
                    rank.DisplayName = Session::Text(board, row, 1);
                rank.Value = int32_t(Session::Int(board, row, 2));
                rank.Position = int32_t(position);
                rows.push_back(std::move(rank));
            };
            if (PQntuples(own.get()) == 0) {
                const Result board =
                    s.Run("SELECT s.player_id, p.display_name, s.value FROM statistics s "
                          "JOIN players p ON p.id = s.player_id WHERE s.name = $1 "
                          "ORDER BY s.value DESC, s.reached_at ASC, s.player_id ASC LIMIT $2",
                          {statistic, std::to_string(count)});
                for (int row = 0; row < PQntuples(board.get()); ++row)
                    append(board, row, row);
                return;
            }
            const std::string value = Session::Text(own, 0, 0), reached = Session::Text(own, 0, 1);
            // The board's size and the players ahead from the rank counts, and those on the player's value
            // who reached it first.
            std::vector<std::string> values{statistic, std::to_string(RankLevels - 1), value, reached,
                                            playerId};
            // Fills $6 to $13, a pair for each level in the order the query names them, 0 to 3, so
            // RanksAbove must give one range a level in that order. After is exclusive, Through
            // inclusive.
            for (const RankRange& range : RanksAbove(int32_t(std::stol(value)))) {
                values.push_back(std::to_string(range.After));
                values.push_back(std::to_string(range.Through));
            }
            constexpr const char* sum =
                "SELECT COALESCE(SUM(players), 0) FROM statistic_counts WHERE name = $1 ";
            static const std::string countsQuery =
                std::string("SELECT (") + sum + "AND level = $2), (" + sum +
                "AND level = 0 AND bucket > $6 AND bucket <= $7) + (" + sum +
                "AND level = 1 AND bucket > $8 AND bucket <= $9) + (" + sum +
                "AND level = 2 AND bucket > $10 AND bucket <= $11) + (" + sum +
                "AND level = 3 AND bucket > $12 AND bucket <= $13) + (SELECT COUNT(*) FROM statistics "
                "WHERE name = $1 AND value = $3 AND (reached_at < $4 OR (reached_at = $4 AND player_id < "
                "$5)))";
            static_assert(RankLevels == 4, "one sum a level");
            const Result counts = s.Run(countsQuery.c_str(), values);
            // The total is summed over the last level alone; adding levels up would count a player
            // several times. The position is the number of players ahead, so the leader has 0.
            const int64_t total = Session::Int(counts, 0, 0), position = Session::Int(counts, 0, 1);
            // Centres the window and keeps it on the board. Of 100 players with count 10, position
            // 50 gives 45, position 2 gives 0 and position 98 gives 90. On a board smaller than
            // count the inner result is negative, so the max with 0 has to be outermost.
            const int64_t offset =
                std::max<int64_t>(0, std::min<int64_t>(position - count / 2, total - count));
            // The window is read from the player's row outwards along the index, both ways, so that it
            // costs its own rows wherever the player stands (an OFFSET would walk every row above). The
            // redundant bound on the value lets the scan start at the player's value.
            const Result above =
                s.Run("SELECT s.player_id, p.display_name, s.value FROM statistics s "
                      "JOIN players p ON p.id = s.player_id WHERE s.name = $1 AND s.value >= $2 AND "
                      "(s.value > $2 OR (s.reached_at < $3 OR (s.reached_at = $3 AND s.player_id < $4))) "
                      "ORDER BY s.value ASC, s.reached_at DESC, s.player_id DESC LIMIT $5",
                      {statistic, value, reached, playerId, std::to_string(position - offset)});
            // The rows come nearest first, so they are appended backwards to keep the best on top.
            // At position 50 with offset 45 five rows are read: row 4 gets position 45, row 0 gets
            // 49.
            for (int row = PQntuples(above.get()) - 1; row >= 0; --row)
                append(above, row, position - 1 - row);
            // The >= takes in the player's own row, which comes first and gets the player's
            // position. The limit is what the rows above left of count: 10 - 5 = 5, for positions
            // 50 to 54. At position 98 it is 8 above and 2 from here.
            const Result below =
                s.Run("SELECT s.player_id, p.display_name, s.value FROM statistics s "
                      "JOIN players p ON p.id = s.player_id WHERE s.name = $1 AND s.value <= $2 AND "
                      "(s.value < $2 OR (s.reached_at > $3 OR (s.reached_at = $3 AND s.player_id >= $4))) "
                      "ORDER BY s.value DESC, s.reached_at ASC, s.player_id ASC LIMIT $5",
                      {statistic, value, reached, playerId, std::to_string(count - (position - offset))});
            for (int row = 0; row < PQntuples(below.get()); ++row)
                append(below, row, position + row);
        },
        "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    return rows;
}

bool PostgresStore::TakeWrite(const std::string& playerId, double now, double perSecond, double burst,
                              double cost) {
    bool taken = false;
    // One statement: the row's lock orders two servers taking from one player's allowance at once.
    withSession([&](Session& s) {
        // Adds what has accrued since the last write, up to burst, and takes the cost if that much
        // is there. At 2 a second with 0.5 left, a write of cost 1 passes 0.25 seconds later and
        // leaves 0; after 0.1 seconds there is 0.7, so the WHERE refuses it, the row stays
        // unchanged and nothing is returned. A first write starts from a full burst. GREATEST
        // keeps the time from going back when another server's clock is behind, so no stretch is
        // credited twice.
        const Result result = s.Run(
            "INSERT INTO write_allowances AS w(player_id, tokens, at) VALUES($1, $4::float8 - $5::float8, "
            "$2) "
            "ON CONFLICT(player_id) DO UPDATE SET "
            "tokens = LEAST($4::float8, w.tokens + GREATEST(0, $2::float8 - w.at) * $3::float8) - "
            "$5::float8, "
            "at = GREATEST(w.at, $2::float8) "
            "WHERE LEAST($4::float8, w.tokens + GREATEST(0, $2::float8 - w.at) * $3::float8) >= $5::float8 "
            "RETURNING 1",
            {playerId, number(now), number(perSecond), number(burst), number(cost)});
        taken = PQntuples(result.get()) == 1;
    });
    return taken;
}

bool PostgresStore::AddEvent(const std::string& playerId, const std::string& name,
                             const std::string& bodyJson, int64_t now, StoredBound bound) {
    bool within = false;
    withSession(
        [&](Session& s) {
            // The same lock SetUserData takes: between the count and the insert no other call can
            // add an event for this player and pass the bound as well.
            s.Run("SELECT 1 FROM players WHERE id = $1 FOR UPDATE", {playerId});
            const Result held = s.Run(
                "SELECT COUNT(*), COALESCE(SUM(octet_length(body)), 0) FROM events WHERE player_id = $1",
                {playerId});
            // The new event is counted in before the check: 9 events of 900 bytes and a body of 50
            // are judged as 10 and 950.
            within = bound.Holds(size_t(Session::Int(held, 0, 0)) + 1,
                                 size_t(Session::Int(held, 0, 1)) + bodyJson.size());
            if (within)
                s.Run("INSERT INTO events(player_id, name, body, at) VALUES($1, $2, $3, $4)",
                      {playerId, name, bodyJson, std::to_string(now)});
        },
        "BEGIN");
    return within;
}

size_t PostgresStore::StatisticCount(const std::string& playerId) {
    size_t count = 0;
    withSession([&](Session& s) {
        count = size_t(
            Session::Int(s.Run("SELECT COUNT(*) FROM statistics WHERE player_id = $1", {playerId}), 0, 0));
    });
    return count;
}

std::vector<std::pair<std::string, std::string>> PostgresStore::Events(const std::string& playerId) {
    std::vector<std::pair<std::string, std::string>> events;
    withSession([&](Session& s) {
        // Ids come from a sequence, and AddEvent draws them under the player's lock, so their
        // order is the order in which the player's events were stored.
        const Result result =
            s.Run("SELECT name, body FROM events WHERE player_id = $1 ORDER BY id", {playerId});
        for (int row = 0; row < PQntuples(result.get()); ++row)
            events.emplace_back(Session::Text(result, row, 0), Session::Text(result, row, 1));
    });
    return events;
}

std::optional<std::string> PostgresStore::Config(const std::string& key) {
    std::optional<std::string> value;
    // The column is NOT NULL, so an empty text is a stored empty value and nullopt a missing key.
    withSession(
        [&](Session& s) { value = firstText(s.Run("SELECT value FROM config WHERE key = $1", {key})); });
    return value;
}

void PostgresStore::SetConfig(const std::string& key, const std::string& value) {
    withSession([&](Session& s) {
        s.Run("INSERT INTO config(key, value) VALUES($1, $2) ON CONFLICT(key) DO UPDATE SET value = "
              "excluded.value",
              {key, value});
    });
}

} // namespace wr::server
