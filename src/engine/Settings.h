#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wr {

// A value read from the settings store: the stored text, nothing (the key is not stored), or a failure
// of the store (a value may be stored under the key but cannot be read).
struct StoredString {
    std::optional<std::string> Value;
    // What the store reported when the read failed; empty when it did not fail.
    std::string Error;
    bool Failed() const { return !Error.empty(); }
};

// A durable key-value store of string and integer values: SQLite file "settings.db" in a data
// directory, table settings(key TEXT PRIMARY KEY, value), WAL with synchronous=FULL so that a value
// written is on disk before the call returns (it survives kill -9).
//
// One process at a time uses a data directory: opening takes an exclusive lock on the directory and on
// "wallride.lock" in it (which names the holder's process), which the kernel releases when the process
// ends, however it ends; deleting or replacing the lock file does not open the directory to a second one.
// Opening also checks the database's integrity; a damaged database is moved aside whole under a timestamped
// name (logged), the rows that can still be read are carried into a fresh database, and the store goes on
// with them.
class SettingsStore {
public:
    enum class OpenStatus {
        Opened,
        // Another process holds the data directory's lock.
        Locked,
        // The directory or the database cannot be used (permissions, a full disk, an I/O error).
        Failed,
    };

    // Opens (creating when needed) dir/settings.db. Returns null and logs an error when it cannot; the
    // reason is left in `status` when given.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dir,
                                               OpenStatus* status = nullptr);
    // A store in a fresh temporary directory that is removed with the store (tests).
    static std::unique_ptr<SettingsStore> OpenTemporary();
    // The user's data directory: $XDG_DATA_HOME/wallride, else ~/.local/share/wallride.
    static std::filesystem::path DefaultDirectory();

    static constexpr const char* FileName = "settings.db";
    static constexpr const char* LockFileName = "wallride.lock";

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads tell an absent key from a failed read. The plain getters below give the default in both
    // cases; a failure is logged either way, and a key whose value could not be read is not overwritten
    // or deleted for as long as the store is open (such writes fail and are counted).
    StoredString ReadString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // Writes are logged when they fail and counted in WriteErrors().
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    // Writes that failed since the store was opened.
    size_t WriteErrors() const;
    // Writes that went through since the store was opened: a front end whose files must be copied to
    // lasting storage (the browser's) copies them when this grows.
    size_t Writes() const;
    const std::filesystem::path& Directory() const;

    // A small file of its own beside the database, for what must outlive a damaged database (the
    // account's sign-in id). `name` is a plain file name. Written whole into a temporary file that is
    // flushed and renamed into place, so that a reader finds the old text or the new one; readable and
    // writable by the user only (0600). False (logged) when it cannot be written; none when it is absent
    // or unreadable.
    bool WritePrivateFile(std::string_view name, std::string_view text);
    std::optional<std::string> ReadPrivateFile(std::string_view name) const;

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

// The settings store of the running engine world (see World). Every call does nothing, or returns the
// default (an absent value from ReadString), when the world has no store.
class Settings {
public:
    static StoredString ReadString(std::string_view key);
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static bool WritePrivateFile(std::string_view name, std::string_view text);
    static std::optional<std::string> ReadPrivateFile(std::string_view name);
    static SettingsStore* Store();
};

} // namespace wr
