#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "server/Store.h"

struct pg_conn;

namespace wr::server {

// The backend's state in a PostgreSQL database, shared by any number of server processes. The store
// creates and migrates its own tables when it connects: the migrations are numbered, and an advisory lock
// lets only one process at a time apply them, so instances may start together. A small pool of
// connections serves the calling threads; every statement takes its values as parameters.
class PostgresStore final : public IBackendStore {
public:
    // Connects to the database (a libpq connection string or postgresql:// URI) with `connections`
    // connections and brings its schema up to date. Throws StoreError when it cannot.
    explicit PostgresStore(const std::string& connection, int connections = 4);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    // The connection string without its password, for log lines.
    static std::string Describe(const std::string& connection);
    // The schema version this build migrates a database to.
    static int SchemaVersion();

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

    // One borrowed connection and the statements run on it (inside PostgresStore.cpp).
    class Session;

private:
    // Runs the body on a connection of the pool; with `transaction`, inside BEGIN ... COMMIT (rolled back
    // when the body throws).
    void withSession(const std::function<void(Session&)>& body, const char* begin = nullptr);
    void migrate(pg_conn* connection);

    std::mutex mutex;
    std::condition_variable released;
    std::vector<pg_conn*> idle;
    std::vector<pg_conn*> all;
};

} // namespace wr::server
