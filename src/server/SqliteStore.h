#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "server/Store.h"
#include "server/WriteAllowances.h"

struct sqlite3;

namespace wr::server {

// The backend's state in one SQLite file, in WAL mode. Durable (synchronous=FULL, the default): a write
// is on disk when the call returns. Otherwise (synchronous=NORMAL) a write survives the process being
// killed but the last ones may be lost to a power cut, for many more writes a second. One connection, used by
// one caller at a time; every statement is prepared once and takes its values through bound parameters.
class SqliteStore final : public IBackendStore {
public:
    // Opens (creating when needed) the database file and its tables. Throws StoreError when it cannot.
    explicit SqliteStore(const std::filesystem::path& file, bool durable = true);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void Check() override;
    std::optional<std::string> FindPlayer(const std::string& kind,
                                          const std::string& credentialHash) override;
    bool CreatePlayer(const std::string& playerId, const std::string& kind, const std::string& credentialHash,
                      int64_t now) override;
    void SetDisplayName(const std::string& playerId, const std::string& displayName) override;
    void AddSession(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt,
                    size_t keepAtMost) override;
    std::optional<std::string> SessionPlayer(const std::string& ticketHash, int64_t now) override;
    void PurgeExpired(int64_t now) override;
    bool UseCodeOnce(const std::string& codeHash, int64_t expiresAt) override;
    std::map<std::string, std::string> TitleData() override;
    void SetTitleData(const std::string& key, const std::string& value) override;
    void DeleteTitleData(const std::string& key) override;
    std::map<std::string, std::string> UserData(const std::string& playerId,
                                                const std::vector<std::string>& keys) override;
    bool SetUserData(const std::string& playerId, const std::map<std::string, std::string>& data, int64_t now,
                     StoredBound bound) override;
    void UpdateStatistic(const std::string& playerId, const std::string& name, int32_t value,
                         StatisticRule rule, int64_t now) override;
    std::optional<int32_t> Statistic(const std::string& playerId, const std::string& name) override;
    size_t StatisticCount(const std::string& playerId) override;
    std::vector<StoredRank> Leaderboard(const std::string& statistic, const std::string& playerId,
                                        int count) override;
    bool TakeWrite(const std::string& playerId, double now, double perSecond, double burst,
                   double cost = 1) override;
    bool AddEvent(const std::string& playerId, const std::string& name, const std::string& bodyJson,
                  int64_t now, StoredBound bound) override;
    std::vector<std::pair<std::string, std::string>> Events(const std::string& playerId) override;
    std::optional<std::string> Config(const std::string& key) override;
    void SetConfig(const std::string& key, const std::string& value) override;

    // Where the database lives.
    const std::filesystem::path& File() const { return file; }

    // A prepared statement of the store (inside SqliteStore.cpp).
    class Statement;

private:
    Statement& statement(const char* sql);
    void exec(const char* sql);
    // Runs the body in one transaction: committed when it returns, rolled back when it throws.
    void inTransaction(const std::function<void()>& body, const char* begin = "BEGIN IMMEDIATE");

    std::filesystem::path file;
    sqlite3* db = nullptr;
    std::mutex mutex;
    std::map<const char*, std::unique_ptr<Statement>> statements;
    // Write allowances stay in memory: one server owns a SQLite file.
    WriteAllowances allowances;
};

} // namespace wr::server
