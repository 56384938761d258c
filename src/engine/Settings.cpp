#include "engine/Settings.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/World.h"

namespace wr {

namespace {

// How long a write waits for another connection holding the database lock.
constexpr int BusyTimeoutMs = 2000;
// Reading a damaged table steps past rows that cannot be read one rowid at a time; this many failures
// in a row end the search when the table's last rowid cannot be read either.
constexpr int MaxFailedProbes = 1 << 16;
// Keys named in the log line about a salvage.
constexpr size_t MaxLoggedKeys = 20;

const char* const DatabaseSuffixes[] = {"", "-wal", "-shm"};

void finalize(sqlite3_stmt*& statement) {
    sqlite3_finalize(statement);
    statement = nullptr;
}

// The database is damaged (as opposed to unreachable, full or refused).
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

// Text of a value as an int when all of it is one, in the int range.
std::optional<int> parseInt(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Makes the renames and creations in a directory durable.
void syncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

// The exclusive lock of one process on a data directory: flock on the directory itself and on its lock
// file, held while any store of this process is open on the directory and released by the kernel when the
// process ends. The directory's lock holds however the lock file is treated (deleted, replaced); the lock
// file names the holder's process.
class DirectoryLock {
public:
    static std::shared_ptr<DirectoryLock> Acquire(const std::filesystem::path& dir,
                                                  SettingsStore::OpenStatus& status);
    ~DirectoryLock() {
        std::lock_guard lock(mutex());
        ::close(fd);
        if (dirFd >= 0)
            ::close(dirFd);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    DirectoryLock(int fd, int dirFd) : fd(fd), dirFd(dirFd) {}
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    // Locks this process holds, by the directory's canonical path.
    static std::map<std::filesystem::path, std::weak_ptr<DirectoryLock>>& held() {
        static std::map<std::filesystem::path, std::weak_ptr<DirectoryLock>> locks;
        return locks;
    }
    int fd;
    int dirFd; // -1 where the file system cannot lock a directory
};

std::shared_ptr<DirectoryLock> DirectoryLock::Acquire(const std::filesystem::path& dir,
                                                      SettingsStore::OpenStatus& status) {
    std::error_code ec;
    std::filesystem::path key = std::filesystem::canonical(dir, ec);
    if (ec)
        key = std::filesystem::absolute(dir, ec);
    std::lock_guard lock(mutex());
    auto& locks = held();
    if (auto it = locks.find(key); it != locks.end()) {
        if (auto existing = it->second.lock())
            return existing;
        locks.erase(it);
    }

    const std::filesystem::path file = dir / SettingsStore::LockFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Settings store cannot open the lock file " + file.string() + ": " + errnoText(errno));
        status = SettingsStore::OpenStatus::Failed;
        return nullptr;
    }
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int dirError = 0;
    if (dirFd >= 0 && flock(dirFd, LOCK_EX | LOCK_NB) != 0) {
        dirError = errno;
        if (dirError != EWOULDBLOCK) {
            Log::Warning("Settings store cannot lock the directory " + dir.string() + " (" +
                         errnoText(dirError) + "): only its lock file guards it");
            ::close(dirFd);
            dirFd = -1;
            dirError = 0;
        }
    }
    if (dirError != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = dirError != 0 ? dirError : errno;
        if (dirFd >= 0)
            ::close(dirFd);
        if (error == EWOULDBLOCK) {
            // The holder wrote its process id into the file.
            char text[32] = {};
            const ssize_t size = pread(fd, text, sizeof text - 1, 0);
            const auto pid = parseInt(std::string_view(text, size > 0 ? size_t(size) : 0));
            Log::Error("The data folder " + dir.string() + " is in use by another game" +
                       (pid ? " (process " + std::to_string(*pid) + ")" : std::string()) +
                       ": one game at a time per data folder");
            status = SettingsStore::OpenStatus::Locked;
        } else {
            Log::Error("Settings store cannot lock " + file.string() + ": " + errnoText(error));
            status = SettingsStore::OpenStatus::Failed;
        }
        ::close(fd);
        return nullptr;
    }
    const std::string pid = std::to_string(getpid());
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))
        Log::Warning("Settings store cannot write the process id into " + file.string());
    std::shared_ptr<DirectoryLock> acquired(new DirectoryLock(fd, dirFd));
    locks[key] = acquired;
    return acquired;
}

using Value = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;

struct Row {
    std::string Key;
    Value Stored;
};

// Every row of the table that can still be read, in rowid order. A full scan stops at the first damaged
// page; the search then steps past it one rowid at a time, so that the rows beyond are read as well.
std::vector<Row> readableRows(sqlite3* db) {
    std::vector<Row> rows;
    sqlite3_stmt* last = nullptr;
    sqlite3_stmt* from = nullptr;
    std::optional<sqlite3_int64> lastRowid;
    if (sqlite3_prepare_v2(db, "SELECT max(rowid) FROM settings NOT INDEXED", -1, &last, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(last) == SQLITE_ROW && sqlite3_column_type(last, 0) == SQLITE_INTEGER)
        lastRowid = sqlite3_column_int64(last, 0);
    finalize(last);
    if (sqlite3_prepare_v2(
            db, "SELECT rowid, key, value FROM settings NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid", -1,
            &from, nullptr) != SQLITE_OK)
        return rows;

    sqlite3_int64 next = std::numeric_limits<sqlite3_int64>::min();
    int failedProbes = 0;
    for (;;) {
        sqlite3_reset(from);
        sqlite3_bind_int64(from, 1, next);
        int rc = SQLITE_OK;
        bool atEnd = false;
        while ((rc = sqlite3_step(from)) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(from, 0);
            if (rowid >= next && sqlite3_column_type(from, 1) != SQLITE_NULL) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(from, 1));
                Value value(sqlite3_value_dup(sqlite3_column_value(from, 2)), &sqlite3_value_free);
                if (key && value)
                    rows.push_back(
                        {std::string(key, size_t(sqlite3_column_bytes(from, 1))), std::move(value)});
            }
            // A damaged page may read as rows out of order: the search only ever moves on.
            if (rowid < next)
                continue;
            failedProbes = 0;
            if (rowid == std::numeric_limits<sqlite3_int64>::max()) {
                atEnd = true;
                break;
            }
            next = rowid + 1;
        }
        if (rc == SQLITE_DONE || atEnd)
            break;
        // The row at `next` or the page holding it cannot be read: look from the rowid after it. Rowids
        // start at 1 unless a row was given another one.
        if (next < 1 && rows.empty())
            next = 1;
        else
            ++next;
        if (++failedProbes > MaxFailedProbes || (lastRowid && next > *lastRowid))
            break;
    }
    finalize(from);
    return rows;
}

// "20261223-191500": the time of a move, UTC.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

void removeDatabaseFiles(const std::filesystem::path& file) {
    std::error_code ec;
    for (const char* suffix : DatabaseSuffixes)
        std::filesystem::remove(file.string() + suffix, ec);
}

} // namespace

struct SettingsStore::Impl {
    std::filesystem::path Directory;
    bool Temporary = false;
    std::shared_ptr<DirectoryLock> Lock;
    sqlite3* Db = nullptr;
    sqlite3_stmt* Select = nullptr;
    sqlite3_stmt* Upsert = nullptr;
    sqlite3_stmt* Remove = nullptr;
    std::mutex Mutex;
    // Keys whose stored value could not be read: never overwritten while the store is open.
    std::set<std::string, std::less<>> Unreadable;
    size_t WriteErrors = 0;
    size_t Writes = 0;

    enum class Opened { Yes, Damaged, Failed };

    ~Impl() {
        Close();
        if (Temporary) {
            std::error_code ec;
            std::filesystem::remove_all(Directory, ec);
        }
    }

    std::filesystem::path File() const { return Directory / FileName; }
    std::string error() const { return Db ? sqlite3_errmsg(Db) : "out of memory"; }

    void Close() {
        finalize(Select);
        finalize(Upsert);
        finalize(Remove);
        if (Db)
            sqlite3_close(Db);
        Db = nullptr;
    }

    // Runs SQL that returns no rows that matter; on failure the result code, with the message in
    // `problem`.
    int Exec(const char* sql, std::string& problem) {
        char* message = nullptr;
        const int rc = sqlite3_exec(Db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK)
            problem = message ? message : error();
        sqlite3_free(message);
        return rc;
    }

    int Prepare(const char* sql, sqlite3_stmt*& statement, std::string& problem) {
        const int rc = sqlite3_prepare_v3(Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK)
            problem = error();
        return rc;
    }

    // The first line of the integrity check: "ok", or what is wrong.
    int CheckIntegrity(std::string& problem) {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(Db, "PRAGMA integrity_check", -1, &check, nullptr);
        int lines = 0;
        std::string first;
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(check);
            if (rc == SQLITE_ROW && lines++ == 0) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
                first = text ? text : "";
            }
        }
        finalize(check);
        if (rc != SQLITE_DONE) {
            problem = error();
            return rc;
        }
        if (lines == 1 && first == "ok")
            return SQLITE_OK;
        problem = first + (lines > 1 ? " (and " + std::to_string(lines - 1) + " more problems)" : "");
        return SQLITE_CORRUPT;
    }

    // Opens (creating when needed) the database file and checks it.
    Opened Open(std::string& problem) {
        const std::string path = File().string();
        int rc = sqlite3_open_v2(path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(Db, BusyTimeoutMs);
            sqlite3_extended_result_codes(Db, 1);
            // Setting the journal mode reads the header: a file that is not a database fails here.
            rc = Exec("PRAGMA journal_mode=WAL", problem);
        } else {
            problem = error();
        }
        if (rc == SQLITE_OK)
            rc = CheckIntegrity(problem);
        // WAL with a full sync on every commit: a write is on disk before the setter returns.
        if (rc == SQLITE_OK)
            rc = Exec("PRAGMA synchronous=FULL", problem);
        if (rc == SQLITE_OK)
            rc = Exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)", problem);
        if (rc == SQLITE_OK)
            rc = Prepare("SELECT value FROM settings WHERE key = ?1", Select, problem);
        if (rc == SQLITE_OK)
            rc = Prepare("INSERT INTO settings(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         Upsert, problem);
        if (rc == SQLITE_OK)
            rc = Prepare("DELETE FROM settings WHERE key = ?1", Remove, problem);
        if (rc == SQLITE_OK) {
            if (sqlite3_db_readonly(Db, "main") == 1)
                Log::Error("Settings store " + path + " is read-only: nothing can be saved in it");
            return Opened::Yes;
        }
        Close();
        return isDamage(rc) ? Opened::Damaged : Opened::Failed;
    }

    // The rows that can still be read from the damaged database, read from a copy of it so that the
    // damaged files stay exactly as they were.
    std::vector<Row> Salvage() {
        const std::filesystem::path copy = Directory / "settings.db.salvage";
        removeDatabaseFiles(copy);
        std::error_code ec;
        for (const char* suffix : {"", "-wal"}) {
            const std::filesystem::path from = File().string() + suffix;
            if (std::filesystem::exists(from, ec))
                std::filesystem::copy_file(from, copy.string() + suffix, ec);
            if (ec) {
                Log::Error("Settings store cannot copy " + from.string() + ": " + ec.message());
                removeDatabaseFiles(copy);
                return {};
            }
        }
        std::vector<Row> rows;
        sqlite3* source = nullptr;
        // With a writable schema SQLite reads a file shorter than its header says (a truncated one) up to
        // where it ends, instead of refusing all of it.
        if (sqlite3_open_v2(copy.c_str(), &source, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(source, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr) == SQLITE_OK)
            rows = readableRows(source);
        sqlite3_close(source);
        removeDatabaseFiles(copy);
        return rows;
    }

    // A fresh database at `path` holding the rows (the first of two rows with one key); false when it
    // cannot be written in full.
    bool WriteFresh(const std::filesystem::path& path, const std::vector<Row>& rows) {
        removeDatabaseFiles(path);
        sqlite3* fresh = nullptr;
        sqlite3_stmt* insert = nullptr;
        bool written = sqlite3_open_v2(path.c_str(), &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       nullptr) == SQLITE_OK &&
                       sqlite3_exec(fresh,
                                    "PRAGMA synchronous=FULL; BEGIN; "
                                    "CREATE TABLE settings(key TEXT PRIMARY KEY, value)",
                                    nullptr, nullptr, nullptr) == SQLITE_OK &&
                       sqlite3_prepare_v2(fresh, "INSERT OR IGNORE INTO settings(key, value) VALUES(?1, ?2)",
                                          -1, &insert, nullptr) == SQLITE_OK;
        for (size_t i = 0; written && i < rows.size(); ++i) {
            sqlite3_reset(insert);
            sqlite3_bind_text(insert, 1, rows[i].Key.data(), int(rows[i].Key.size()), SQLITE_STATIC);
            sqlite3_bind_value(insert, 2, rows[i].Stored.get());
            written = sqlite3_step(insert) == SQLITE_DONE;
            if (written && sqlite3_changes(fresh) == 0)
                Log::Warning("Settings store: the damaged database held \"" + rows[i].Key +
                             "\" more than once; the oldest row is kept");
        }
        finalize(insert);
        written = written && sqlite3_exec(fresh, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!written)
            Log::Error("Settings store cannot write the fresh database " + path.string() + ": " +
                       (fresh ? sqlite3_errmsg(fresh) : "out of memory"));
        sqlite3_close(fresh);
        if (!written)
            removeDatabaseFiles(path);
        return written;
    }

    // Moves the damaged database aside whole (with its -wal and -shm files) under a timestamped name and
    // puts a fresh one with every row that can still be read in its place.
    bool ReplaceDamaged() {
        const std::vector<Row> rows = Salvage();
        const std::filesystem::path fresh = Directory / "settings.db.new";
        if (!WriteFresh(fresh, rows))
            return false;

        std::error_code ec;
        std::filesystem::path aside = Directory / ("settings.db.damaged-" + timestamp());
        for (int n = 2; std::filesystem::exists(aside, ec); ++n)
            aside = Directory / ("settings.db.damaged-" + timestamp() + "-" + std::to_string(n));
        for (const char* suffix : DatabaseSuffixes) {
            const std::filesystem::path from = File().string() + suffix;
            if (!std::filesystem::exists(from, ec))
                continue;
            std::filesystem::rename(from, aside.string() + suffix, ec);
            if (ec) {
                Log::Error("Settings store cannot move " + from.string() + " aside: " + ec.message());
                removeDatabaseFiles(fresh);
                return false;
            }
        }
        std::filesystem::rename(fresh, File(), ec);
        if (ec) {
            Log::Error("Settings store cannot put the fresh database in place of " + File().string() + ": " +
                       ec.message());
            return false;
        }
        syncDirectory(Directory);

        std::string keys;
        for (size_t i = 0; i < rows.size() && i < MaxLoggedKeys; ++i)
            keys += (i ? ", " : ": ") + rows[i].Key;
        if (rows.size() > MaxLoggedKeys)
            keys += ", ...";
        Log::Error("Settings store: the damaged database is kept as " + aside.string() + "; " +
                   std::to_string(rows.size()) + " readable rows were carried into a fresh one" + keys);
        return true;
    }

    // Binds the key to the statement's first parameter; statements are reset before and after use.
    void BindKey(sqlite3_stmt* statement, std::string_view key) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        sqlite3_bind_text(statement, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    }

    // Steps the select statement for the key: SQLITE_ROW, SQLITE_DONE (absent) or an error, which is
    // logged and keeps the key from being overwritten. The caller resets the statement.
    int find(std::string_view key, std::string* problem = nullptr) {
        BindKey(Select, key);
        const int rc = sqlite3_step(Select);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            return rc;
        const std::string message = error();
        Log::Error("Settings store cannot read \"" + std::string(key) + "\": " + message);
        Unreadable.emplace(key);
        if (problem)
            *problem = message;
        return rc;
    }

    // Runs a write statement to completion; a failure is logged with the key and counted. `mustChange`:
    // the statement always changes one row when it succeeds (a trigger that ignores it changes none).
    void Write(sqlite3_stmt* statement, std::string_view key, bool mustChange) {
        std::string problem;
        if (Unreadable.contains(key))
            problem = "its stored value could not be read, and is kept";
        else if (sqlite3_step(statement) != SQLITE_DONE)
            problem = error();
        else if (mustChange && sqlite3_changes(Db) == 0)
            problem = "the database refused the change";
        sqlite3_reset(statement);
        if (problem.empty()) {
            ++Writes;
            return;
        }
        ++WriteErrors;
        Log::Error("Settings store cannot write \"" + std::string(key) + "\": " + problem);
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& dir, OpenStatus* status) {
    OpenStatus ignored = OpenStatus::Failed;
    OpenStatus& result = status ? *status : ignored;
    result = OpenStatus::Failed;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::Error("Settings store cannot create the directory " + dir.string() + ": " + ec.message());
        return nullptr;
    }

    auto impl = std::make_unique<Impl>();
    impl->Directory = dir;
    impl->Lock = DirectoryLock::Acquire(dir, result);
    if (!impl->Lock)
        return nullptr;
    const std::string file = impl->File().string();
    std::string problem;
    Impl::Opened opened = impl->Open(problem);
    if (opened == Impl::Opened::Damaged) {
        Log::Error("Settings store " + file + " is damaged: " + problem);
        if (!impl->ReplaceDamaged())
            return nullptr;
        opened = impl->Open(problem);
    }
    if (opened != Impl::Opened::Yes) {
        Log::Error("Settings store cannot open " + file + ": " + problem);
        return nullptr;
    }
    result = OpenStatus::Opened;
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::OpenTemporary() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string pattern = (base / "wallride-settings-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        Log::Error("Settings store cannot create a temporary directory in " + base.string() + ": " +
                   errnoText(errno));
        return nullptr;
    }
    auto store = Open(pattern);
    if (store)
        store->impl->Temporary = true;
    else
        std::filesystem::remove_all(pattern, ec);
    return store;
}

std::filesystem::path SettingsStore::DefaultDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome && std::filesystem::path(dataHome).is_absolute())
        return std::filesystem::path(dataHome) / "wallride";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir ? user->pw_dir : ".";
    }
    return std::filesystem::path(home) / ".local" / "share" / "wallride";
}

StoredString SettingsStore::ReadString(std::string_view key) const {
    std::lock_guard lock(impl->Mutex);
    StoredString read;
    if (impl->find(key, &read.Error) == SQLITE_ROW && sqlite3_column_type(impl->Select, 0) != SQLITE_NULL) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl->Select, 0));
        read.Value.emplace(text ? text : "", size_t(sqlite3_column_bytes(impl->Select, 0)));
    }
    sqlite3_reset(impl->Select);
    return read;
}

bool SettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(impl->Mutex);
    const bool found = impl->find(key) == SQLITE_ROW;
    sqlite3_reset(impl->Select);
    return found;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    StoredString read = ReadString(key);
    return read.Value ? std::move(*read.Value) : std::string(defaultValue);
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(impl->Mutex);
    int value = defaultValue;
    if (impl->find(key) == SQLITE_ROW) {
        switch (sqlite3_column_type(impl->Select, 0)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 stored = sqlite3_column_int64(impl->Select, 0);
            if (stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max())
                value = int(stored);
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl->Select, 0));
            if (auto parsed = parseInt({text, size_t(sqlite3_column_bytes(impl->Select, 0))}))
                value = *parsed;
            break;
        }
        default:
            break;
        }
    }
    sqlite3_reset(impl->Select);
    return value;
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl->Mutex);
    impl->BindKey(impl->Upsert, key);
    sqlite3_bind_text(impl->Upsert, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
    impl->Write(impl->Upsert, key, true);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(impl->Mutex);
    impl->BindKey(impl->Upsert, key);
    sqlite3_bind_int64(impl->Upsert, 2, value);
    impl->Write(impl->Upsert, key, true);
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(impl->Mutex);
    impl->BindKey(impl->Remove, key);
    impl->Write(impl->Remove, key, false);
}

size_t SettingsStore::Writes() const {
    std::lock_guard lock(impl->Mutex);
    return impl->Writes;
}

size_t SettingsStore::WriteErrors() const {
    std::lock_guard lock(impl->Mutex);
    return impl->WriteErrors;
}

const std::filesystem::path& SettingsStore::Directory() const {
    return impl->Directory;
}

namespace {

bool plainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

bool SettingsStore::WritePrivateFile(std::string_view name, std::string_view text) {
    if (!plainFileName(name))
        return false;
    const std::filesystem::path file = impl->Directory / std::string(name);
    const std::filesystem::path temporary = impl->Directory / (std::string(name) + ".new");
    auto failed = [&](const char* what) {
        Log::Error("Settings store cannot " + std::string(what) + " " + file.string() + ": " +
                   errnoText(errno));
        return false;
    };
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return failed("write");
    bool ok = fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        ok = wrote > 0;
        done += ok ? size_t(wrote) : 0;
    }
    ok = ok && fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return failed("write");
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(impl->Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    std::lock_guard lock(impl->Mutex);
    ++impl->Writes;
    return true;
}

std::optional<std::string> SettingsStore::ReadPrivateFile(std::string_view name) const {
    if (!plainFileName(name))
        return std::nullopt;
    const std::filesystem::path file = impl->Directory / std::string(name);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() > 65536) {
            ::close(fd);
            if (got < 0 || text.size() > 65536)
                return std::nullopt;
            return text;
        }
        text.append(buffer, size_t(got));
    }
}

SettingsStore* Settings::Store() {
    World* world = World::CurrentOrNull();
    return world ? world->Settings() : nullptr;
}

StoredString Settings::ReadString(std::string_view key) {
    SettingsStore* store = Store();
    return store ? store->ReadString(key) : StoredString{};
}

bool Settings::HasKey(std::string_view key) {
    SettingsStore* store = Store();
    return store && store->HasKey(key);
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    SettingsStore* store = Store();
    return store ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    SettingsStore* store = Store();
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    if (SettingsStore* store = Store())
        store->SetString(key, value);
}

void Settings::SetInt(std::string_view key, int value) {
    if (SettingsStore* store = Store())
        store->SetInt(key, value);
}

void Settings::DeleteKey(std::string_view key) {
    if (SettingsStore* store = Store())
        store->DeleteKey(key);
}

bool Settings::WritePrivateFile(std::string_view name, std::string_view text) {
    SettingsStore* store = Store();
    return store && store->WritePrivateFile(name, text);
}

std::optional<std::string> Settings::ReadPrivateFile(std::string_view name) {
    SettingsStore* store = Store();
    return store ? store->ReadPrivateFile(name) : std::nullopt;
}

} // namespace wr
