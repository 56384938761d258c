/*
 * Creates a private PostgreSQL server by running initdb and pg_ctl through the shell, then creates
 * databases on it through libpq. The constructor finds the programs, makes the folder, initialises
 * the data directory and starts the server, in that order; the destructor stops the server and
 * deletes the folder. Both send their commands through run, which switches user when the process
 * is root. Database names come from one counter per cluster, so a name is not used twice in it.
 */
#include "support/PostgresCluster.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <libpq-fe.h>

namespace wr::test {

namespace {

// The newest PostgreSQL server programs Debian installed (/usr/lib/postgresql/<version>/bin).
std::filesystem::path serverPrograms() {
    std::filesystem::path best;
    int bestVersion = -1;
    // With an error code, a missing folder gives an empty loop instead of an exception, and the
    // throw below reports it with advice.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = entry.path().filename().string();
        // Versions compare as numbers, so 16 beats 9, which text order would get wrong.
        const int version = std::atoi(name.c_str());
        if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            bestVersion = version;
            best = entry.path() / "bin";
        }
    }
    if (best.empty())
        throw std::runtime_error("no PostgreSQL server under /usr/lib/postgresql: run scripts/setup");
    return best;
}

} // namespace

PostgresCluster& PostgresCluster::Shared() {
    // Built by the first call and destroyed at normal process exit. If the constructor throws, the
    // next call tries again.
    static PostgresCluster cluster(false);
    return cluster;
}

PostgresCluster::PostgresCluster(bool durable) : bin(serverPrograms()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "wallride-pg-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a folder for the test cluster");
    folder = pattern;
    if (geteuid() == 0) {
        const passwd* owner = getpwnam("postgres");
        if (!owner)
            throw std::runtime_error("no postgres user to run the test cluster as root: run scripts/setup");
        // mkdtemp gives access to the creating user alone, so the folder must change hands before
        // initdb runs as postgres and writes into it.
        if (chown(folder.c_str(), owner->pw_uid, owner->pw_gid) != 0)
            throw std::runtime_error("cannot hand the test cluster's folder to postgres");
        asPostgresUser = true;
    }
    const std::string data = (folder / "data").string();
    run("'" + (bin / "initdb").string() + "' -D '" + data +
        "' -U postgres -A trust -E UTF8 --no-sync --no-instructions > '" + (folder / "initdb.log").string() +
        "' 2>&1");
    // No TCP listener: the socket in the folder is the only way in. No fsync unless durable: the data is
    // thrown away.
    run("'" + (bin / "pg_ctl").string() + "' -D '" + data + "' -w -t 60 -l '" +
        (folder / "server.log").string() + "' -o \"-k '" + folder.string() + "' -c listen_addresses='' " +
        (durable ? "" : "-c fsync=off ") + "-c max_connections=200\" start > /dev/null");
    // pg_ctl -w has waited until the server accepts connections, so callers can connect at once.
    started = true;
}

PostgresCluster::~PostgresCluster() {
    if (started) {
        // run throws on failure, and an exception leaving a destructor would end the process. An
        // immediate stop skips the shutdown checkpoint, which deleted data does not need.
        try {
            run("'" + (bin / "pg_ctl").string() + "' -D '" + (folder / "data").string() +
                "' -w -m immediate stop > /dev/null");
        } catch (const std::exception&) {
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void PostgresCluster::run(const std::string& command) {
    const std::string full = asPostgresUser ? "runuser -u postgres -- sh -c \"" +
                                                  [&] {
                                                      std::string escaped;
                                                      for (char c : command) {
                                                          // These four characters keep a meaning inside double
                                                          // quotes. Escaped, they survive the outer shell, and
                                                          // the inner sh gets the command as written: the
                                                          // start command's -o "-k becomes -o \"-k on the way.
                                                          if (c == '"' || c == '\\' || c == '$' || c == '`')
                                                              escaped += '\\';
                                                          escaped += c;
                                                      }
                                                      return escaped;
                                                  }() +
                                                  "\""
                                            : command;
    if (std::system(full.c_str()) != 0) {
        std::ostringstream log;
        for (const char* name : {"initdb.log", "server.log"})
            log << std::ifstream(folder / name).rdbuf();
        throw std::runtime_error("the test cluster failed: " + command + "\n" + log.str());
    }
}

std::string PostgresCluster::connection(const std::string& database) const {
    // libpq takes a host starting with a slash as a socket folder; the port then selects the
    // socket file in it.
    return "host=" + folder.string() + " port=5432 user=postgres dbname=" + database;
}

std::string PostgresCluster::FreshDatabaseUri() {
    // This call advances the counter, so the name must be built after it: the first call makes
    // wallride_1 and the URI names wallride_1.
    FreshDatabase();
    const std::string name = "wallride_" + std::to_string(databases);
    return "postgresql:///" + name + "?host=" + folder.string() + "&port=5432&user=postgres";
}

std::string PostgresCluster::FreshDatabase() {
    const std::string name = "wallride_" + std::to_string(++databases);
    // CREATE DATABASE needs a connection to an existing database, and initdb has made one called
    // postgres.
    PGconn* admin = PQconnectdb(connection("postgres").c_str());
    const bool connected = PQstatus(admin) == CONNECTION_OK;
    PGresult* result = connected ? PQexec(admin, ("CREATE DATABASE " + name).c_str()) : nullptr;
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    // The message belongs to the connection, so it is copied before PQfinish frees it. PQfinish is
    // needed even after a failed connection, and PQclear accepts null.
    const std::string error = PQerrorMessage(admin);
    PQclear(result);
    PQfinish(admin);
    if (!ok)
        throw std::runtime_error("cannot create a test database: " + error);
    return connection(name);
}

} // namespace wr::test
