#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/HttpRequestReader.h"

namespace wr::server {

struct HttpServerSettings {
    // Largest request body accepted; a larger one is answered 413.
    size_t MaxBodyBytes = 64 * 1024;
    // Threads running the calls (the connections themselves are all served by one event loop).
    int Threads = 16;
    // Seconds a connection may wait before the first byte of a request (a new one, or one kept alive
    // after an answer); then it is closed.
    double IdleSeconds = 5;
    // Seconds from a request's first byte until its headers are whole, and until the whole request (its
    // body too) is; past either the connection is closed unanswered.
    double HeaderSeconds = 5;
    double RequestSeconds = 15;
    // Seconds an answer may take to be written (a client that does not read it is closed).
    double WriteSeconds = 10;
    // Connections open at once, and from one client address (an IPv6 client: its /64; a trusted proxy
    // has no cap of its own), at most; one past them is closed as soon as it is accepted.
    size_t MaxConnections = 10000;
    size_t MaxConnectionsPerAddress = 64;
    // PEM files of the server's certificate (its chain, the server's own first) and private key: when
    // both are set the server speaks HTTPS only. Without them it speaks plain HTTP, on loopback only.
    std::string TlsCertificateFile;
    std::string TlsKeyFile;
    // Addresses of the proxies in front (load balancers): a request from one of them comes from the
    // address its X-Forwarded-For names; from any other peer the header is ignored.
    std::vector<std::string> TrustedProxies;
    // Seconds on a steady clock: the deadlines' clock (tests move it); the system's steady clock unless
    // set.
    std::function<double()> Clock;
};

// An answer to a request.
struct HttpResponse {
    int Status = 200;
    std::string ContentType = "application/json";
    std::string Body;
    // Further header lines (name, value).
    std::vector<std::pair<std::string, std::string>> Headers;
    // The connection is closed after the answer.
    bool Close = false;
};

// An HTTP/1.1 server (HTTPS with a certificate) on one event loop: the loop accepts connections and
// reads each request whole (HttpRequestReader) under its deadlines, then a pool of `Threads` threads
// runs the handler, and the loop writes the answer. A connection that waits, reads or writes past its
// deadline is closed, so slow and silent clients hold a little memory each and never a thread. Requests
// pipelined on a connection are answered in order. A refused request is answered (a JSON error) with the
// connection closed.
class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest& request, HttpResponse& response)>;
    // Called on the loop's thread when an answer is written: the request (what was read of it, for a
    // refused one), the answer, and the seconds from its headers read to the answer written.
    using Logger =
        std::function<void(const HttpRequest& request, const HttpResponse& response, double seconds)>;
    // The answer to a request refused before its handler: its status and message.
    using Refusal = std::function<void(Status code, const std::string& message, HttpResponse& response)>;

    // Throws std::runtime_error, saying why, when the TLS certificate or key cannot be used.
    HttpServer(HttpServerSettings settings, bool (*takesBody)(const std::string&, const std::string&),
               Handler handler, Refusal refusal, Logger log = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; port 0 takes a free one. The port, or -1 with the reason in `error`. A port in
    // use fails (no SO_REUSEPORT).
    int Bind(const std::string& host, int port, std::string& error);
    bool Secure() const { return tls != nullptr; }
    // Serves on the calling thread until Stop; false when it was not bound.
    bool Run();
    // Ends Run soon, from any thread: the connections are closed, the calls running finish.
    void Stop();
    bool IsRunning() const { return running; }
    // Connections open now.
    size_t Connections() const { return open; }
    // Bytes of requests taken in so far (with the deadlines they set), on every connection.
    uint64_t BytesTaken() const { return taken; }
    // Has the loop check its deadlines now (after a test moved the clock).
    void Wake();

    struct Loop;

private:
    HttpServerSettings settings;
    bool (*takesBody)(const std::string&, const std::string&);
    Handler handler;
    Refusal refusal;
    Logger log;
    struct TlsContext;
    std::unique_ptr<TlsContext> tls;
    int listener = -1;
    int wakeup = -1; // an eventfd
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::atomic<size_t> open{0};
    std::atomic<uint64_t> taken{0};
};

} // namespace wr::server
