// wallride-backend: the game's backend service over HTTP + JSON (docs/backend.md).
#include <pthread.h>

#include <atomic>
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
#include <thread>
#include <vector>

#include "server/BackendService.h"
#include "server/HttpApi.h"
#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace {

using namespace wr::server;

const char* const UsageText =
    "Usage: wallride-backend [serve] [--listen HOST:PORT] [--database DATABASE] [options]\n"
    "       wallride-backend --database DATABASE set-title-data KEY FILE\n"
    "       wallride-backend --database DATABASE get-title-data [KEY]\n"
    "  --listen HOST:PORT        address to answer on (default 127.0.0.1:8787); plain HTTP is served on\n"
    "                            loopback only, any other address needs --tls-cert and --tls-key\n"
    "  --tls-cert FILE           PEM certificate chain (the server's own first): serve HTTPS\n"
    "  --tls-key FILE            PEM private key of that certificate\n"
    "  --database sqlite:PATH    the database file (default sqlite:backend.db)\n"
    "  --database postgresql://USER@HOST:PORT/NAME\n"
    "                            a PostgreSQL database that several servers may share (libpq's\n"
    "                            connection URI; the password from PGPASSWORD or ~/.pgpass)\n"
    "  --db-connections N        connections to PostgreSQL each server keeps (default 8)\n"
    "  --title-id ID             the game's title id (default wallride)\n"
    "  --ticket-hours H          hours a session ticket stays valid (default 24)\n"
    "  --write-rate N            writes a second each player may make, sustained (default 2)\n"
    "  --write-burst N           writes each player may make at once (default 30)\n"
    "  --threads N               threads answering requests, one per open connection (default 64)\n"
    "  --sync full|normal        full: every write is on disk before it is answered (the default);\n"
    "                            normal: writes survive a killed server, the last ones not a power cut\n"
    "  --auth-code-secret-file F file holding the secret shared with the games service; without it\n"
    "                            WALLRIDE_AUTH_CODE_SECRET, and without that server auth codes are refused\n"
    "  --help                    show this text\n";

std::mutex logMutex;

void logLine(const std::string& line) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc); // the thread's own broken-down time: lines come from every server thread
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

int fail(const std::string& message) {
    std::fprintf(stderr, "wallride-backend: %s\n%s", message.c_str(), UsageText);
    return 2;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return true;
}

bool parseNumber(const std::string& text, double& value) {
    try {
        size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && value > 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string listen = "127.0.0.1:8787";
    std::string database = "sqlite:backend.db";
    std::string secretFile;
    ServiceSettings settings;
    HttpServerSettings http;
    std::vector<std::string> command;
    bool durable = true;
    int connections = 8;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string text;
        double number = 0;
        if (flag == "--help" || flag == "-h") {
            std::fputs(UsageText, stdout);
            return 0;
        } else if (flag == "--listen") {
            if (!value(listen))
                return fail("--listen needs HOST:PORT");
        } else if (flag == "--database") {
            if (!value(database))
                return fail("--database needs sqlite:PATH or postgresql://...");
        } else if (flag == "--title-id") {
            if (!value(settings.TitleId) || settings.TitleId.empty())
                return fail("--title-id needs an id");
        } else if (flag == "--sync") {
            if (!value(text) || (text != "full" && text != "normal"))
                return fail("--sync takes full or normal");
            durable = text == "full";
        } else if (flag == "--tls-cert") {
            if (!value(http.TlsCertificateFile) || http.TlsCertificateFile.empty())
                return fail("--tls-cert needs a PEM file");
        } else if (flag == "--tls-key") {
            if (!value(http.TlsKeyFile) || http.TlsKeyFile.empty())
                return fail("--tls-key needs a PEM file");
        } else if (flag == "--auth-code-secret-file") {
            if (!value(secretFile))
                return fail("--auth-code-secret-file needs a file");
        } else if (flag == "--ticket-hours" || flag == "--write-rate" || flag == "--write-burst" ||
                   flag == "--threads" || flag == "--db-connections") {
            if (!value(text) || !parseNumber(text, number))
                return fail(flag + " needs a positive number");
            if (flag == "--ticket-hours")
                settings.TicketLifetimeSeconds = int64_t(number * 3600);
            else if (flag == "--write-rate")
                settings.WritesPerSecond = number;
            else if (flag == "--write-burst")
                settings.WriteBurst = number;
            else if (flag == "--db-connections")
                connections = int(number);
            else
                http.Threads = int(number);
        } else if (flag.rfind("--", 0) == 0) {
            return fail("unknown flag \"" + flag + "\"");
        } else {
            command.push_back(flag);
        }
    }
    const bool postgres = database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
    if (!postgres && (database.rfind("sqlite:", 0) != 0 || database.size() == 7))
        return fail("--database takes sqlite:PATH or postgresql://...");
    const std::string path = postgres ? PostgresStore::Describe(database) : database.substr(7);

    if (!secretFile.empty()) {
        if (!readFile(secretFile, settings.AuthCodeSecret))
            return fail("cannot read the secret file " + secretFile);
        while (!settings.AuthCodeSecret.empty() && std::isspace(uint8_t(settings.AuthCodeSecret.back())))
            settings.AuthCodeSecret.pop_back();
    } else if (const char* secret = std::getenv("WALLRIDE_AUTH_CODE_SECRET")) {
        settings.AuthCodeSecret = secret;
    }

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
        if (nlohmann::json::parse(text, nullptr, false).is_discarded())
            return fail(command[2] + " is not valid JSON: title data is left as it was");
        store->SetTitleData(command[1], text);
        std::printf("title data %s set from %s (%zu bytes)\n", command[1].c_str(), command[2].c_str(),
                    text.size());
        return 0;
    }
    if (!command.empty() && command[0] == "get-title-data") {
        const auto data = store->TitleData();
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

    const size_t colon = listen.rfind(':');
    double portNumber = 0;
    if (colon == std::string::npos || !parseNumber(listen.substr(colon + 1), portNumber) ||
        portNumber > 65535)
        return fail("--listen takes HOST:PORT");
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (http.TlsCertificateFile.empty() != http.TlsKeyFile.empty())
        return fail("--tls-cert and --tls-key go together");
    if (settings.AuthCodeSecret.empty())
        logLine("no auth-code secret: sign-in with server auth codes is refused");

    // SIGINT and SIGTERM stop the server from a thread of its own (no work inside a signal handler).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto service = std::make_shared<BackendService>(store, settings);
    std::unique_ptr<HttpApi> server;
    try {
        server = std::make_unique<HttpApi>(service, http, logLine);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "wallride-backend: %s\n", e.what());
        return 1;
    }
    HttpApi& api = *server;
    std::string bindError;
    const int port = api.Bind(host, int(portNumber), bindError);
    if (port < 0) {
        std::fprintf(stderr, "wallride-backend: %s\n", bindError.c_str());
        return 1;
    }
    // The stopper is joined before the server goes: when the server ends for another reason, a signal
    // of its own wakes it.
    std::atomic<bool> running{true};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!running)
            return;
        logLine("stopping");
        api.Stop();
    });
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    logLine(std::string("wallride-backend listening on ") + (api.Secure() ? "https://" : "http://") +
            shownHost + ":" + std::to_string(port) + ", database " + path + ", title " + settings.TitleId);
    const bool ok = api.Run();
    running = false;
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    logLine("stopped");
    return ok ? 0 : 1;
}
