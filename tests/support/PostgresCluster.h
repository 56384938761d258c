#pragma once

#include <filesystem>
#include <string>

namespace wr::test {

// A throwaway PostgreSQL cluster for the tests of one process: initdb into a temporary folder, the server
// listening only on a socket in that folder, stopped and removed when the process ends. When the tests run
// as root the cluster runs as the "postgres" user (the server refuses root). Throws when it cannot start:
// a machine that ran scripts/setup has everything it needs.
class PostgresCluster {
public:
    // The process's cluster, started on first use.
    static PostgresCluster& Shared();

    // A cluster of its own. Durable: every commit is on disk before it returns, as on a real server
    // (load runs); otherwise fsync is off, for tests.
    explicit PostgresCluster(bool durable);

    // A connection string to a new, empty database of the cluster.
    std::string FreshDatabase();
    // The same as a postgresql:// URI, as wallride-backend's --database takes it.
    std::string FreshDatabaseUri();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

private:
    // Runs a PostgreSQL program as the cluster's owner; throws with the log when it fails.
    void run(const std::string& command);
    std::string connection(const std::string& database) const;

    std::filesystem::path folder;
    std::filesystem::path bin;
    bool asPostgresUser = false;
    bool started = false;
    int databases = 0;
};

} // namespace wr::test
