#include "engine/Settings.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <system_error>

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/World.h"

namespace wr {

namespace {

// How long a write waits for another connection (another process) holding the database lock.
constexpr int BusyTimeoutMs = 2000;

void finalize(sqlite3_stmt*& statement) {
    sqlite3_finalize(statement);
    statement = nullptr;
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

} // namespace

struct SettingsStore::Impl {
    std::filesystem::path directory;
    bool temporary = false;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::mutex mutex;

    ~Impl() {
        finalize(select);
        finalize(upsert);
        finalize(remove);
        if (db)
            sqlite3_close(db);
        if (temporary) {
            std::error_code ec;
            std::filesystem::remove_all(directory, ec);
        }
    }

    std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        Log::Error("Settings store " + (directory / "settings.db").string() + ": " +
                   (message ? message : error()));
        sqlite3_free(message);
        return false;
    }

    bool prepare(const char* sql, sqlite3_stmt*& statement) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK)
            return true;
        Log::Error("Settings store " + (directory / "settings.db").string() + ": " + error());
        return false;
    }

    // Binds the key to the statement's first parameter; statements are reset before and after use.
    void bindKey(sqlite3_stmt* statement, std::string_view key) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        sqlite3_bind_text(statement, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    }

    // Runs a write statement to completion; a failure is logged with the key.
    void step(sqlite3_stmt* statement, std::string_view key) {
        if (sqlite3_step(statement) != SQLITE_DONE)
            Log::Error("Settings store cannot write \"" + std::string(key) + "\": " + error());
        sqlite3_reset(statement);
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::Error("Settings store cannot create the directory " + dir.string() + ": " + ec.message());
        return nullptr;
    }

    auto impl = std::make_unique<Impl>();
    impl->directory = dir;
    const std::string file = (dir / "settings.db").string();
    if (sqlite3_open_v2(file.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Log::Error("Settings store cannot open " + file + ": " + impl->error());
        return nullptr;
    }
    sqlite3_busy_timeout(impl->db, BusyTimeoutMs);
    sqlite3_extended_result_codes(impl->db, 1);

    // WAL with a full sync on every commit: a write is on disk before the setter returns.
    if (!impl->exec("PRAGMA journal_mode=WAL") || !impl->exec("PRAGMA synchronous=FULL") ||
        !impl->exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)"))
        return nullptr;
    if (!impl->prepare("SELECT value FROM settings WHERE key = ?1", impl->select) ||
        !impl->prepare("INSERT INTO settings(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       impl->upsert) ||
        !impl->prepare("DELETE FROM settings WHERE key = ?1", impl->remove))
        return nullptr;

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
                   std::generic_category().message(errno));
        return nullptr;
    }
    auto store = Open(pattern);
    if (store)
        store->impl->temporary = true;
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

bool SettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(impl->mutex);
    impl->bindKey(impl->select, key);
    const bool found = sqlite3_step(impl->select) == SQLITE_ROW;
    sqlite3_reset(impl->select);
    return found;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(impl->mutex);
    impl->bindKey(impl->select, key);
    std::string value(defaultValue);
    if (sqlite3_step(impl->select) == SQLITE_ROW && sqlite3_column_type(impl->select, 0) != SQLITE_NULL) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl->select, 0));
        value.assign(text ? text : "", size_t(sqlite3_column_bytes(impl->select, 0)));
    }
    sqlite3_reset(impl->select);
    return value;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(impl->mutex);
    impl->bindKey(impl->select, key);
    int value = defaultValue;
    if (sqlite3_step(impl->select) == SQLITE_ROW) {
        switch (sqlite3_column_type(impl->select, 0)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 stored = sqlite3_column_int64(impl->select, 0);
            if (stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max())
                value = int(stored);
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl->select, 0));
            if (auto parsed = parseInt({text, size_t(sqlite3_column_bytes(impl->select, 0))}))
                value = *parsed;
            break;
        }
        default:
            break;
        }
    }
    sqlite3_reset(impl->select);
    return value;
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl->mutex);
    impl->bindKey(impl->upsert, key);
    sqlite3_bind_text(impl->upsert, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
    impl->step(impl->upsert, key);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(impl->mutex);
    impl->bindKey(impl->upsert, key);
    sqlite3_bind_int64(impl->upsert, 2, value);
    impl->step(impl->upsert, key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(impl->mutex);
    impl->bindKey(impl->remove, key);
    impl->step(impl->remove, key);
}

const std::filesystem::path& SettingsStore::Directory() const {
    return impl->directory;
}

SettingsStore* Settings::Store() {
    World* world = World::CurrentOrNull();
    return world ? world->Settings() : nullptr;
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

} // namespace wr
