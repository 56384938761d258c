#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/BackendService.h"
#include "server/ClientAddress.h"
#include "server/HttpContract.h"
#include "server/HttpServer.h"
#include "server/StaticFiles.h"

namespace wr::server {

// The text with every byte that is not printable ASCII, and the backslash, written as \xNN (a space
// too unless `keepSpaces`): for a log line that outside input cannot break or colour.
std::string EscapeForLog(std::string_view text, bool keepSpaces = true);

// The backend service over HTTP + JSON: the routes of HttpContract.h on an HttpServer. Every
// route but the two sign-ins takes "Authorization: Bearer <sessionTicket>". Errors are answered as
// {"error": {"code": N, "message": "..."}}. The access log names the method, the path (escaped), the
// status, the time taken and the client's address: never a header, a body or a query (tickets, ids and
// codes stay out of it).
class HttpApi {
public:
    using Logger = std::function<void(const std::string& line)>;

    // Throws std::runtime_error, saying why, when the TLS certificate or key cannot be used.
    HttpApi(std::shared_ptr<BackendService> service, HttpServerSettings settings = {}, Logger log = {});
    ~HttpApi();
    HttpApi(const HttpApi&) = delete;
    HttpApi& operator=(const HttpApi&) = delete;

    // Binds the address; port 0 takes a free one. The port bound, or -1 when it cannot bind, with the
    // reason in `error`: plain HTTP is refused on a host that is not loopback.
    int Bind(const std::string& host, int port, std::string& error);
    // Whether the server speaks HTTPS.
    bool Secure() const { return server->Secure(); }
    // Serves the files at "/" beside the API (before Run): a GET whose path is no route of the API is
    // answered from them.
    void ServeFiles(std::shared_ptr<const StaticFiles> files);
    // Answers requests until Stop; false when it could not listen.
    bool Run();
    void Stop();
    bool IsRunning() const;

private:
    using Handler = std::function<void(const HttpRequest& req, HttpResponse& res)>;
    void routes();
    // Answers the contract's route under its method and path with the handler.
    void serve(const HttpContract::Route& route, Handler handler);
    // Runs the handler of the request's route (on one of the server's threads).
    void dispatch(const HttpRequest& req, HttpResponse& res);
    // The client a request comes from (ClientAddress).
    std::string clientOf(const HttpRequest& req) const;

    std::shared_ptr<BackendService> service;
    HttpServerSettings settings;
    Logger log;
    std::map<std::pair<std::string, std::string>, Handler> handlers; // by method and path
    std::unique_ptr<HttpServer> server;
    std::shared_ptr<const StaticFiles> files;
};

} // namespace wr::server
