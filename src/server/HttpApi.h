#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/BackendService.h"
#include "server/HttpContract.h"

namespace httplib {
class Server;
struct Request;
} // namespace httplib

namespace wr::server {

struct HttpServerSettings {
    // Largest request body accepted; a larger one is answered 413.
    size_t MaxBodyBytes = HttpContract::MaxBodyBytes;
    // Threads answering requests.
    int Threads = 64;
    // Seconds to wait for a request's bytes before the connection is dropped.
    int ReadTimeoutSeconds = 5;
    // PEM files of the server's certificate (its chain, the server's own first) and private key: when
    // both are set the server speaks HTTPS only. Without them it speaks plain HTTP, on loopback only.
    std::string TlsCertificateFile;
    std::string TlsKeyFile;
    // Addresses of the proxies in front (load balancers): a request from one of them comes from the
    // address its X-Forwarded-For names; from any other peer the header is ignored.
    std::vector<std::string> TrustedProxies;
};

// An IP address written the one way (IPv4 dotted, IPv6 as inet_ntop writes it, an IPv4-mapped IPv6
// address as IPv4); none when the text is not an address.
std::optional<std::string> CanonicalAddress(const std::string& text);

// The client a request comes from, as the sign-in limits count clients: the peer's address or, when the
// peer is a trusted proxy, the nearest address in X-Forwarded-For (the header's values, oldest first)
// that is not a trusted proxy. An IPv6 client counts by its /64 network (one machine's usual share).
std::string ClientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// The text with every byte that is not printable ASCII, and the backslash, written as \xNN (a space
// too unless `keepSpaces`): for a log line that outside input cannot break or colour.
std::string EscapeForLog(std::string_view text, bool keepSpaces = true);

// Whether a listen host is this machine's loopback ("localhost", 127.0.0.0/8 or ::1).
bool IsLoopbackHost(const std::string& host);

// The backend service over HTTP + JSON: the routes of HttpContract.h on a cpp-httplib server. Every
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
    bool Secure() const { return !settings.TlsCertificateFile.empty(); }
    // Answers requests until Stop; false when it could not listen.
    bool Run();
    void Stop();
    bool IsRunning() const;

private:
    void routes();
    // The client a request comes from (ClientAddress).
    std::string clientOf(const httplib::Request& req) const;

    std::shared_ptr<BackendService> service;
    HttpServerSettings settings;
    Logger log;
    std::unique_ptr<httplib::Server> server;
};

} // namespace wr::server
