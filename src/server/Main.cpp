// wallride-backend: the game's backend service over HTTP + JSON (docs/backend.md).
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/BackendService.h"
#include "server/HttpApi.h"
#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

#include "cli/Flags.h"

namespace {

using namespace wr::server;

// Held while a finished line goes to stderr, so that lines of different threads stay whole. The
// stamp is taken before it, so two lines written close together can stand a second out of order.
std::mutex logMutex;

// How long a stopping server waits for the calls it is answering.
constexpr std::chrono::milliseconds StopGrace{3000};

// One line of the log; a line holding control characters is written escaped.
void logLine(const std::string& line) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc); // the thread's own broken-down time: lines come from every server thread
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(logMutex);
    // The server's own lines escape what they quote already; another line is escaped whole.
    const bool plain =
        std::none_of(line.begin(), line.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
    std::fprintf(stderr, "%s %s\n", stamp, (plain ? line : EscapeForLog(line)).c_str());
}

// Gives back 2 so that a caller can return its result: main's status is 2 for arguments and files
// it cannot use, 1 when the store, the server or the port cannot be opened, and 0 after a finished
// command or a requested stop.
int fail(const std::string& message) {
    std::fprintf(stderr, "wallride-backend: %s\nwallride-backend --help lists the flags.\n", message.c_str());
    return 2;
}

// Reads the bytes unchanged and leaves the text alone when the file cannot be opened. An empty
// file counts as read and gives an empty text.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // These values and those in the two settings objects are the defaults: the options below are
    // bound to them by reference, and parsing overwrites just those that a flag or the settings
    // file names.
    std::string listen = "127.0.0.1:8787";
    std::string database = "sqlite:backend.db";
    std::string secretFile;
    std::string sync = "full";
    ServiceSettings settings;
    HttpServerSettings http;
    std::vector<std::string> command;
    int connections = 8;
    double ticketHours = 24;

    CLI::App app("The game's backend service over HTTP + JSON (docs/backend.md):\n"
                 "  wallride-backend [serve] [--listen HOST:PORT] [--database DATABASE] [OPTIONS]\n"
                 "  wallride-backend --database DATABASE set-title-data KEY FILE\n"
                 "  wallride-backend --database DATABASE get-title-data [KEY]",
                 "wallride-backend");
    app.set_help_flag("-h,--help", "show this text and exit");
    // The installed service reads its settings from /etc/wallride-backend/ this way.
    app.set_config(
           "--config", "",
           "read settings from FILE, a line NAME = VALUE each (a flag's name without the dashes, a text "
           "in double quotes, a repeated flag as [\"A\", \"B\"]); a flag on the command line wins "
           "over the file")
        ->check(wr::cli::NotEmpty("a file"))
        ->option_text("FILE");
    // A name in the settings file that matches no flag is an error; a misspelt setting would
    // otherwise leave its default in force without a word.
    app.allow_config_extras(CLI::config_extras_mode::error);
    // Words that belong to no flag gather here in order, so set-title-data KEY FILE arrives as
    // three elements. Their names and number are checked further down, once the store is open.
    app.add_option("command", command,
                   "serve (the default); set-title-data KEY FILE: store FILE's JSON as the title data KEY; "
                   "get-title-data [KEY]: print one or all")
        ->option_text("COMMAND...");
    app.add_option(
           "--listen", listen,
           "address to answer on (default 127.0.0.1:8787); plain HTTP is served on loopback only, any "
           "other address needs --tls-cert and --tls-key")
        ->check(wr::cli::NotEmpty("HOST:PORT"))
        ->option_text("HOST:PORT");
    app.add_option("--tls-cert", http.TlsCertificateFile,
                   "PEM certificate chain (the server's own first): serve HTTPS")
        ->check(wr::cli::NotEmpty("a PEM file"))
        ->option_text("FILE");
    app.add_option("--tls-key", http.TlsKeyFile, "PEM private key of that certificate")
        ->check(wr::cli::NotEmpty("a PEM file"))
        ->option_text("FILE");
    app.add_option("--database", database,
                   "sqlite:PATH, the database file (default sqlite:backend.db), or "
                   "postgresql://USER@HOST:PORT/NAME, a PostgreSQL database that several servers may share "
                   "(libpq's connection URI; the password from PGPASSWORD or ~/.pgpass)")
        ->check(wr::cli::NotEmpty("sqlite:PATH or postgresql://..."))
        ->option_text("DATABASE");
    app.add_option("--db-connections", connections, "connections to PostgreSQL each server keeps (default 8)")
        ->check(wr::cli::Number(1, 1000, "a number of connections"))
        ->option_text("N");
    app.add_option("--title-id", settings.TitleId, "the game's title id (default wallride)")
        ->check(wr::cli::NotEmpty("an id"))
        ->option_text("ID");
    app.add_option("--ticket-hours", ticketHours, "hours a session ticket stays valid (default 24)")
        ->check(wr::cli::Number(0.1, 8760, "a number of hours", false))
        ->option_text("H");
    app.add_option("--write-rate", settings.WritesPerSecond,
                   "writes a second each player may make, sustained (default 2)")
        ->check(wr::cli::Number(0.01, 1000000, "a number of writes a second", false))
        ->option_text("N");
    app.add_option("--write-burst", settings.WriteBurst, "writes each player may make at once (default 30)")
        ->check(wr::cli::Number(1, 1000000, "a number of writes"))
        ->option_text("N");
    app.add_option("--sign-in-rate", settings.SignInsPerSecond,
                   "sign-ins a second each client address may make, sustained (default 1)")
        ->check(wr::cli::Number(0.001, 1000000, "a number of sign-ins a second", false))
        ->option_text("N");
    app.add_option("--sign-in-burst", settings.SignInBurst,
                   "sign-ins each client address may make at once (default 60)")
        ->check(wr::cli::Number(1, 1000000, "a number of sign-ins"))
        ->option_text("N");
    app.add_option("--account-rate", settings.AccountsPerSecond,
                   "new accounts a second each client address may make, sustained (default 0.0167, one a "
                   "minute)")
        ->check(wr::cli::Number(0.0001, 1000000, "a number of accounts a second", false))
        ->option_text("N");
    app.add_option("--account-burst", settings.AccountBurst,
                   "new accounts each client address may make at once (default 5)")
        ->check(wr::cli::Number(1, 1000000, "a number of accounts"))
        ->option_text("N");
    // The check also rewrites its argument: what lands in TrustedProxies is the form
    // CanonicalAddress gives, not the text typed. An empty return means accepted, any other text
    // is the error shown.
    app.add_option("--trusted-proxy", http.TrustedProxies,
                   "the IP address of a proxy in front (repeatable): its requests count as from the client "
                   "its X-Forwarded-For names")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                const auto address = CanonicalAddress(text);
                if (!address)
                    return "takes an IP address, not \"" + text + "\"";
                text = *address;
                return {};
            },
            "an IP address"))
        ->option_text("ADDR");
    app.add_option("--threads", http.Threads,
                   "threads running the calls; the connections are all served by one event loop (default 16)")
        ->check(wr::cli::Number(1, 4096, "a number of threads"))
        ->option_text("N");
    app.add_option("--max-connections", http.MaxConnections,
                   "connections open at once at most (default 10000)")
        ->check(wr::cli::Number(1, 1000000, "a number of connections"))
        ->option_text("N");
    app.add_option("--connections-per-address", http.MaxConnectionsPerAddress,
                   "connections open at once from one client address at most (default 64; a trusted proxy "
                   "has no cap of its own)")
        ->check(wr::cli::Number(1, 1000000, "a number of connections"))
        ->option_text("N");
    app.add_option("--sync", sync,
                   "full: every write is on disk before it is answered (the default); normal: writes survive "
                   "a killed server, the last ones not a power cut")
        ->check(wr::cli::OneOf({"full", "normal"}))
        ->option_text("full|normal");
    app.add_option("--auth-code-secret-file", secretFile,
                   "file holding the secret shared with the games service; without it "
                   "WALLRIDE_AUTH_CODE_SECRET, and without that server auth codes are refused")
        ->check(wr::cli::NotEmpty("a file"))
        ->option_text("FILE");
    std::string webFolder;
    app.add_option("--web", webFolder,
                   "serve the files of this folder at / beside the API: the web build of the game "
                   "(build/web, scripts/web)")
        ->check(wr::cli::NotEmpty("a folder"))
        ->option_text("FOLDER");
    if (const std::optional<int> status = wr::cli::ParseOrExit(app, arguments))
        return *status;
    // Hours become whole seconds, the fraction cut off: 1.5 hours give 5400.
    settings.TicketLifetimeSeconds = int64_t(ticketHours * 3600);
    // The last colon parts host and port, because an IPv6 host has colons of its own: [::1]:8787
    // gives [::1] and 8787.
    const size_t colon = listen.rfind(':');
    int portNumber = -1;
    if (colon != std::string::npos) {
        const std::string_view digits = std::string_view(listen).substr(colon + 1);
        // Parsing stops at the first character that is no digit. For 87x it has already stored 87,
        // so the end is compared too and the port set back to -1. An empty port fails with an
        // error code.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), portNumber);
        if (ec != std::errc() || end != digits.data() + digits.size())
            portNumber = -1;
    }
    if (colon == std::string::npos || colon == 0 || portNumber < 0 || portNumber > 65535)
        return fail("--listen takes HOST:PORT with a port from 0 to 65535, not \"" + listen + "\"");
    std::string host = listen.substr(0, colon);
    // The brackets belong to the written form alone: [::1] is bound as ::1, and they are put back
    // when the address is logged.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const bool durable = sync == "full";
    if (http.TlsCertificateFile.empty() != http.TlsKeyFile.empty())
        return fail("--tls-cert and --tls-key go together");

    const bool postgres = database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
    if (!postgres && (database.rfind("sqlite:", 0) != 0 || database.size() == 7))
        return fail("--database takes sqlite:PATH or postgresql://...");
    // For SQLite this is the file to open, for PostgreSQL just a description for the log line,
    // while the store gets the whole URI. Describe leaves the password out, so the URI must not be
    // logged in its place.
    const std::string path = postgres ? PostgresStore::Describe(database) : database.substr(7);

    if (!secretFile.empty()) {
        if (!readFile(secretFile, settings.AuthCodeSecret))
            return fail("cannot read the secret file " + secretFile);
        // A newline at the file's end would otherwise become part of the secret and make it differ
        // from the other side's. The variable's value is taken as it stands. The cast is needed
        // because isspace is undefined for most negative values.
        while (!settings.AuthCodeSecret.empty() && std::isspace(uint8_t(settings.AuthCodeSecret.back())))
            settings.AuthCodeSecret.pop_back();
    } else if (const char* secret = std::getenv("WALLRIDE_AUTH_CODE_SECRET")) {
        settings.AuthCodeSecret = secret;
    }

    // Opened before the command words are looked at, since the title-data commands work on it too.
    // With PostgreSQL this also brings the schema up to date, whatever the command. --sync reaches
    // the SQLite store alone, --db-connections the PostgreSQL one.
    std::shared_ptr<IBackendStore> store;
    try {
        if (postgres)
            store = std::make_shared<PostgresStore>(database, connections);
        else
            store = std::make_shared<SqliteStore>(path, durable);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "wallride-backend: %s\n", e.what());
        return 1;
    }

    if (!command.empty() && command[0] == "set-title-data") {
        if (command.size() != 3)
            return fail("set-title-data takes KEY FILE");
        std::string text;
        if (!readFile(command[2], text))
            return fail("cannot read " + command[2]);
        // With exceptions off, a text that does not parse comes back as discarded. The test stands
        // before the write, so a bad file cannot replace good data. What is stored is the text as
        // read, spacing included.
        if (nlohmann::json::parse(text, nullptr, false).is_discarded())
            return fail(command[2] + " is not valid JSON: title data is left as it was");
        store->SetTitleData(command[1], text);
        std::printf("title data %s set from %s (%zu bytes)\n", command[1].c_str(), command[2].c_str(),
                    text.size());
        return 0;
    }
    if (!command.empty() && command[0] == "get-title-data") {
        const auto data = store->TitleData();
        // One key prints its value as stored. The whole map is printed as a JSON object whose
        // values are strings, so a stored {"a":1} appears quoted, with its inner quotes escaped.
        if (command.size() == 2) {
            auto found = data.find(command[1]);
            if (found == data.end())
                return fail("no title data " + command[1]);
            std::printf("%s\n", found->second.c_str());
        } else {
            std::printf("%s\n", nlohmann::json(data).dump(2).c_str());
        }
        return 0;
    }
    if (!command.empty() && command[0] != "serve")
        return fail("unknown command \"" + command[0] + "\"");

    if (settings.AuthCodeSecret.empty())
        logLine("no auth-code secret: sign-in with server auth codes is refused");

    // SIGINT and SIGTERM stop the server from a thread of its own (no work inside a signal handler).
    sigset_t stopSignals;
    // Blocked before the service and the server are built, because a new thread inherits the mask
    // of the one starting it. A thread with these signals open could take one by its default
    // action and end the process at once; sigwait needs them blocked as well.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Every connection is a descriptor: take all the system allows this process.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // The limit is read again because raising it may have failed. 64 descriptors are left for what
    // else the process opens: at 10000 connections a limit of 1024 is below 10064 and is logged,
    // and the server starts all the same.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < http.MaxConnections + 64)
        logLine("only " + std::to_string(files.rlim_cur) + " file descriptors for " +
                std::to_string(http.MaxConnections) +
                " connections: raise the limit (ulimit -n) or lower "
                "--max-connections");

    settings.Log = logLine;
    auto service = std::make_shared<BackendService>(store, settings);
    std::unique_ptr<HttpApi> server;
    try {
        server = std::make_unique<HttpApi>(service, http, logLine);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "wallride-backend: %s\n", e.what());
        return 1;
    }
    HttpApi& api = *server;
    if (!webFolder.empty()) {
        // Loaded before the port is bound, so a folder that cannot be used ends the start before a
        // client can connect.
        try {
            auto served = std::make_shared<const StaticFiles>(webFolder);
            logLine("serving the " + std::to_string(served->Count()) + " files of " + webFolder + " at /");
            api.ServeFiles(std::move(served));
        } catch (const std::runtime_error& e) {
            return fail(std::string("--web: ") + e.what());
        }
    }
    std::string bindError;
    // For port 0 this differs from portNumber: it is the port really taken, so the log line below
    // shows this one.
    const int port = api.Bind(host, portNumber, bindError);
    if (port < 0) {
        std::fprintf(stderr, "wallride-backend: %s\n", bindError.c_str());
        return 1;
    }
    // The stopper is joined before the server goes: when the server ends for another reason, a signal
    // of its own wakes it.
    std::atomic<bool> running{true};
    // Wakes for one of two reasons: a signal from outside, or the one main sends after Run has
    // returned. The running flag tells them apart, and in the second case nothing is left to stop.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!running)
            return;
        logLine("stopping");
        // Makes Run on the main thread return; main then clears running, which ends the polling
        // below within about 20 ms.
        api.Stop();
        // Whatever the clients do, the process ends within the grace: every write is one transaction,
        // so ending it with a call still running loses nothing that was answered.
        const auto deadline = std::chrono::steady_clock::now() + StopGrace;
        while (running && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (running) {
            logLine("stopped with calls still running after " +
                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(StopGrace).count()) +
                    " s");
            // Main is still inside Run here, so the process ends without destructors or exit
            // handlers, which would tear down objects the running calls use. The status is 0, as
            // this too is a requested stop.
            std::_Exit(0);
        }
    });
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    logLine(std::string("wallride-backend listening on ") + (api.Secure() ? "https://" : "http://") +
            shownHost + ":" + std::to_string(port) + ", database " + path + ", title " + settings.TitleId);
    const bool ok = api.Run();
    // Cleared before the signal is sent; otherwise the stopper could take it for a request to stop
    // and begin the grace period. If it is already ending after a real signal, the extra one stays
    // blocked, without effect. The thread is not joined yet, so its handle is still valid.
    running = false;
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    logLine("stopped");
    return ok ? 0 : 1;
}
