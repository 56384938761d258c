#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wr {

// A durable key-value store of string and integer values: SQLite file "settings.db" in a data
// directory, table settings(key TEXT PRIMARY KEY, value), WAL with synchronous=FULL so that a value
// written is on disk before the call returns (it survives kill -9).
class SettingsStore {
public:
    // Opens (creating when needed) dir/settings.db. Returns null and logs an error when it cannot.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dir);
    // A store in a fresh temporary directory that is removed with the store (tests).
    static std::unique_ptr<SettingsStore> OpenTemporary();
    // The user's data directory: $XDG_DATA_HOME/wallride, else ~/.local/share/wallride.
    static std::filesystem::path DefaultDirectory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    const std::filesystem::path& Directory() const;

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

// The settings store of the running engine world (see World). Every call does nothing, or returns the
// default, when the world has no store.
class Settings {
public:
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static SettingsStore* Store();
};

} // namespace wr
