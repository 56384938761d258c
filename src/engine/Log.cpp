/*
 * Collects the engine's messages in one process-wide state and mirrors them to stderr and, when
 * set, to a file. The level helpers funnel into Write, which trims, stores and prints under one
 * lock, so entries from several threads come out whole and in the same order in the list and both
 * outputs. SetEcho and SetFile affect later entries only.
 */
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace wr {

namespace {

// Only the exact text "0" turns the echo off; an unset variable, or a value such as "false",
// leaves it on.
bool echoFromEnvironment() {
    const char* value = std::getenv("WALLRIDE_LOG_ECHO");
    return !(value && std::strcmp(value, "0") == 0);
}

// The log's state. Writes may come from any thread (service callbacks log before they reach the main
// thread), so every access goes through the mutex.
struct LogState {
    std::mutex Mutex;
    std::vector<LogEntry> Entries;
    bool Echo = echoFromEnvironment();
    std::ofstream File;
};

// Built on first use, so code that logs during static initialization finds a ready state; the
// environment is read at that moment and not again.
LogState& state() {
    static LogState s;
    return s;
}

} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "unknown";
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.Mutex);
    // Makes room before the push, so the list stays within MaxEntries: with 10000 entries stored,
    // 10000 - 10000 + 1 = 1 oldest entry goes.
    if (s.Entries.size() >= MaxEntries)
        s.Entries.erase(s.Entries.begin(), s.Entries.begin() + (s.Entries.size() - MaxEntries + 1));
    s.Entries.push_back({level, std::string(message)});

    if (s.Echo) {
        // A string_view need not end in a null character, so the length is passed as the
        // precision.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()),
                     message.data());
        std::fflush(stderr);
    }
    if (s.File.is_open()) {
        s.File << '[' << ToString(level) << "] " << message << '\n';
        s.File.flush();
    }
}

const std::vector<LogEntry>& Log::Entries() {
    return state().Entries;
}

void Log::Clear() {
    LogState& s = state();
    std::lock_guard lock(s.Mutex);
    s.Entries.clear();
}

// An empty text is found in every message, so the result is then true as soon as one entry exists.
bool Log::Contains(std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.Mutex);
    for (const LogEntry& entry : s.Entries)
        if (entry.Message.find(text) != std::string::npos)
            return true;
    return false;
}

bool Log::Contains(LogLevel level, std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.Mutex);
    for (const LogEntry& entry : s.Entries)
        if (entry.Level == level && entry.Message.find(text) != std::string::npos)
            return true;
    return false;
}

size_t Log::Count(LogLevel level) {
    LogState& s = state();
    std::lock_guard lock(s.Mutex);
    size_t count = 0;
    for (const LogEntry& entry : s.Entries)
        if (entry.Level == level)
            ++count;
    return count;
}

void Log::SetEcho(bool echo) {
    LogState& s = state();
    std::lock_guard lock(s.Mutex);
    s.Echo = echo;
}

void Log::SetFile(const std::string& path) {
    LogState& s = state();
    std::unique_lock lock(s.Mutex);
    // An open stream refuses a second open, so the old file is closed first.
    if (s.File.is_open())
        s.File.close();
    if (path.empty())
        return;
    s.File.open(path, std::ios::out | std::ios::app);
    if (s.File.is_open())
        return;
    // Error comes back through Write, which takes the same non-recursive mutex; keeping the lock
    // here would deadlock. No file is open now, so the message reaches only the list and the echo.
    lock.unlock();
    Error("Cannot open the log file " + path);
}

} // namespace wr
