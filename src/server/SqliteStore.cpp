/*
 * Keeps the backend's players, sessions, used codes, title and user data, statistics, events and
 * config in one SQLite file, through a single connection. A public method that runs SQL first
 * locks `mutex`, fetches a cached prepared statement by its text, guards it with a Use, binds,
 * steps and copies the results out before the guard resets it. Work that needs several statements
 * to succeed or fail together runs as a body handed to inTransaction. Failures from SQLite surface
 * as StoreError. Cached statements belong to the connection, so they must be destroyed before it
 * is closed.
 */
#include "server/SqliteStore.h"

#include <algorithm>

#include <sqlite3.h>

#include "server/RankCounts.h"

namespace wr::server {

namespace {

// Runs at every open, so each statement has to be harmless on a file that already has the object.
// CREATE TABLE IF NOT EXISTS does not alter an existing table: a changed column needs its own
// migration step. The column order of statistics_board is the leaderboard's sort order, which lets
// Leaderboard walk the index in either direction instead of sorting.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS players(
    id TEXT PRIMARY KEY,
    display_name TEXT,
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS credentials(
    kind TEXT NOT NULL,
    hash TEXT NOT NULL,
    player_id TEXT NOT NULL REFERENCES players(id),
    PRIMARY KEY(kind, hash));
CREATE TABLE IF NOT EXISTS sessions(
    ticket_hash TEXT PRIMARY KEY,
    player_id TEXT NOT NULL,
    expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE INDEX IF NOT EXISTS sessions_player ON sessions(player_id, expires_at);
CREATE TABLE IF NOT EXISTS used_codes(
    hash TEXT PRIMARY KEY,
    expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS title_data(
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS user_data(
    player_id TEXT NOT NULL,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY(player_id, key));
CREATE TABLE IF NOT EXISTS statistics(
    player_id TEXT NOT NULL,
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    reached_at INTEGER NOT NULL,
    PRIMARY KEY(player_id, name));
CREATE INDEX IF NOT EXISTS statistics_board ON statistics(name, value DESC, reached_at, player_id);
CREATE TABLE IF NOT EXISTS events(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id TEXT NOT NULL,
    name TEXT NOT NULL,
    body TEXT NOT NULL,
    at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS events_player ON events(player_id, id);
CREATE TABLE IF NOT EXISTS config(
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS statistic_counts(
    name TEXT NOT NULL,
    level INTEGER NOT NULL,
    bucket INTEGER NOT NULL,
    players INTEGER NOT NULL,
    PRIMARY KEY(name, level, bucket)) WITHOUT ROWID;
)sql";

// PRAGMA user_version of a database whose rank counts are filled (see RankCounts.h); a file from before
// them is counted once when it is opened.
constexpr int CountedVersion = 1;

} // namespace

// A prepared statement, reset and cleared when a use of it ends (see Use).
class SqliteStore::Statement {
public:
    // The persistent flag tells SQLite that the statement will be kept for a long time. When
    // preparing fails SQLite leaves `stmt` null, so the throw leaks nothing although the
    // destructor does not run.
    Statement(sqlite3* db, const char* sql) : db(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the string may
    // go away before the statement is stepped.
    Statement& Bind(int index, const std::string& text) {
        check(sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        check(sqlite3_bind_int64(stmt, index, value));
        return *this;
    }
    // Steps once: true when a row is there to read.
    bool Step() {
        // Any result other than a row or the end, a lock still held after the busy timeout or a
        // violated constraint for example, becomes an exception.
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw StoreError(std::string("a database statement failed: ") + sqlite3_errmsg(db));
    }
    // For statements whose rows do not matter: steps to the end, since a write is complete only
    // once SQLite reports that it is done.
    void Run() {
        while (Step()) {
        }
    }
    // Asks for the text before the byte count, so that the count belongs to the UTF-8 form. The
    // copy is needed because SQLite's pointer dies with the next step or reset. NULL reads as an
    // empty string; use IsNull where the two differ.
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
    }
    bool IsNull(int column) const { return sqlite3_column_type(stmt, column) == SQLITE_NULL; }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
    // The count belongs to the connection's latest finished INSERT, UPDATE or DELETE, not to this
    // statement. Read it right after Run, while the store's mutex is still held.
    int Changes() const { return sqlite3_changes(db); }
    // A reset keeps the bound values, so they are cleared separately; otherwise a parameter left
    // unbound in the next use would silently take the old one. The result of sqlite3_reset can be
    // ignored because it only repeats the error of the last step.
    void Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK)
            throw StoreError(std::string("cannot bind a value: ") + sqlite3_errmsg(db));
    }
    // Borrowed from the store, which closes it after the statements are gone.
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

namespace {

// One use of a prepared statement: resets it however the use ends.
class Use {
public:
    template <class S>
    explicit Use(S& statement) : s(statement) {}
    // Runs during exceptions too. A statement left in the middle of its rows would keep its read
    // open and could not take new bindings.
    ~Use() { s.Reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    SqliteStore::Statement& s;
};

} // namespace

// SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, which leaves the store's
// mutex as the guard between threads. A constructor that throws never reaches the destructor, so
// both failure paths close the handle themselves.
SqliteStore::SqliteStore(const std::filesystem::path& path, bool durable) : file(path) {
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the reason is read from
        // it before it is closed. The handle is null only when there was no memory for it.
        const std::string error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw StoreError("cannot open the backend database " + file.string() + ": " + error);
    }
    try {
        // Set first, so that the statements below already wait up to 5 seconds for another
        // connection's lock instead of failing at once.
        sqlite3_busy_timeout(db, 5000);
        exec("PRAGMA journal_mode=WAL");
        // In WAL mode FULL syncs the log at each commit. NORMAL syncs less often: a power loss may
        // drop the latest commits but does not corrupt the file.
        exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        // SQLite applies this per connection and ignores it inside a transaction, so it has to
        // come before inTransaction.
        exec("PRAGMA foreign_keys=ON");
        exec(Schema);
        // The counts and the version number are committed together. If the process stops halfway,
        // the file keeps its old version and the next open counts again.
        inTransaction([&] {
            Statement& version = statement("PRAGMA user_version");
            Use use(version);
            // A new file has user_version 0, so it passes through here as well: the counts are
            // filled from an empty table and the file is marked as counted.
            if (version.Step() && version.Int(0) < CountedVersion) {
                exec("DELETE FROM statistic_counts");
                exec(RankCountsFromStatistics);
                exec(("PRAGMA user_version=" + std::to_string(CountedVersion)).c_str());
            }
        });
    } catch (const StoreError&) {
        // The version statement is already cached at this point, and sqlite3_close refuses to
        // close a connection that still has prepared statements.
        statements.clear();
        sqlite3_close(db);
        db = nullptr;
        throw;
    }
}

SqliteStore::~SqliteStore() {
    statements.clear();
    sqlite3_close(db);
}

// Runs SQL that may hold several statements, as Schema does, without caching it. The message is
// allocated by SQLite, so it is copied and then released with sqlite3_free before the throw.
void SqliteStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError("backend database " + file.string() + ": " + error);
    }
}

// Prepares the SQL at its first request and returns the same object afterwards, so two uses of one
// text must not overlap. The unique_ptr keeps a Statement at its address while the cache grows. If
// preparing throws, the empty entry stays and the next call tries again.
SqliteStore::Statement& SqliteStore::statement(const char* sql) {
    std::unique_ptr<Statement>& cached = statements[sql];
    if (!cached)
        cached = std::make_unique<Statement>(db, sql);
    return *cached;
}

// The caller holds the mutex, except in the constructor, where no other thread has the store yet.
// Calls must not nest, as SQLite rejects a BEGIN inside a transaction. A body that returns early
// still commits; only an exception rolls back, and a failed COMMIT counts as one.
void SqliteStore::inTransaction(const std::function<void()>& body, const char* begin) {
    exec(begin);
    try {
        body();
        exec("COMMIT");
    } catch (...) {
        // SQLite ends the transaction by itself after some errors, such as a full disk, and
        // ROLLBACK then fails. That second error is dropped so that the caller sees the first.
        try {
            exec("ROLLBACK");
        } catch (const StoreError&) {
        }
        throw;
    }
}

std::optional<std::string> SqliteStore::FindPlayer(const std::string& kind,
                                                   const std::string& credentialHash) {
    std::lock_guard lock(mutex);
    Statement& s = statement("SELECT player_id FROM credentials WHERE kind = ?1 AND hash = ?2");
    Use use(s);
    s.Bind(1, kind).Bind(2, credentialHash);
    // The returned string is built before `use` goes out of scope and resets the row it is read
    // from.
    if (s.Step())
        return s.Text(0);
    return std::nullopt;
}

// Returns false and writes nothing when the credential already belongs to a player. Otherwise the
// player and the credential are stored together, so neither exists without the other after a
// failure.
bool SqliteStore::CreatePlayer(const std::string& playerId, const std::string& kind,
                               const std::string& credentialHash, int64_t now) {
    std::lock_guard lock(mutex);
    bool created = false;
    inTransaction([&] {
        {
            Statement& bound = statement("SELECT 1 FROM credentials WHERE kind = ?1 AND hash = ?2");
            Use use(bound);
            bound.Bind(1, kind).Bind(2, credentialHash);
            // Leaves the transaction body, not the method: `created` stays false and an empty
            // transaction is committed.
            if (bound.Step())
                return;
        }
        {
            // The player goes in first because credentials.player_id refers to players and the
            // foreign key is checked as the credential is inserted.
            Statement& s =
                statement("INSERT INTO players(id, display_name, created_at) VALUES(?1, NULL, ?2)");
            Use use(s);
            s.Bind(1, playerId).Bind(2, now).Run();
        }
        Statement& s = statement("INSERT INTO credentials(kind, hash, player_id) VALUES(?1, ?2, ?3)");
        Use use(s);
        s.Bind(1, kind).Bind(2, credentialHash).Bind(3, playerId).Run();
        created = true;
    });
    return created;
}

// Reads a real table, so it fails when the file cannot be read. COUNT gives one row even when
// config is empty, so an empty table passes.
void SqliteStore::Check() {
    std::lock_guard lock(mutex);
    Statement& s = statement("SELECT COUNT(*) FROM config");
    Use use(s);
    if (!s.Step())
        throw StoreError("the backend database answers no rows");
}

// An unknown player matches no row, and the call then ends without an error.
void SqliteStore::SetDisplayName(const std::string& playerId, const std::string& displayName) {
    std::lock_guard lock(mutex);
    Statement& s = statement("UPDATE players SET display_name = ?2 WHERE id = ?1");
    Use use(s);
    s.Bind(1, playerId).Bind(2, displayName).Run();
}

// Stores the new session, then trims the player's others in the same transaction. A ticket hash
// that already exists violates the primary key and throws, leaving the old sessions as they were.
void SqliteStore::AddSession(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt,
                             size_t keepAtMost) {
    std::lock_guard lock(mutex);
    inTransaction([&] {
        {
            Statement& s =
                statement("INSERT INTO sessions(ticket_hash, player_id, expires_at) VALUES(?1, ?2, ?3)");
            Use use(s);
            s.Bind(1, ticketHash).Bind(2, playerId).Bind(3, expiresAt).Run();
        }
        // The new ticket is left out of the ranking, so it survives even if it expires before the
        // others. With keepAtMost 3 the LIMIT is 2: the new session stays with the two others that
        // expire last, equal expiries going to the later inserted. With 1 the LIMIT is 0 and all
        // the others go.
        Statement& s = statement("DELETE FROM sessions WHERE player_id = ?1 AND ticket_hash <> ?2 AND "
                                 "ticket_hash NOT IN (SELECT ticket_hash FROM sessions WHERE player_id = ?1 "
                                 "AND ticket_hash <> ?2 ORDER BY expires_at DESC, rowid DESC LIMIT ?3)");
        Use use(s);
        s.Bind(1, playerId).Bind(2, ticketHash).Bind(3, int64_t(keepAtMost) - 1).Run();
    });
}

// A session is valid while expires_at is greater than `now`, the exact opposite of the test in
// PurgeExpired. An expired ticket is therefore refused whether or not it has been purged.
std::optional<std::string> SqliteStore::SessionPlayer(const std::string& ticketHash, int64_t now) {
    std::lock_guard lock(mutex);
    Statement& s = statement("SELECT player_id FROM sessions WHERE ticket_hash = ?1 AND expires_at > ?2");
    Use use(s);
    s.Bind(1, ticketHash).Bind(2, now);
    if (s.Step())
        return s.Text(0);
    return std::nullopt;
}

void SqliteStore::PurgeExpired(int64_t now) {
    std::lock_guard lock(mutex);
    inTransaction([&] {
        for (const char* sql : {"DELETE FROM sessions WHERE expires_at <= ?1",
                                "DELETE FROM used_codes WHERE expires_at <= ?1"}) {
            Statement& s = statement(sql);
            Use use(s);
            s.Bind(1, now).Run();
        }
    });
}

// The primary key decides: the first insert of a hash changes one row, a repeat is ignored and
// changes none. The expiry is not looked at here, so a code counts as used until PurgeExpired
// removes it. `expiresAt` must therefore not lie before the moment the code itself stops being
// accepted.
bool SqliteStore::UseCodeOnce(const std::string& codeHash, int64_t expiresAt) {
    std::lock_guard lock(mutex);
    Statement& s = statement("INSERT OR IGNORE INTO used_codes(hash, expires_at) VALUES(?1, ?2)");
    Use use(s);
    s.Bind(1, codeHash).Bind(2, expiresAt).Run();
    return s.Changes() == 1;
}

std::map<std::string, std::string> SqliteStore::TitleData() {
    std::lock_guard lock(mutex);
    Statement& s = statement("SELECT key, value FROM title_data");
    Use use(s);
    std::map<std::string, std::string> result;
    while (s.Step())
        result[s.Text(0)] = s.Text(1);
    return result;
}

// Replaces the value in place when the key exists.
void SqliteStore::SetTitleData(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex);
    Statement& s = statement("INSERT INTO title_data(key, value) VALUES(?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    Use use(s);
    s.Bind(1, key).Bind(2, value).Run();
}

void SqliteStore::DeleteTitleData(const std::string& key) {
    std::lock_guard lock(mutex);
    Statement& s = statement("DELETE FROM title_data WHERE key = ?1");
    Use use(s);
    s.Bind(1, key).Run();
}

// An empty `keys` asks for everything the player has. Otherwise a key without a stored value is
// missing from the result rather than empty.
std::map<std::string, std::string> SqliteStore::UserData(const std::string& playerId,
                                                         const std::vector<std::string>& keys) {
    std::lock_guard lock(mutex);
    std::map<std::string, std::string> result;
    if (keys.empty()) {
        Statement& s = statement("SELECT key, value FROM user_data WHERE player_id = ?1");
        Use use(s);
        s.Bind(1, playerId);
        while (s.Step())
            result[s.Text(0)] = s.Text(1);
        return result;
    }
    Statement& s = statement("SELECT value FROM user_data WHERE player_id = ?1 AND key = ?2");
    for (const std::string& key : keys) {
        // Scoped to one pass, so the statement is reset before the next key is bound; SQLite
        // refuses to bind on a statement that is still at a row.
        Use use(s);
        s.Bind(1, playerId).Bind(2, key);
        if (s.Step())
            result[key] = s.Text(0);
    }
    return result;
}

// Writes all of `data` or none of it. Stored keys that `data` does not name are kept, and they
// count towards the bound.
bool SqliteStore::SetUserData(const std::string& playerId, const std::map<std::string, std::string>& data,
                              int64_t now, StoredBound bound) {
    std::lock_guard lock(mutex);
    bool within = false;
    inTransaction([&] {
        // What the player would keep, checked before anything is written.
        std::map<std::string, size_t> sizes;
        {
            // LENGTH of a text counts characters; the cast to BLOB makes it count bytes, as
            // value.size() does below. A stored "é" is one character but two bytes.
            Statement& s =
                statement("SELECT key, LENGTH(CAST(value AS BLOB)) FROM user_data WHERE player_id = ?1");
            Use use(s);
            s.Bind(1, playerId);
            while (s.Step())
                sizes[s.Text(0)] = size_t(s.Int(1));
        }
        // Overwrites the size of a replaced key instead of adding to it. With a = 10 and b = 20
        // bytes stored, a new 5-byte a gives a = 5 and b = 20, 25 bytes in all.
        for (const auto& [key, value] : data)
            sizes[key] = value.size();
        within = bound.Holds(sizes);
        if (!within)
            return;
        Statement& s =
            statement("INSERT INTO user_data(player_id, key, value, updated_at) VALUES(?1, ?2, ?3, ?4) "
                      "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, "
                      "updated_at = excluded.updated_at");
        for (const auto& [key, value] : data) {
            Use use(s);
            s.Bind(1, playerId).Bind(2, key).Bind(3, value).Bind(4, now).Run();
        }
    });
    return within;
}

// Reads the old value, decides whether the new one replaces it, then writes the value and its rank
// counts in one transaction. The counts are not rebuilt on a later open once the file is marked as
// counted, so any other code that changes statistics must adjust them too.
void SqliteStore::UpdateStatistic(const std::string& playerId, const std::string& name, int32_t value,
                                  StatisticRule rule, int64_t now) {
    std::lock_guard lock(mutex);
    inTransaction([&] {
        std::optional<int32_t> old;
        {
            Statement& s = statement("SELECT value FROM statistics WHERE player_id = ?1 AND name = ?2");
            Use use(s);
            s.Bind(1, playerId).Bind(2, name);
            if (s.Step())
                old = int32_t(s.Int(0));
        }
        // Under Maximum only a higher value is stored; under any other rule every different value
        // is, even a lower one. A player without a value passes in either case, so a first score
        // of 0 or below joins the board.
        if (old && (rule == StatisticRule::Maximum ? value <= *old : value == *old))
            return;
        // The time a value was reached orders equal values on the board: it moves only when the value does.
        {
            Statement& s = statement("INSERT INTO statistics(player_id, name, value, reached_at) "
                                     "VALUES(?1, ?2, ?3, ?4) ON CONFLICT(player_id, name) DO UPDATE SET "
                                     "value = excluded.value, reached_at = excluded.reached_at");
            Use use(s);
            s.Bind(1, playerId).Bind(2, name).Bind(3, int64_t(value)).Bind(4, now).Run();
        }
        // Adds the delta to the bucket's count, or creates the row. Moving from 300 to 600 takes
        // one player from bucket 300 and adds one to 600 at level 0, does the same for buckets 1
        // and 2 at level 1, and leaves levels 2 and 3 alone, where both values share bucket 0. A
        // count that falls to 0 keeps its row.
        Statement& count = statement("INSERT INTO statistic_counts(name, level, bucket, players) "
                                     "VALUES(?1, ?2, ?3, ?4) ON CONFLICT(name, level, bucket) DO UPDATE SET "
                                     "players = players + excluded.players");
        for (const RankDelta& delta : RankDeltas(old, value)) {
            Use use(count);
            count.Bind(1, name).Bind(2, int64_t(delta.Level)).Bind(3, int64_t(delta.Bucket));
            count.Bind(4, int64_t(delta.Players)).Run();
        }
    });
}

// No value is distinct from a stored 0.
std::optional<int32_t> SqliteStore::Statistic(const std::string& playerId, const std::string& name) {
    std::lock_guard lock(mutex);
    Statement& s = statement("SELECT value FROM statistics WHERE player_id = ?1 AND name = ?2");
    Use use(s);
    s.Bind(1, playerId).Bind(2, name);
    if (s.Step())
        return int32_t(s.Int(0));
    return std::nullopt;
}

// Gives up to `count` rows around the player, or the top of the board when the player has no value
// on it. Positions start at 0. The transaction is a plain BEGIN, which takes no write lock as long
// as it only reads.
std::vector<StoredRank> SqliteStore::Leaderboard(const std::string& statistic, const std::string& playerId,
                                                 int count) {
    std::lock_guard lock(mutex);
    std::vector<StoredRank> rows;
    if (count <= 0)
        return rows;
    auto append = [&](Statement& s, int64_t position) {
        StoredRank row;
        row.PlayerId = s.Text(0);
        if (!s.IsNull(1))
            row.DisplayName = s.Text(1);
        row.Value = int32_t(s.Int(2));
        row.Position = int32_t(position);
        rows.push_back(std::move(row));
    };
    // Read as one snapshot, so that the player's place and the rows agree.
    inTransaction(
        [&] {
            std::optional<std::pair<int64_t, int64_t>> own;
            {
                Statement& s =
                    statement("SELECT value, reached_at FROM statistics WHERE name = ?1 AND player_id = ?2");
                Use use(s);
                s.Bind(1, statistic).Bind(2, playerId);
                if (s.Step())
                    own.emplace(s.Int(0), s.Int(1));
            }
            // Here rows.size() is taken before the row is added, so the positions run 0, 1, 2 and
            // so on.
            if (!own) {
                Statement& s = statement("SELECT s.player_id, p.display_name, s.value FROM statistics s "
                                         "JOIN players p ON p.id = s.player_id WHERE s.name = ?1 "
                                         "ORDER BY s.value DESC, s.reached_at ASC, s.player_id ASC LIMIT ?2");
                Use use(s);
                s.Bind(1, statistic).Bind(2, int64_t(count));
                while (s.Step())
                    append(s, int64_t(rows.size()));
                return;
            }
            const auto [value, reached] = *own;
            int64_t total = 0, position = 0;
            {
                // Each level counts every player once, so the sum of any level is the board's
                // size. The top level has the fewest buckets to add up.
                Statement& s = statement("SELECT COALESCE(SUM(players), 0) FROM statistic_counts "
                                         "WHERE name = ?1 AND level = ?2");
                Use use(s);
                s.Bind(1, statistic).Bind(2, int64_t(RankLevels - 1));
                if (s.Step())
                    total = s.Int(0);
            }
            // For the value 300 the ranges are buckets 301 to 511 at level 0, 2 to 255 at level 1,
            // 1 to 255 at level 2 and everything above 0 at level 3. Together they cover each
            // value above 300 exactly once.
            for (const RankRange& range : RanksAbove(int32_t(value))) {
                Statement& s = statement("SELECT COALESCE(SUM(players), 0) FROM statistic_counts "
                                         "WHERE name = ?1 AND level = ?2 AND bucket > ?3 AND bucket <= ?4");
                Use use(s);
                s.Bind(1, statistic).Bind(2, int64_t(range.Level)).Bind(3, int64_t(range.After));
                s.Bind(4, int64_t(range.Through));
                if (s.Step())
                    position += s.Int(0);
            }
            {
                // Adds the players with the same value who stand ahead: those who reached it
                // earlier, then the smaller id at the same time. This must match the ORDER BY of
                // the row queries, or positions and rows would disagree.
                Statement& s = statement("SELECT COUNT(*) FROM statistics WHERE name = ?1 AND value = ?2 AND "
                                         "(reached_at < ?3 OR (reached_at = ?3 AND player_id < ?4))");
                Use use(s);
                s.Bind(1, statistic).Bind(2, value).Bind(3, reached).Bind(4, playerId);
                if (s.Step())
                    position += s.Int(0);
            }
            // Centres the window on the player, then pushes it back inside the board. With count
            // 10 and total 1000, position 50 starts at 45, position 2 at 0 and position 998 at
            // 990. A board shorter than `count` starts at 0.
            const int64_t offset =
                std::max<int64_t>(0, std::min<int64_t>(position - count / 2, total - count));
            // The window is read from the player's row outwards along the index, both ways, so that it costs
            // its own rows wherever the player stands (an OFFSET would step over every row above).
            {
                // The rows ahead of the player, nearest first, limited to the part of the window
                // above: position 50 with offset 45 reads 5 rows. The plain `s.value >= ?2` gives
                // the index a range to start from, and the rest of the condition settles ties.
                Statement& s = statement(
                    "SELECT s.player_id, p.display_name, s.value FROM statistics s "
                    "JOIN players p ON p.id = s.player_id WHERE s.name = ?1 AND s.value >= ?2 AND "
                    "(s.value > ?2 OR (s.reached_at < ?3 OR (s.reached_at = ?3 AND s.player_id < ?4))) "
                    "ORDER BY s.value ASC, s.reached_at DESC, s.player_id DESC LIMIT ?5");
                Use use(s);
                s.Bind(1, statistic).Bind(2, value).Bind(3, reached).Bind(4, playerId);
                s.Bind(5, position - offset);
                while (s.Step())
                    append(s, 0);
                // The rows came in nearest first with a placeholder position, so they can be
                // numbered only after they are turned round.
                std::reverse(rows.begin(), rows.end());
                for (size_t i = 0; i < rows.size(); ++i)
                    rows[i].Position = int32_t(offset + int64_t(i));
            }
            // The player's own row and those behind, thanks to `>=` on the id. It fills what the
            // first query left of the window: 10 - 5 = 5 rows, the player and four more.
            Statement& s = statement(
                "SELECT s.player_id, p.display_name, s.value FROM statistics s "
                "JOIN players p ON p.id = s.player_id WHERE s.name = ?1 AND s.value <= ?2 AND "
                "(s.value < ?2 OR (s.reached_at > ?3 OR (s.reached_at = ?3 AND s.player_id >= ?4))) "
                "ORDER BY s.value DESC, s.reached_at ASC, s.player_id ASC LIMIT ?5");
            Use use(s);
            s.Bind(1, statistic).Bind(2, value).Bind(3, reached).Bind(4, playerId);
            s.Bind(5, int64_t(count) - (position - offset));
            // `rows` already holds the position - offset rows above, so the first row read here,
            // the player's own, gets `position`, and the following ones count up from it.
            while (s.Step())
                append(s, position + int64_t(rows.size()) - (position - offset));
        },
        "BEGIN");
    return rows;
}

size_t SqliteStore::StatisticCount(const std::string& playerId) {
    std::lock_guard lock(mutex);
    Statement& s = statement("SELECT COUNT(*) FROM statistics WHERE player_id = ?1");
    Use use(s);
    s.Bind(1, playerId);
    return s.Step() ? size_t(s.Int(0)) : 0;
}

// Runs no SQL and does not take the store's mutex: the decision is left to `allowances`.
bool SqliteStore::TakeWrite(const std::string& playerId, double now, double perSecond, double burst,
                            double cost) {
    return allowances.Take(playerId, now, perSecond, burst, cost);
}

// Checks the player's totals as they would be with the new event and inserts it only when they
// fit; otherwise returns false with nothing written. Both happen in one transaction, so no other
// writer gets in between.
bool SqliteStore::AddEvent(const std::string& playerId, const std::string& name, const std::string& bodyJson,
                           int64_t now, StoredBound bound) {
    std::lock_guard lock(mutex);
    bool within = false;
    inTransaction([&] {
        {
            // SUM over no rows is NULL, which COALESCE turns into 0 for a player's first event.
            // With 9 events of 900 bytes stored and a body of 100, the bound is asked about 10
            // events and 1000 bytes.
            Statement& s = statement("SELECT COUNT(*), COALESCE(SUM(LENGTH(CAST(body AS BLOB))), 0) FROM "
                                     "events WHERE player_id = ?1");
            Use use(s);
            s.Bind(1, playerId);
            within = s.Step() && bound.Holds(size_t(s.Int(0)) + 1, size_t(s.Int(1)) + bodyJson.size());
        }
        if (!within)
            return;
        Statement& s = statement("INSERT INTO events(player_id, name, body, at) VALUES(?1, ?2, ?3, ?4)");
        Use use(s);
        s.Bind(1, playerId).Bind(2, name).Bind(3, bodyJson).Bind(4, now).Run();
    });
    return within;
}

// Ordered by id, which is the order of insertion, and not by the `at` time the caller supplied.
std::vector<std::pair<std::string, std::string>> SqliteStore::Events(const std::string& playerId) {
    std::lock_guard lock(mutex);
    Statement& s = statement("SELECT name, body FROM events WHERE player_id = ?1 ORDER BY id");
    Use use(s);
    s.Bind(1, playerId);
    std::vector<std::pair<std::string, std::string>> result;
    while (s.Step())
        result.emplace_back(s.Text(0), s.Text(1));
    return result;
}

std::optional<std::string> SqliteStore::Config(const std::string& key) {
    std::lock_guard lock(mutex);
    Statement& s = statement("SELECT value FROM config WHERE key = ?1");
    Use use(s);
    s.Bind(1, key);
    if (s.Step())
        return s.Text(0);
    return std::nullopt;
}

void SqliteStore::SetConfig(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex);
    Statement& s = statement("INSERT INTO config(key, value) VALUES(?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    Use use(s);
    s.Bind(1, key).Bind(2, value).Run();
}

} // namespace wr::server
