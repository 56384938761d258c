#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/TempDir.h"
#include "server/BackendService.h"
#include "server/HttpApi.h"
#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace wr::test {

// A wallride-backend server in this process, on a free loopback port, over a database of its own. It can
// be stopped and started again on the same port and database, as a killed and restarted server would.
// The database is a SQLite file of its own, or the PostgreSQL database a connection string names.
class LoopbackServer {
public:
    explicit LoopbackServer(server::ServiceSettings settings = {}, server::HttpServerSettings http = {},
                            std::string postgres = {}, server::HttpApi::Logger log = {})
        : settings(std::move(settings)), http(http), postgres(std::move(postgres)), log(std::move(log)),
          secure(!http.TlsCertificateFile.empty()) {
        Start();
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void Start() {
        if (postgres.empty())
            store = std::make_shared<server::SqliteStore>(dir.Path() / "backend.db");
        else
            store = std::make_shared<server::PostgresStore>(postgres);
        service = std::make_shared<server::BackendService>(store, settings);
        api = std::make_unique<server::HttpApi>(service, http, log);
        std::string error;
        port = api->Bind("127.0.0.1", port, error);
        if (port < 0)
            throw std::runtime_error("the loopback server cannot bind: " + error);
        thread = std::thread([this] { api->Run(); });
        while (!api->IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Ends the server and closes its database; requests fail until Start.
    void Stop() {
        if (!api)
            return;
        api->Stop();
        thread.join();
        api.reset();
        service.reset();
        store.reset();
    }

    std::string Url() const {
        return (secure ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port);
    }
    int Port() const { return port; }
    server::IBackendStore& Store() { return *store; }
    server::BackendService& Service() { return *service; }
    server::HttpApi& Api() { return *api; }

private:
    TempDir dir;
    server::ServiceSettings settings;
    server::HttpServerSettings http;
    std::string postgres;
    server::HttpApi::Logger log;
    bool secure = false;
    std::shared_ptr<server::IBackendStore> store;
    std::shared_ptr<server::BackendService> service;
    std::unique_ptr<server::HttpApi> api;
    std::thread thread;
    int port = 0;
};

} // namespace wr::test
