#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/BackendService.h"

namespace httplib {
class Server;
}

namespace wr::server {

struct HttpServerSettings {
    // Largest request body accepted; a larger one is answered 413.
    size_t MaxBodyBytes = 64 * 1024;
    // Threads answering requests.
    int Threads = 64;
    // Seconds to wait for a request's bytes before the connection is dropped.
    int ReadTimeoutSeconds = 5;
};

// The backend service over HTTP + JSON: the routes of docs/backend.md on a cpp-httplib server. Every
// route but the two sign-ins takes "Authorization: Bearer <sessionTicket>". Errors are answered as
// {"error": {"code": N, "message": "..."}}. The access log names the method, the path, the status and
// the time taken: never a header, a body or a query (tickets, ids and codes stay out of it).
class HttpApi {
public:
    using Logger = std::function<void(const std::string& line)>;

    HttpApi(std::shared_ptr<BackendService> service, HttpServerSettings settings = {}, Logger log = {});
    ~HttpApi();
    HttpApi(const HttpApi&) = delete;
    HttpApi& operator=(const HttpApi&) = delete;

    // Binds the address; port 0 takes a free one. The port bound, or -1 when it cannot bind.
    int Bind(const std::string& host, int port);
    // Answers requests until Stop; false when it could not listen.
    bool Run();
    void Stop();
    bool IsRunning() const;

private:
    void routes();

    std::shared_ptr<BackendService> service;
    HttpServerSettings settings;
    Logger log;
    std::unique_ptr<httplib::Server> server;
};

} // namespace wr::server
