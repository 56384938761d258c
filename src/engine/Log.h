#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wr {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel Level;
    std::string Message;
};

// The engine log. Every entry is kept in memory (tests read it) and echoed to stderr and, when set, to a
// log file. Messages are the system's own texts; callers pass them exactly as they are meant to read.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Entries written since the last Clear(); the oldest are dropped past MaxEntries.
    static const std::vector<LogEntry>& Entries();
    static void Clear();
    // True when some entry of the given level (any level when omitted) contains the text.
    static bool Contains(std::string_view text);
    static bool Contains(LogLevel level, std::string_view text);
    static size_t Count(LogLevel level);

    // Echo to stderr as "[level] message": on by default, off when WALLRIDE_LOG_ECHO=0 is set.
    static void SetEcho(bool echo);
    // Appends every entry to this file as well; an empty path stops file output.
    static void SetFile(const std::string& path);

    static constexpr size_t MaxEntries = 10000;
};

const char* ToString(LogLevel level);

} // namespace wr
