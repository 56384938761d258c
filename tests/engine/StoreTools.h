#pragma once

// Settings store files in tests: damage done the way a failing disk or a crash leaves it, another process
// holding a store, files found by name.
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace wr::test {

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the database file through a connection of its own; throws when it fails.
inline void ExecSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    char* message = nullptr;
    const bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    const std::string error = message ? message : db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_free(message);
    sqlite3_close(db);
    if (!ok)
        throw std::runtime_error(file.string() + ": " + error);
}

// The pages of a database file (closed, with nothing left in its WAL).
class DatabasePages {
public:
    // B-tree page kinds, as the first byte of a page's header gives them.
    static constexpr uint8_t IndexInterior = 0x02, TableInterior = 0x05, IndexLeaf = 0x0a, TableLeaf = 0x0d;

    explicit DatabasePages(std::filesystem::path file) : file(std::move(file)), bytes(ReadFile(this->file)) {
        if (bytes.size() < 100)
            throw std::runtime_error("not a database: " + this->file.string());
        PageSize = (uint8_t(bytes[16]) << 8 | uint8_t(bytes[17]));
        if (PageSize == 1)
            PageSize = 65536;
    }

    size_t PageSize = 0;
    size_t Count() const { return bytes.size() / PageSize; }
    // Page numbers start at 1; the first page's header follows the 100-byte file header.
    uint8_t Kind(size_t page) const { return uint8_t(bytes[(page - 1) * PageSize + (page == 1 ? 100 : 0)]); }
    bool Holds(size_t page, std::string_view text) const {
        return std::string_view(bytes).substr((page - 1) * PageSize, PageSize).find(text) !=
               std::string_view::npos;
    }
    // Pages of one kind, in file order; with `text`, only those that hold it.
    std::vector<size_t> OfKind(uint8_t kind, std::string_view text = {}) const {
        std::vector<size_t> pages;
        for (size_t page = 1; page <= Count(); ++page)
            if (Kind(page) == kind && (text.empty() || Holds(page, text)))
                pages.push_back(page);
        return pages;
    }

    // Flips the lowest bit of the first byte of `text` on the page.
    void FlipByte(size_t page, std::string_view text) {
        const size_t at = bytes.find(text, (page - 1) * PageSize);
        if (at == std::string::npos || at >= page * PageSize)
            throw std::runtime_error("the page does not hold the text");
        bytes[at] = char(bytes[at] ^ 1);
        WriteFile(file, bytes);
    }
    void Zero(size_t page) {
        std::fill_n(bytes.begin() + std::ptrdiff_t((page - 1) * PageSize), PageSize, '\0');
        WriteFile(file, bytes);
    }
    // Cuts the file in the middle of the page: it and every page after it are gone or cut short.
    void TruncateInside(size_t page) {
        bytes.resize((page - 1) * PageSize + PageSize / 2);
        WriteFile(file, bytes);
    }
    const std::string& Bytes() const { return bytes; }

private:
    std::filesystem::path file;
    std::string bytes;
};

// Zeroes the page image of the last WAL frame that holds `text` (its frame header stays): a reader that
// already trusts the frame reads a damaged page.
inline void ZeroWalFrameHolding(const std::filesystem::path& wal, std::string_view text) {
    std::string bytes = ReadFile(wal);
    if (bytes.size() < 32)
        throw std::runtime_error("no WAL: " + wal.string());
    const size_t pageSize = uint32_t(uint8_t(bytes[8])) << 24 | uint32_t(uint8_t(bytes[9])) << 16 |
                            uint32_t(uint8_t(bytes[10])) << 8 | uint8_t(bytes[11]);
    size_t found = std::string::npos;
    for (size_t frame = 32; frame + 24 + pageSize <= bytes.size(); frame += 24 + pageSize)
        if (std::string_view(bytes).substr(frame + 24, pageSize).find(text) != std::string_view::npos)
            found = frame + 24;
    if (found == std::string::npos)
        throw std::runtime_error("no WAL frame holds the text");
    std::fill_n(bytes.begin() + std::ptrdiff_t(found), pageSize, '\0');
    WriteFile(wal, bytes);
}

// The one file in the folder whose name starts with `prefix`, or an empty path.
inline std::filesystem::path OnlyFileStartingWith(const std::filesystem::path& dir, std::string_view prefix) {
    std::filesystem::path found;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix)) {
            found = entry.path();
            ++count;
        }
    return count == 1 ? found : std::filesystem::path();
}

// Another process that has opened the store in a folder and holds it until it is killed (at the latest
// when this object goes).
class StoreHolder {
public:
    explicit StoreHolder(const std::filesystem::path& dir) {
        int ready[2];
        if (pipe(ready) != 0)
            throw std::runtime_error("no pipe");
        pid = fork();
        if (pid < 0)
            throw std::runtime_error("no fork");
        if (pid == 0) {
            close(ready[0]);
            Log::SetEcho(false);
            auto store = SettingsStore::Open(dir);
            if (!store || write(ready[1], "o", 1) != 1)
                _exit(3);
            for (;;)
                pause();
        }
        close(ready[1]);
        char answer = 0;
        opened = read(ready[0], &answer, 1) == 1;
        close(ready[0]);
    }
    ~StoreHolder() { Kill(); }
    StoreHolder(const StoreHolder&) = delete;
    StoreHolder& operator=(const StoreHolder&) = delete;

    // The process opened the store and holds it.
    bool Opened() const { return opened; }
    pid_t Pid() const { return pid; }
    void Kill() {
        if (pid <= 0)
            return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    bool opened = false;
};

} // namespace wr::test
