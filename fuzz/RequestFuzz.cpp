// What a client sends the backend server, whatever its framing: the input goes, byte for byte, over a
// connection to a server in this process (over a database of its own), and the answer is read to its end.
// "$TICKET" in the input stands for a live session ticket, so that the calls past the sign-in are reached.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "FuzzInput.h"
#include "engine/TempDir.h"
#include "server/BackendService.h"
#include "server/HttpApi.h"
#include "server/HttpContract.h"
#include "server/SqliteStore.h"

namespace {

using namespace wr::server;

// Sends the bytes on a new connection and reads the answer until the server closes it (at most 5 s).
std::string sendAndRead(int port, const std::string& bytes) {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0)
        return {};
    timeval timeout{5, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(sock, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        shutdown(sock, SHUT_WR);
        char buffer[4096];
        for (ssize_t n; (n = recv(sock, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, size_t(n));
    }
    close(sock);
    return answer;
}

// The server, started once for the whole run, and a player signed in on it.
class Server {
public:
    static Server& Get() {
        static Server server;
        return server;
    }
    int Port() const { return port; }
    const std::string& Ticket() const { return ticket; }

private:
    Server() {
        wr::Log::SetEcho(false);
        store = std::make_shared<SqliteStore>(dir.Path() / "backend.db");
        service = std::make_shared<BackendService>(store, ServiceSettings{});
        api = std::make_unique<HttpApi>(service, HttpServerSettings{}, [](const std::string&) {});
        // The web build's files at / beside the API (wallride-backend --web), a link out of the folder
        // among them: fuzzed paths must reach only the files inside.
        const std::filesystem::path web = dir.Path() / "web";
        std::filesystem::create_directories(web / "sub");
        std::ofstream(web / "index.html") << "<!DOCTYPE html>";
        std::ofstream(web / "sub" / "wallride.wasm") << "asm";
        std::ofstream(dir.Path() / "secret.txt") << "outside";
        std::filesystem::create_symlink(dir.Path() / "secret.txt", web / "secret.txt");
        api->ServeFiles(std::make_shared<const StaticFiles>(web));
        std::string error;
        port = api->Bind("127.0.0.1", 0, error);
        if (port < 0)
            throw std::runtime_error("the fuzzed server cannot bind: " + error);
        thread = std::thread([this] { api->Run(); });
        while (!api->IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string body =
            R"({"titleId":"wallride","customId":"fuzz-device-000000001","createAccount":true})";
        const std::string answer = sendAndRead(
            port, "POST " + std::string(HttpContract::LoginWithCustomId.Path) +
                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nConnection: "
                      "close\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body);
        const std::string key = "\"sessionTicket\":\"";
        const size_t at = answer.find(key);
        if (at == std::string::npos)
            throw std::runtime_error("the fuzzed server did not sign in: " + answer);
        ticket = answer.substr(at + key.size(), answer.find('"', at + key.size()) - at - key.size());
    }
    ~Server() {
        api->Stop();
        thread.join();
    }

    wr::test::TempDir dir;
    std::shared_ptr<SqliteStore> store;
    std::shared_ptr<BackendService> service;
    std::unique_ptr<HttpApi> api;
    std::thread thread;
    int port = 0;
    std::string ticket;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Server& server = Server::Get();
    std::string bytes(wr::fuzz::Text(data, size));
    for (size_t at; (at = bytes.find("$TICKET")) != std::string::npos;)
        bytes.replace(at, 7, server.Ticket());
    sendAndRead(server.Port(), bytes);
    return 0;
}
