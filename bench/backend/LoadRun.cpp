// A bounded load run against wallride-backend: N clients, each its own player with its own kept-alive
// connection, for S seconds (or R requests each), alternating a profile upload (PUT /v1/player/data with a
// profile-sized value) and a leaderboard read (GET /v1/leaderboard/around-player), with a score update
// every tenth request. Prints requests per second, the 50th and 99th percentile latencies and the errors.
//
// Against a running server:
//   wallride_backend_load --url http://127.0.0.1:8787 --clients 50 --seconds 60
// Or it starts everything itself on loopback and stops it at the end: a database seeded with P players
// (SQLite, or a throwaway PostgreSQL cluster), I wallride-backend processes on it and, for more than one,
// haproxy in front of them (round-robin from the clients when haproxy is not installed or --balancer
// clients is given):
//   wallride_backend_load --store sqlite|postgresql [--instances I] [--players P] [--balancer
//   haproxy|clients]
// A normal request's time while slow and silent connections hold the server:
//   wallride_backend_load --store sqlite --players 1000 --slow 1000 --silent 1000 --seconds 20
// A flood from one address against the server's own limits, printing how much the database grew:
//   wallride_backend_load --store sqlite --players 1000 --flood --clients 8 --seconds 10
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include "Seed.h"
#include "cli/Flags.h"
#include "engine/TempDir.h"
#include "support/PostgresCluster.h"

// POSIX leaves this declaration to the program; Child passes it on so that the servers inherit
// this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// The results of all clients. Each client collects its own figures and adds them here once, under
// the mutex, when it ends, so that clients do not wait for each other's lock between requests.
struct Totals {
    std::mutex mutex;
    std::vector<double> latencies; // milliseconds
    std::map<int, int> errors;     // by status (0: no answer)
    int requests = 0;
};

// The body of one client thread: logs in, then sends requests one after another until the deadline
// or the request limit. The next request starts only when the last is answered, so the number of
// clients is also the highest number of requests in flight.
void client(int index, const std::string& url, Clock::time_point until, int maxRequests, Totals& totals) {
    httplib::Client http(url);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    // A server that stops answering costs a client about 10 s per request and shows up as status
    // 0, instead of hanging the run.
    http.set_read_timeout(10, 0);
    std::vector<double> latencies;
    std::map<int, int> errors;
    // Runs one request, records how long it took whatever the outcome, and counts any status other
    // than 200 as an error. The response is handed back because the login needs its body.
    auto timed = [&](auto&& call) {
        const auto start = Clock::now();
        httplib::Result res = call();
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const int status = res ? res->status : 0;
        if (status != 200)
            ++errors[status];
        return res;
    };
    std::string customId = "load-client-" + std::to_string(index) + "-";
    // Makes each id exactly 64 characters: "load-client-7-" has 14 and gets 50 more. The id
    // depends only on the index, so a later run uses the same ids.
    customId.resize(64, 'x');
    auto login = timed([&] {
        return http.Post(
            "/v1/login/custom-id",
            Json{{"titleId", "wallride"}, {"customId", customId}, {"createAccount", true}}.dump(),
            "application/json");
    });
    // Without a session ticket the requests below could not be authorised, so this client hands
    // over its errors and ends, while the others go on.
    if (!login || login->status != 200) {
        std::lock_guard lock(totals.mutex);
        for (auto [status, count] : errors)
            totals.errors[status] += count;
        ++totals.requests;
        return;
    }
    const httplib::Headers auth{
        {"Authorization", "Bearer " + Json::parse(login->body)["sessionTicket"].get<std::string>()}};
    const std::string profile(3000, 'p'); // about the size of a played profile's JSON
    // The deadline is checked between requests only, so one already sent is still waited for and
    // measured. The login does not count towards maxRequests.
    for (int n = 0; Clock::now() < until && n < maxRequests; ++n) {
        // This test comes first because 9, 19 and so on are odd and would otherwise be reads. Of
        // every ten requests, 0, 2, 4, 6 and 8 are uploads, 1, 3, 5 and 7 are reads, and 9 is the
        // score.
        if (n % 10 == 9)
            timed([&] {
                // The score grows through a client's run: client 3 sends 3009 at request 9 and
                // 3019 at request 19.
                const Json score{{"name", "Score"}, {"value", index * 1000 + n}};
                return http.Post("/v1/player/statistics", auth,
                                 Json{{"statistics", Json::array({score})}}.dump(), "application/json");
            });
        else if (n % 2 == 0)
            timed([&] {
                // The request number at the end makes each upload differ from the one before it.
                return http.Put("/v1/player/data", auth,
                                Json{{"data", {{"PlayerData", profile + std::to_string(n)}}}}.dump(),
                                "application/json");
            });
        else
            timed([&] { return http.Get("/v1/leaderboard/around-player?statistic=Score&max=20", auth); });
    }
    std::lock_guard lock(totals.mutex);
    totals.latencies.insert(totals.latencies.end(), latencies.begin(), latencies.end());
    for (auto [status, count] : errors)
        totals.errors[status] += count;
}

// A free loopback port (the kernel's choice, released at once for a server to take).
int freePort() {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the zeroed address is 0, which asks the kernel to choose one; getsockname then
    // reads back the choice, in network byte order.
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no free loopback port");
    close(sock);
    return ntohs(address.sin_port);
}

// A program the run started, stopped (SIGTERM) when the run ends.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::filesystem::path& log) {
        // These pointers lead into the strings of args, which outlive the posix_spawn call. The
        // list has to end with a null pointer.
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The actions run in the order they were added: standard output is opened on the log
        // first, and standard error then becomes a copy of it. The other way round, errors would
        // go to the old output.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // posix_spawn does not search PATH, so the first argument must be a path to the program.
        // It returns the error number itself.
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // Throwing from the constructor means the destructor does not run, so no signal is sent
        // for a process that never started.
        if (rc != 0)
            throw std::runtime_error("cannot start " + args[0]);
    }
    ~Child() {
        kill(pid, SIGTERM);
        int status = 0;
        // Waits for the program to exit, which also reaps it, so its files are no longer in use
        // when the owner goes on to remove them.
        waitpid(pid, &status, 0);
    }
    // A copy would signal and wait for the same process a second time.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

private:
    pid_t pid = 0;
};

// Waits until a server answers on the URL (any status), at most 30 s.
void waitForAnswer(const std::string& url) {
    httplib::Client http(url);
    http.set_connection_timeout(1, 0);
    for (int attempt = 0; attempt < 300; ++attempt) {
        // The result is true for any HTTP response, even an error status; it is false while
        // nothing accepts the connection, and then the loop tries again after 100 ms.
        if (http.Get("/v1/title-data"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("no answer from " + url);
}

// Returns the full path that Child needs, from the first folder that has the program, or an empty
// string if none has it.
std::string findProgram(const char* name) {
    for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
        if (std::filesystem::exists(std::filesystem::path(folder) / name))
            return (std::filesystem::path(folder) / name).string();
    return {};
}

// The server to start: an installed load run starts the wallride-backend installed beside it, one in a
// build folder the server built with it.
std::string backendProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && std::filesystem::exists(self.parent_path() / "wallride-backend", error))
        return (self.parent_path() / "wallride-backend").string();
    return WALLRIDE_BACKEND_EXE;
}

// The servers (and the balancer) of a run that starts its own, on a freshly seeded database.
struct Fleet {
    wr::test::TempDir dir;
    std::unique_ptr<wr::test::PostgresCluster> cluster;
    std::vector<std::unique_ptr<Child>> children;
    std::vector<std::string> urls; // what the clients connect to, round-robin
    std::string description;
    std::string database; // as --database takes it
};

std::unique_ptr<Fleet> startFleet(const std::string& store, int instances, int players, std::string balancer,
                                  bool raisedLimits) {
    auto fleet = std::make_unique<Fleet>();
    std::string database;
    const auto seedStart = Clock::now();
    if (store == "sqlite") {
        if (instances != 1)
            throw std::runtime_error("a SQLite file is served by one instance");
        database = "sqlite:" + (fleet->dir.Path() / "load.db").string();
        wr::bench::SeedSqlite(fleet->dir.Path() / "load.db", players);
    } else if (store == "postgresql") {
        fleet->cluster = std::make_unique<wr::test::PostgresCluster>(true);
        database = fleet->cluster->FreshDatabaseUri();
        wr::bench::SeedPostgres(database, players);
    } else {
        throw std::runtime_error("--store takes sqlite or postgresql");
    }
    std::fprintf(stderr, "seeded %d players in %.1f s\n", players,
                 std::chrono::duration<double>(Clock::now() - seedStart).count());
    fleet->database = database;
    std::vector<int> ports;
    for (int i = 0; i < instances; ++i) {
        ports.push_back(freePort());
        std::vector<std::string> args{backendProgram(), "--listen",
                                      "127.0.0.1:" + std::to_string(ports.back()), "--database", database};
        // The load's clients are many players writing at once from one address: past what one player
        // or one address may do.
        if (raisedLimits)
            for (const char* flag : {"--write-rate", "--write-burst", "--sign-in-rate", "--sign-in-burst",
                                     "--account-rate", "--account-burst"})
                args.insert(args.end(), {flag, "100000"});
        fleet->children.push_back(
            std::make_unique<Child>(args, fleet->dir.Path() / ("server" + std::to_string(i) + ".log")));
    }
    for (int port : ports)
        waitForAnswer("http://127.0.0.1:" + std::to_string(port));
    const std::string haproxy = findProgram("haproxy");
    if (instances > 1 && balancer == "haproxy" && haproxy.empty()) {
        std::fprintf(stderr, "haproxy is not installed: the clients spread over the instances themselves\n");
        balancer = "clients";
    }
    if (instances > 1 && balancer == "haproxy") {
        const int port = freePort();
        std::ofstream config(fleet->dir.Path() / "haproxy.cfg");
        config << "global\n    maxconn 4096\n"
                  "defaults\n    mode http\n    option http-keep-alive\n    timeout connect 3s\n"
                  "    timeout client 30s\n    timeout server 30s\n"
                  "frontend wallride\n    bind 127.0.0.1:"
               << port
               << "\n    default_backend wallride_backend\n"
                  "backend wallride_backend\n    balance roundrobin\n";
        for (size_t i = 0; i < ports.size(); ++i)
            config << "    server backend" << i << " 127.0.0.1:" << ports[i] << "\n";
        config.close();
        fleet->children.push_back(std::make_unique<Child>(
            std::vector<std::string>{haproxy, "-db", "-f", (fleet->dir.Path() / "haproxy.cfg").string()},
            fleet->dir.Path() / "haproxy.log"));
        fleet->urls.push_back("http://127.0.0.1:" + std::to_string(port));
        waitForAnswer(fleet->urls.back());
        fleet->description = "haproxy";
    } else {
        for (int port : ports)
            fleet->urls.push_back("http://127.0.0.1:" + std::to_string(port));
        fleet->description = instances > 1 ? "clients" : "none";
    }
    return fleet;
}

// Bytes the fleet's database takes: the SQLite file with its write-ahead log, or the PostgreSQL
// database's size.
int64_t databaseBytes(const Fleet& fleet) {
    if (fleet.database.rfind("sqlite:", 0) == 0) {
        int64_t bytes = 0;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code error;
            const auto size = std::filesystem::file_size(fleet.database.substr(7) + suffix, error);
            if (!error)
                bytes += int64_t(size);
        }
        return bytes;
    }
    PGconn* connection = PQconnectdb(fleet.database.c_str());
    PGresult* result = PQexec(connection, "SELECT pg_database_size(current_database())");
    const int64_t bytes =
        PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoll(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    PQfinish(connection);
    return bytes;
}

// One client of the flood: makes accounts as fast as it can and writes for all of them as fast as it
// can, each write as large as the server takes: a user-data value under one of 6 keys (new ones until
// the player's bound, then rewriting them), an event, a statistic of 6 names.
void floodClient(int index, const std::string& url, Clock::time_point until, Totals& totals) {
    httplib::Client http(url);
    http.set_keep_alive(true);
    http.set_read_timeout(10, 0);
    std::vector<httplib::Headers> players;
    std::map<int, int> answers;
    // Letters at random: a value the database cannot compress.
    std::string big(60 * 1024 - 64, 'x');
    std::mt19937 random{unsigned(index)};
    for (char& c : big)
        c = char('a' + random() % 26);
    for (int n = 0; Clock::now() < until; ++n) {
        std::string customId = "flood-" + std::to_string(index) + "-" + std::to_string(n) + "-";
        customId.resize(64, 'f');
        auto login =
            http.Post("/v1/login/custom-id",
                      Json{{"titleId", "wallride"}, {"customId", customId}, {"createAccount", true}}.dump(),
                      "application/json");
        ++answers[login ? login->status : 0];
        if (login && login->status == 200)
            players.push_back({{"Authorization",
                                "Bearer " + Json::parse(login->body)["sessionTicket"].get<std::string>()}});
        for (const httplib::Headers& auth : players) {
            const std::string key = "K" + std::to_string(n % 6);
            auto res = n % 3 == 0   ? http.Put("/v1/player/data", auth, Json{{"data", {{key, big}}}}.dump(),
                                               "application/json")
                       : n % 3 == 1 ? http.Post("/v1/player/events", auth,
                                                Json{{"eventName", "flood"}, {"body", {{"x", big}}}}.dump(),
                                                "application/json")
                                    : http.Post("/v1/player/statistics", auth,
                                                Json{{"statistics", {{{"name", key}, {"value", n}}}}}.dump(),
                                                "application/json");
            ++answers[res ? res->status : 0];
        }
    }
    std::lock_guard lock(totals.mutex);
    for (auto [status, count] : answers) {
        totals.errors[status] += count;
        totals.requests += count;
    }
}

// Connections that hold the server without ever making a whole request: silent ones that send
// nothing, and slow ones that send headers a byte every two seconds and never end them. Each comes from
// one of the loopback addresses 127.0.0.2 and on (at most `perAddress` from each); one the server
// closes is opened again at once, so that the number held stays up.
class Siege {
public:
    Siege(int port, int slow, int silent, int perAddress) : port(port), perAddress(perAddress) {
        for (int i = 0; i < slow + silent; ++i)
            sockets.push_back(Held{-1, i < slow, 0, 0});
    }
    ~Siege() {
        stop = true;
        if (thread.joinable())
            thread.join();
        for (Held& h : sockets)
            if (h.Fd >= 0)
                close(h.Fd);
    }
    void Start() {
        for (size_t i = 0; i < sockets.size(); ++i)
            open(i);
        thread = std::thread([this] { run(); });
    }
    // Connections open now, and how many the server closed so far.
    int Open() const { return openNow; }
    int Reopened() const { return reopened; }

private:
    struct Held {
        int Fd;
        bool Slow;
        size_t Sent;
        double NextByte;
    };
    void open(size_t i) {
        Held& h = sockets[i];
        if (h.Fd >= 0) {
            close(h.Fd);
            --openNow;
        }
        h.Fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + uint32_t(i) / uint32_t(perAddress));
        bind(h.Fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(h.Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(h.Fd);
            h.Fd = -1;
            return;
        }
        fcntl(h.Fd, F_SETFL, O_NONBLOCK);
        h.Sent = 0;
        h.NextByte = seconds();
        ++openNow;
    }
    static double seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
    void run() {
        static const std::string head =
            "GET /v1/title-data HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(4096, 'a');
        std::vector<pollfd> polls(sockets.size());
        while (!stop) {
            for (size_t i = 0; i < sockets.size(); ++i)
                polls[i] = pollfd{sockets[i].Fd, POLLIN, 0};
            poll(polls.data(), polls.size(), 100);
            const double now = seconds();
            for (size_t i = 0; i < sockets.size() && !stop; ++i) {
                Held& h = sockets[i];
                bool closed = h.Fd < 0;
                if (!closed && polls[i].revents) {
                    char buffer[1024];
                    closed = recv(h.Fd, buffer, sizeof buffer, 0) <= 0 || true; // any answer: it is done
                }
                if (!closed && h.Slow && now >= h.NextByte) {
                    closed = send(h.Fd, head.data() + h.Sent % head.size(), 1, MSG_NOSIGNAL) != 1;
                    ++h.Sent;
                    h.NextByte = now + 2;
                }
                if (closed) {
                    ++reopened;
                    open(i);
                }
            }
        }
    }

    int port;
    int perAddress;
    std::vector<Held> sockets;
    std::atomic<bool> stop{false};
    std::atomic<int> openNow{0};
    std::atomic<int> reopened{0};
    std::thread thread;
};

// The port of an http://HOST:PORT URL.
int portOf(const std::string& url) {
    return std::atoi(url.substr(url.rfind(':') + 1).c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::string url = "http://127.0.0.1:8787";
    std::string store, balancer = "haproxy";
    int clients = 50, instances = 1, players = 100'000, maxRequests = 1'000'000;
    double seconds = 60;
    CLI::App app("A bounded load run against wallride-backend: against a running server (--url), or on "
                 "loopback servers it starts itself over a seeded database (--store).",
                 "wallride_backend_load");
    app.set_help_flag("-h,--help", "show this text and exit");
    app.add_option("--url", url, "the server to load (default http://127.0.0.1:8787)")
        ->check(wr::cli::NotEmpty("a URL"))
        ->option_text("URL");
    app.add_option("--store", store,
                   "start the servers here, over a database of this kind seeded with --players players")
        ->check(wr::cli::OneOf({"sqlite", "postgresql"}))
        ->option_text("sqlite|postgresql");
    app.add_option("--balancer", balancer,
                   "with several instances: haproxy in front of them (the default, when installed) or the "
                   "clients spread round robin")
        ->check(wr::cli::OneOf({"haproxy", "clients"}))
        ->option_text("haproxy|clients");
    app.add_option("--clients", clients, "clients, each its own player on its own connection (default 50)")
        ->check(wr::cli::Number(1, 500, "a number of clients"))
        ->option_text("N");
    app.add_option("--seconds", seconds, "seconds the run lasts at most (default 60)")
        ->check(wr::cli::Number(1, 600, "a number of seconds", false))
        ->option_text("S");
    app.add_option("--requests", maxRequests, "requests each client makes at most (default 1000000)")
        ->check(wr::cli::Number(1, 1'000'000, "a number of requests"))
        ->option_text("R");
    app.add_option("--instances", instances, "servers started with --store (default 1)")
        ->check(wr::cli::Number(1, 16, "a number of servers"))
        ->option_text("I");
    app.add_option("--players", players, "players seeded with --store (default 100000)")
        ->check(wr::cli::Number(1, 2'000'000, "a number of players"))
        ->option_text("P");
    int slow = 0, silent = 0, perAddress = 50;
    app.add_option(
           "--slow", slow,
           "connections held that send headers a byte every 2 s and never end them; with --silent, the "
           "run measures a normal request's time (a new connection each) while they are held")
        ->check(wr::cli::Number(0, 10000, "a number of connections"))
        ->option_text("N");
    app.add_option("--silent", silent, "connections held that send nothing")
        ->check(wr::cli::Number(0, 10000, "a number of connections"))
        ->option_text("N");
    app.add_option("--per-address", perAddress,
                   "held connections from each loopback address (127.0.0.2 and on; default 50)")
        ->check(wr::cli::Number(1, 10000, "a number of connections"))
        ->option_text("N");
    bool flood = false;
    app.add_flag("--flood", flood,
                 "with --store: the server's own limits, and the clients (one address) make accounts and "
                 "write for them as fast as they can; prints how much the database grew");
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (const std::optional<int> status = wr::cli::ParseOrExit(app, arguments))
        return *status;
    if (flood && store.empty()) {
        std::fprintf(stderr, "wallride_backend_load: --flood needs --store\n");
        return 2;
    }
    std::unique_ptr<Fleet> fleet;
    std::vector<std::string> urls{url};
    try {
        if (!store.empty()) {
            fleet = startFleet(store, instances, players, balancer, !flood);
            urls = fleet->urls;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wallride_backend_load: %s\n", e.what());
        return 1;
    }
    if (slow + silent > 0) {
        rlimit files{};
        if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
        }
        Siege siege(portOf(urls[0]), slow, silent, perAddress);
        siege.Start();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::vector<double> latencies;
        int failed = 0, heldLeast = slow + silent;
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
        while (Clock::now() < until) {
            heldLeast = std::min(heldLeast, siege.Open());
            httplib::Client http(urls[0]);
            http.set_read_timeout(10, 0);
            const auto start = Clock::now();
            auto res = http.Get("/v1/health");
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!res || res->status != 200)
                ++failed;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::sort(latencies.begin(), latencies.end());
        const auto at = [&](double p) {
            return latencies[std::min(latencies.size() - 1, size_t(p * double(latencies.size())))];
        };
        std::printf("{\"slow\":%d,\"silent\":%d,\"heldAtLeast\":%d,\"closedByServer\":%d,\"requests\":%zu,"
                    "\"failed\":%d,\"p50Ms\":%.2f,\"p99Ms\":%.2f,\"maxMs\":%.2f}\n",
                    slow, silent, heldLeast, siege.Reopened(), latencies.size(), failed, at(0.5), at(0.99),
                    latencies.back());
        return failed == 0 ? 0 : 1;
    }
    if (flood) {
        Totals totals;
        const int64_t before = databaseBytes(*fleet);
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back(floodClient, i, urls[size_t(i) % urls.size()], until, std::ref(totals));
        for (std::thread& thread : threads)
            thread.join();
        fleet->children.clear(); // the servers stop: every write is in the database
        const int64_t after = databaseBytes(*fleet);
        std::printf("{\"store\":\"%s\",\"clients\":%d,\"seconds\":%.1f,\"requests\":%d,"
                    "\"databaseBytesBefore\":%lld,\"databaseBytesAfter\":%lld,\"grewBytes\":%lld",
                    store.c_str(), clients, seconds, totals.requests, (long long)before, (long long)after,
                    (long long)(after - before));
        for (auto [status, count] : totals.errors)
            std::printf(",\"status%d\":%d", status, count);
        std::printf("}\n");
        return 0;
    }
    Totals totals;
    const auto start = Clock::now();
    const auto until =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back(client, i, urls[size_t(i) % urls.size()], until, maxRequests, std::ref(totals));
    for (std::thread& thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double>& l = totals.latencies;
    std::sort(l.begin(), l.end());
    auto percentile = [&](double p) {
        return l.empty() ? 0.0 : l[std::min(l.size() - 1, size_t(p * double(l.size())))];
    };
    int errorCount = 0;
    for (auto [status, count] : totals.errors)
        errorCount += count;
    std::printf("{");
    if (fleet)
        std::printf("\"store\":\"%s\",\"instances\":%d,\"balancer\":\"%s\",\"players\":%d,", store.c_str(),
                    instances, fleet->description.c_str(), players);
    std::printf("\"clients\":%d,\"seconds\":%.1f,\"requests\":%zu,\"requestsPerSecond\":%.0f,\"p50Ms\":%.2f,"
                "\"p99Ms\":%.2f,\"errors\":%d",
                clients, elapsed, l.size(), double(l.size()) / elapsed, percentile(0.5), percentile(0.99),
                errorCount);
    for (auto [status, count] : totals.errors)
        std::printf(",\"status%d\":%d", status, count);
    std::printf("}\n");
    return errorCount == 0 ? 0 : 1;
}
