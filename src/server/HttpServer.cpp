/*
 * Runs an HTTP/1.1 server, with optional TLS, on one epoll loop plus a pool of threads for the
 * handler. The loop's thread accepts connections, reads bytes into a request reader, and queues a
 * whole request as a job. A pool thread runs the handler, queues the answer and wakes the loop
 * through an eventfd; the loop then writes it. Jobs and answers name their connection by id, so
 * connections stay with the loop's thread and only the queues need the mutex. Bind must succeed
 * before Run, which blocks until Stop is called and closes the listener as it ends.
 */
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "server/ClientAddress.h"

namespace wr::server {

namespace {

// The last OpenSSL error of this thread as a text, and the queue cleared.
std::string openSslError() {
    // ERR_get_error takes the earliest queued error, often the nearest to the cause; the rest are
    // dropped so that they cannot colour a later SSL_get_error on this thread.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "unknown error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// The phrase is for people reading the answer, clients go by the number, so a status missing here
// still makes a valid status line.
const char* reasonOf(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

// The whole answer as one string, so that a partial write needs just an offset to go on from. A
// 200 with the body "hi", no content type and no further headers becomes "HTTP/1.1 200 OK",
// "Content-Length: 2", an empty line and "hi".
std::string serialized(const HttpResponse& response, bool close) {
    std::string text =
        "HTTP/1.1 " + std::to_string(response.Status) + " " + reasonOf(response.Status) + "\r\n";
    if (!response.ContentType.empty())
        text += "Content-Type: " + response.ContentType + "\r\n";
    // Sent for an empty body too (as 0): on a connection that stays open, the length is how the
    // client finds the end of the answer.
    text += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
    for (const auto& [name, value] : response.Headers)
        text += name + ": " + value + "\r\n";
    if (close)
        text += "Connection: close\r\n";
    text += "\r\n";
    text += response.Body;
    return text;
}

// Bytes read from a connection at most before the loop turns to the others.
constexpr size_t ReadChunk = 16 * 1024;
// With ReadChunk this makes 8 * 16 KiB = 128 KiB a turn. What is left in the socket raises a new
// event, as epoll is used level-triggered.
constexpr size_t ReadsPerTurn = 8;
// Seconds a closing connection is read (and what it sends dropped) after its last answer, so that the
// answer is not lost to a reset: the client's unread bytes would make the kernel send one.
constexpr double LingerSeconds = 2;

} // namespace

// Owns the context, so a constructor that throws halfway through the TLS setup still frees it;
// SSL_CTX_free accepts null.
struct HttpServer::TlsContext {
    SSL_CTX* Context = nullptr;
    ~TlsContext() { SSL_CTX_free(Context); }
};

HttpServer::HttpServer(HttpServerSettings serverSettings,
                       bool (*takesBody)(const std::string&, const std::string&), Handler handler,
                       Refusal refusal, Logger log)
    : settings(std::move(serverSettings)), takesBody(takesBody), handler(std::move(handler)),
      refusal(std::move(refusal)), log(std::move(log)) {
    // The default is a steady clock, since deadlines are compared with it: a change of the
    // system's time must not expire or prolong connections.
    if (!settings.Clock)
        settings.Clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    if (settings.TlsCertificateFile.empty() != settings.TlsKeyFile.empty())
        throw std::runtime_error("TLS needs both a certificate and a private key file");
    if (!settings.TlsCertificateFile.empty()) {
        tls = std::make_unique<TlsContext>();
        tls->Context = SSL_CTX_new(TLS_server_method());
        if (!tls->Context)
            throw std::runtime_error("cannot set up TLS: " + openSslError());
        SSL_CTX* ctx = tls->Context;
        SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        // Partial writes let SSL_write report what it has sent so far, as send does, which the
        // offset in Writable relies on. The moving buffer mode lets a write be tried again from
        // another address with the same bytes.
        SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        if (SSL_CTX_use_certificate_chain_file(ctx, settings.TlsCertificateFile.c_str()) != 1)
            throw std::runtime_error("cannot use the TLS certificate " + settings.TlsCertificateFile + ": " +
                                     openSslError());
        if (SSL_CTX_use_PrivateKey_file(ctx, settings.TlsKeyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("cannot use the TLS private key " + settings.TlsKeyFile + ": " +
                                     openSslError());
        if (SSL_CTX_check_private_key(ctx) != 1)
            throw std::runtime_error("the TLS private key " + settings.TlsKeyFile +
                                     " does not match the certificate " + settings.TlsCertificateFile);
    }
    // Non-blocking, so that neither the loop's read nor a thread's write can hang on it.
    wakeup = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeup < 0)
        throw std::runtime_error(std::string("cannot make an eventfd: ") + std::strerror(errno));
}

// Stop does not wait for Run to return, so Run must have ended before the server is destroyed: its
// loop and threads use the members freed here.
HttpServer::~HttpServer() {
    Stop();
    if (listener >= 0)
        ::close(listener);
    ::close(wakeup);
}

// Listens on the first of the host's addresses that can be bound and returns the port, or -1 with
// `error` set. Call it before Run, which registers the listener once at its start.
int HttpServer::Bind(const std::string& host, int port, std::string& error) {
    // Filled in advance for the failing returns below; success clears it.
    error = "cannot listen on " + host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int sock = -1;
    for (addrinfo* at = found; at && sock < 0; at = at->ai_next) {
        sock = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (sock < 0)
            continue;
        // The address may be taken again at once after a restart, never by a second server while the
        // first listens (no SO_REUSEPORT).
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(sock, at->ai_addr, at->ai_addrlen) != 0 || ::listen(sock, 1024) != 0) {
            ::close(sock);
            // Back to -1, so that the loop tries the next address and the check after it sees a
            // failure if none is left.
            sock = -1;
        }
    }
    freeaddrinfo(found);
    if (sock < 0)
        return -1;
    // Asked back from the kernel because port 0 lets it choose: a Bind to 0 may return 49152, say,
    // and callers learn the real port this way.
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(sock, reinterpret_cast<sockaddr*>(&bound), &size);
    const int boundPort = bound.ss_family == AF_INET6
                              ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                              : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    // The former listener is given up once the new one listens, so a failed Bind leaves it in
    // place.
    if (listener >= 0)
        ::close(listener);
    listener = sock;
    error.clear();
    return boundPort;
}

// Adds one to the eventfd's counter, which makes epoll_wait return. The result can be ignored: the
// write would block only with the counter full, and then the eventfd is readable anyway.
void HttpServer::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeup, &one, sizeof one);
}

// Asks Run to end and returns at once. The flag is set before the wake, so that the woken loop
// sees it.
void HttpServer::Stop() {
    stopping = true;
    Wake();
}

// The state of a Run: the connections, and the calls the threads run for them.
struct HttpServer::Loop {
    enum class State { Handshake, Reading, Handling, Writing, Lingering };
    // One client connection, touched by the loop's thread alone. It is destroyed by Close, so a
    // reference to it must not be used after a call that may close it.
    struct Connection {
        uint64_t Id = 0;
        int Fd = -1;
        SSL* Tls = nullptr;
        std::string Address; // as the per-address cap counts it
        std::string Peer;    // the address as written
        int Port = 0;
        State Phase = State::Reading;
        // Lives as long as the connection, not the request: pipelined bytes stay in it for the
        // next one.
        HttpRequestReader Reader;
        bool RequestBegun = false;
        // The one time Sweep checks. It is set anew as the phase changes: idle, headers, whole
        // request, writing, lingering.
        double Deadline = 0;
        double HeadersDeadline = 0;
        double RequestDeadline = 0;
        // Start of the time given to the log: when the headers were whole, or the request itself
        // if both came at once.
        double AnsweringSince = 0;
        bool HeadersRead = false;
        std::string Out;
        // How much of Out has been sent; the bytes before it must not be sent again.
        size_t OutAt = 0;
        bool CloseAfter = false;
        HttpRequest Answered; // the request whose answer is being written, for the log
        HttpResponse Answer;
        bool Logged = true;
        // The epoll events now registered, kept so that Watch can skip a needless system call.
        uint32_t Events = 0;

        Connection(HttpRequestLimits limits, bool (*takesBody)(const std::string&, const std::string&))
            : Reader(limits, takesBody) {}
    };
    // Carries the id, not a pointer: the connection may close while the call waits or runs.
    struct Job {
        uint64_t Id;
        HttpRequest Request;
    };
    struct Done {
        uint64_t Id;
        HttpRequest Request;
        HttpResponse Response;
    };

    HttpServer& Server;
    int Epoll = -1;
    // Ids are not used again, unlike descriptors, so a late event or answer cannot reach a newer
    // connection. Counting from 1 keeps clear of ListenerId.
    uint64_t NextId = 1;
    std::unordered_map<uint64_t, std::unique_ptr<Connection>> Connections;
    // Open connections by address; an entry is removed at zero, so the map does not grow with
    // every address ever seen.
    std::unordered_map<std::string, size_t> PerAddress;
    bool AcceptPaused = false;

    // Guards Jobs, Answered and Ending, which the pool's threads share with the loop. It is held
    // just to move entries in or out, not during a handler or a socket write.
    std::mutex Mutex;
    std::condition_variable Work;
    std::deque<Job> Jobs;
    std::deque<Done> Answered;
    bool Ending = false;
    std::vector<std::thread> Threads;

    static constexpr uint64_t ListenerId = 0;
    static constexpr uint64_t WakeupId = ~uint64_t(0);

    explicit Loop(HttpServer& server) : Server(server) {}

    double Now() const { return Server.settings.Clock(); }

    // Only the body's limit comes from the settings; the others keep their defaults in
    // HttpRequestLimits.
    HttpRequestLimits Limits() const {
        HttpRequestLimits l;
        l.MaxBodyBytes = Server.settings.MaxBodyBytes;
        return l;
    }

    // Changes what epoll reports for the connection. With 0 events, errors and hang-ups are still
    // reported, so a client lost during a call is noticed.
    void Watch(Connection& c, uint32_t events) {
        if (c.Events == events)
            return;
        epoll_event event{};
        event.events = events;
        event.data.u64 = c.Id;
        epoll_ctl(Epoll, EPOLL_CTL_MOD, c.Fd, &event);
        c.Events = events;
    }

    // Releases the connection and its counts, from whatever phase it is in. Callers must return
    // without touching `c` again.
    void Close(Connection& c) {
        if (c.Tls)
            SSL_free(c.Tls);
        // SSL_free leaves the descriptor open, as SSL_set_fd does not hand over its ownership, so
        // it is removed and closed here for both kinds of connection.
        epoll_ctl(Epoll, EPOLL_CTL_DEL, c.Fd, nullptr);
        ::close(c.Fd);
        auto count = PerAddress.find(c.Address);
        if (count != PerAddress.end() && --count->second == 0)
            PerAddress.erase(count);
        --Server.open;
        // Copied first, because the id inside `c` is destroyed by the erase that uses it.
        const uint64_t id = c.Id;
        Connections.erase(id); // c is gone
    }

    // Takes connections until accept4 has none left or fails.
    void Accept() {
        for (;;) {
            sockaddr_storage peer{};
            socklen_t size = sizeof peer;
            const int fd = ::accept4(Server.listener, reinterpret_cast<sockaddr*>(&peer), &size,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: accepting again waits for the next sweep.
                    epoll_ctl(Epoll, EPOLL_CTL_DEL, Server.listener, nullptr);
                    // The listener stays readable while a client waits, so leaving it in epoll
                    // would make the loop spin; Sweep puts it back.
                    AcceptPaused = true;
                }
                return;
            }
            char text[INET6_ADDRSTRLEN] = "";
            int port = 0;
            if (peer.ss_family == AF_INET6) {
                const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&peer);
                inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
                port = ntohs(v6->sin6_port);
            } else {
                const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
                inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
                port = ntohs(v4->sin_port);
            }
            // The text from inet_ntop stands in when no canonical form is given. The proxy test
            // below compares this text exactly.
            const std::string peerText = CanonicalAddress(text).value_or(text);
            const std::string address = ClientAddress(peerText, {}, {});
            // Makes an entry of 0 for a new address, which is why a refusal below erases an entry
            // still at 0. With a cap of 2, the first two connections raise it to 2 and a third
            // finds 2 >= 2 and is closed.
            size_t& fromThere = PerAddress[address];
            // A trusted proxy brings many clients: only the connections in all bound it.
            const bool proxy =
                std::find(Server.settings.TrustedProxies.begin(), Server.settings.TrustedProxies.end(),
                          peerText) != Server.settings.TrustedProxies.end();
            if (Server.open >= Server.settings.MaxConnections ||
                (!proxy && fromThere >= Server.settings.MaxConnectionsPerAddress)) {
                if (fromThere == 0)
                    PerAddress.erase(address);
                ::close(fd);
                continue;
            }
            // Both counts are taken back in Close, so from here on the connection must end through
            // it.
            ++fromThere;
            ++Server.open;
            int yes = 1;
            // An answer's last short segment goes out at once instead of waiting for the client's
            // acknowledgement.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto connection = std::make_unique<Connection>(Limits(), Server.takesBody);
            Connection& c = *connection;
            c.Id = NextId++;
            c.Fd = fd;
            c.Address = address;
            c.Peer = peerText;
            c.Port = port;
            c.Deadline = Now() + Server.settings.IdleSeconds;
            if (Server.tls) {
                c.Tls = SSL_new(Server.tls->Context);
                SSL_set_fd(c.Tls, fd);
                SSL_set_accept_state(c.Tls);
                c.Phase = State::Handshake;
                // The handshake is part of the first request: it has the headers' time.
                c.Deadline = Now() + Server.settings.HeaderSeconds;
            }
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = c.Id;
            epoll_ctl(Epoll, EPOLL_CTL_ADD, fd, &event);
            c.Events = EPOLLIN;
            Connections.emplace(c.Id, std::move(connection));
        }
    }

    // Reads what the connection has: >0 bytes, 0 when it has nothing now, -1 when it ended (or failed).
    ssize_t Receive(Connection& c, char* buffer, size_t size) {
        if (c.Tls) {
            const int n = SSL_read(c.Tls, buffer, int(size));
            if (n > 0)
                return n;
            // SSL_get_error also looks at the thread's error queue, so it must run before the
            // queue is cleared. Clearing then matters because the connections share this thread:
            // an error left by one would make the next one's result look like a failure.
            const int error = SSL_get_error(c.Tls, n);
            ERR_clear_error();
            return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? 0 : -1;
        }
        const ssize_t n = ::recv(c.Fd, buffer, size, 0);
        if (n > 0)
            return n;
        // Nothing to read now is no end: the caller waits for the next event. A recv of 0 bytes
        // means the client closed its side and falls through to -1.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return 0;
        return -1;
    }

    // Writes what it can: the bytes written, -1 when the connection failed.
    ssize_t Transmit(Connection& c, const char* data, size_t size) {
        if (c.Tls) {
            const int n = SSL_write(c.Tls, data, int(size));
            if (n > 0)
                return n;
            const int error = SSL_get_error(c.Tls, n);
            ERR_clear_error();
            return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? 0 : -1;
        }
        // MSG_NOSIGNAL turns a write to a vanished client into an error return instead of SIGPIPE.
        const ssize_t n = ::send(c.Fd, data, size, MSG_NOSIGNAL);
        if (n >= 0)
            return n;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    }

    // Carries the handshake one step on; it may take several events, each coming back here through
    // Readable or Writable.
    void Handshake(Connection& c) {
        const int result = SSL_accept(c.Tls);
        if (result == 1) {
            c.Phase = State::Reading;
            Watch(c, EPOLLIN);
            // The first request may have come along with the handshake's last bytes and be held by
            // OpenSSL already, where epoll cannot see it.
            Readable(c);
            return;
        }
        const int error = SSL_get_error(c.Tls, result);
        ERR_clear_error();
        if (error == SSL_ERROR_WANT_READ)
            Watch(c, EPOLLIN);
        else if (error == SSL_ERROR_WANT_WRITE)
            Watch(c, EPOLLOUT);
        else
            Close(c); // not TLS (a plain HTTP request), or a failed handshake
    }

    // Acts on a readable socket according to the phase. While a call runs or an answer is written
    // it reads nothing, so a client cannot queue up work faster than it takes answers.
    void Readable(Connection& c) {
        if (c.Phase == State::Handshake)
            return Handshake(c);
        if (c.Phase == State::Lingering) {
            char drop[ReadChunk];
            // Bounded like normal reading, so that a client that goes on sending cannot hold up
            // the loop.
            for (size_t turn = 0; turn < ReadsPerTurn; ++turn) {
                const ssize_t n = Receive(c, drop, sizeof drop);
                if (n < 0)
                    return Close(c);
                if (n == 0)
                    return;
            }
            return;
        }
        if (c.Phase != State::Reading)
            return;
        char buffer[ReadChunk];
        // TLS reads on while it holds decrypted bytes: the socket would not wake the loop for them.
        for (size_t turn = 0; turn < ReadsPerTurn || (c.Tls && SSL_pending(c.Tls) > 0); ++turn) {
            const ssize_t n = Receive(c, buffer, sizeof buffer);
            if (n < 0)
                return Close(c); // the client went (a request it left half sent is not answered)
            if (n == 0)
                break;
            c.Reader.Append(std::string_view(buffer, size_t(n)));
            const bool readsOn = Advance(c);
            // Counted once the bytes' deadlines are set.
            Server.taken += size_t(n);
            if (!readsOn)
                return;
        }
    }

    // Reads on in the connection's bytes; false when the connection stopped reading (a request went to
    // the threads, or was refused) or closed.
    bool Advance(Connection& c) {
        // The times run from the request's first bytes and are set once, so a client sending a
        // byte now and then gains nothing. With 10 seconds for headers and 30 for the request, one
        // begun at 100 must have its headers by 110 and be whole by 130.
        if (!c.RequestBegun && c.Reader.Started()) {
            c.RequestBegun = true;
            const double t = Now();
            c.HeadersDeadline = t + Server.settings.HeaderSeconds;
            c.RequestDeadline = t + Server.settings.RequestSeconds;
            c.Deadline = c.HeadersDeadline;
        }
        if (!c.RequestBegun)
            return true;
        switch (c.Reader.Advance()) {
        case HttpRequestReader::Progress::NeedMore:
            return true;
        case HttpRequestReader::Progress::Head:
            // Head may be reported again as the body comes in; the time and deadline are taken the
            // first time.
            if (!c.HeadersRead) {
                c.HeadersRead = true;
                c.AnsweringSince = Now();
                c.Deadline = c.RequestDeadline;
            }
            if (c.Reader.WantsContinue()) {
                // Marked before sending, so that later body bytes do not bring a second "100
                // Continue".
                c.Reader.ContinueSent();
                const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
                if (Transmit(c, go.data(), go.size()) < 0) {
                    Close(c);
                    return false;
                }
            }
            return true;
        // The connection stops reading until the answer is written, so it has one call at a time
        // and pipelined requests are answered in order.
        case HttpRequestReader::Progress::Whole: {
            if (!c.HeadersRead)
                c.AnsweringSince = Now();
            HttpRequest request = c.Reader.Take();
            request.RemoteAddress = c.Peer;
            request.RemotePort = c.Port;
            c.Phase = State::Handling;
            Watch(c, 0);
            {
                std::lock_guard lock(Mutex);
                Jobs.push_back(Job{c.Id, std::move(request)});
            }
            Work.notify_one();
            return false;
        }
        case HttpRequestReader::Progress::Refused: {
            if (!c.HeadersRead)
                c.AnsweringSince = Now();
            // A copy, perhaps with just part of the request filled in, which the log gets with the
            // answer.
            HttpRequest request = c.Reader.Current();
            request.RemoteAddress = c.Peer;
            request.RemotePort = c.Port;
            HttpResponse response;
            Server.refusal(c.Reader.Failure().Code, c.Reader.Failure().Message, response);
            // Set after the refusal callback, so that it holds whatever that wrote: the bytes
            // after a refused request cannot be read as a new one.
            response.Close = true;
            Answer(c, std::move(request), std::move(response));
            return false;
        }
        }
        return false;
    }

    // Starts writing an answer, from a call or a refusal. It may close the connection at once, so
    // `c` must not be used after it.
    void Answer(Connection& c, HttpRequest request, HttpResponse response) {
        // Read before the request and response are moved away below. A server that is stopping
        // also closes after the answer.
        c.CloseAfter = response.Close || request.CloseAfter || Server.stopping;
        c.Out = serialized(response, c.CloseAfter);
        c.OutAt = 0;
        c.Answered = std::move(request);
        c.Answer = std::move(response);
        c.Answer.Body.clear(); // the log needs the status only
        c.Logged = false;
        c.Phase = State::Writing;
        // Covers the whole answer: progress does not extend it, so a client reading very slowly is
        // cut off.
        c.Deadline = Now() + Server.settings.WriteSeconds;
        Writable(c);
    }

    void Writable(Connection& c) {
        if (c.Phase == State::Handshake)
            return Handshake(c);
        if (c.Phase != State::Writing)
            return;
        // The deadlines after the answer count from before its last bytes go out: a client that has read
        // them finds the connection's next deadline already set.
        const double sentAt = Now();
        // Of 40000 bytes the socket may take 16384: OutAt becomes 16384, and once it takes no
        // more, the next EPOLLOUT goes on from there.
        while (c.OutAt < c.Out.size()) {
            const ssize_t n = Transmit(c, c.Out.data() + c.OutAt, c.Out.size() - c.OutAt);
            if (n < 0)
                return Close(c);
            if (n == 0) {
                Watch(c, EPOLLOUT);
                return;
            }
            c.OutAt += size_t(n);
        }
        // Reached when the whole answer was handed to the socket; one cut off by an error or the
        // deadline is not logged.
        if (Server.log && !c.Logged)
            Server.log(c.Answered, c.Answer, Now() - c.AnsweringSince);
        c.Logged = true;
        c.Out.clear();
        c.OutAt = 0;
        if (c.CloseAfter) {
            // What the client still sends is read and dropped for a moment, so that the answer reaches it.
            if (c.Tls)
                SSL_shutdown(c.Tls);
            ::shutdown(c.Fd, SHUT_WR);
            c.Phase = State::Lingering;
            c.Deadline = sentAt + LingerSeconds;
            Watch(c, EPOLLIN);
            return;
        }
        // Kept alive: the next request may be here already (pipelined).
        c.Phase = State::Reading;
        // Cleared before Advance, which would otherwise take the next request for the old one and
        // leave its deadlines unset.
        c.RequestBegun = false;
        c.HeadersRead = false;
        c.Deadline = sentAt + Server.settings.IdleSeconds;
        Watch(c, EPOLLIN);
        // False means that a call was queued, or that a refusal was answered and `c` may be gone.
        if (!Advance(c))
            return;
        // Also fetches bytes OpenSSL decrypted earlier, for which no event would come.
        Readable(c);
    }

    // Takes the finished calls' answers back to their connections.
    void Finished() {
        uint64_t drained = 0;
        // Emptied before the answers are taken: one queued after the swap then makes the eventfd
        // readable again. The other way round, its wake could be swallowed and the answer left
        // waiting. Several wakes add up and one read clears them.
        [[maybe_unused]] const ssize_t n = ::read(Server.wakeup, &drained, sizeof drained);
        std::deque<Done> answers;
        {
            std::lock_guard lock(Mutex);
            // Swapped out, so that the writing below does not keep the threads waiting for the
            // mutex.
            answers.swap(Answered);
        }
        for (Done& d : answers) {
            // The client may have gone during the call; its answer is then dropped.
            auto found = Connections.find(d.Id);
            if (found != Connections.end())
                Answer(*found->second, std::move(d.Request), std::move(d.Response));
        }
    }

    // Closes the connections past their deadline. One whose call is running is spared, so the loop
    // puts no time limit on the handler.
    void Sweep() {
        const double t = Now();
        // Collected first, because Close erases from the map and would invalidate the iteration.
        std::vector<uint64_t> late;
        for (const auto& [id, c] : Connections)
            if (c->Phase != State::Handling && t > c->Deadline)
                late.push_back(id);
        for (uint64_t id : late)
            Close(*Connections.at(id));
        if (AcceptPaused) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = ListenerId;
            if (epoll_ctl(Epoll, EPOLL_CTL_ADD, Server.listener, &event) == 0)
                AcceptPaused = false;
        }
    }

    // The body of each pool thread: takes a job, runs the handler without the lock, and hands the
    // answer back.
    void RunCalls() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(Mutex);
                Work.wait(lock, [&] { return Ending || !Jobs.empty(); });
                // Checked before the queue, so jobs still waiting when the server ends are not
                // run.
                if (Ending)
                    return;
                job = std::move(Jobs.front());
                Jobs.pop_front();
            }
            HttpResponse response;
            try {
                Server.handler(job.Request, response);
            } catch (...) {
                // Starts afresh, so that nothing the handler wrote before it threw gets into the
                // answer. The exception must stop here: leaving the thread's function, it would
                // end the process.
                response = HttpResponse{};
                Server.refusal(Status::Unavailable, "the backend failed to answer", response);
            }
            {
                std::lock_guard lock(Mutex);
                Answered.push_back(Done{job.Id, std::move(job.Request), std::move(response)});
            }
            Server.Wake();
        }
    }

    bool Run() {
        Epoll = epoll_create1(EPOLL_CLOEXEC);
        if (Epoll < 0)
            return false;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = ListenerId;
        epoll_ctl(Epoll, EPOLL_CTL_ADD, Server.listener, &event);
        event.data.u64 = WakeupId;
        epoll_ctl(Epoll, EPOLL_CTL_ADD, Server.wakeup, &event);
        // At least one thread, since with none a queued job would wait forever.
        for (int i = 0; i < std::max(Server.settings.Threads, 1); ++i)
            Threads.emplace_back([this] { RunCalls(); });
        Server.running = true;
        epoll_event events[256];
        while (!Server.stopping) {
            // The deadlines are checked at least ten times a second.
            const int count = epoll_wait(Epoll, events, 256, 100);
            for (int i = 0; i < count && !Server.stopping; ++i) {
                const uint64_t id = events[i].data.u64;
                if (id == ListenerId) {
                    Accept();
                    continue;
                }
                if (id == WakeupId) {
                    Finished();
                    continue;
                }
                // An earlier event of the same batch may have closed this connection, so the id is
                // looked up and a stale event passed over.
                auto found = Connections.find(id);
                if (found == Connections.end())
                    continue;
                Connection& c = *found->second;
                // With EPOLLIN also set, there may be bytes left to read; reading then finds the
                // end by itself.
                if (events[i].events & (EPOLLERR | EPOLLHUP) && !(events[i].events & EPOLLIN)) {
                    Close(c);
                    continue;
                }
                if (events[i].events & EPOLLOUT)
                    Writable(c);
                else if (events[i].events & (EPOLLIN | EPOLLHUP))
                    Readable(c);
            }
            Sweep();
        }
        {
            std::lock_guard lock(Mutex);
            // Set under the mutex: otherwise a thread that had just found it false, but was not
            // yet waiting, would miss the notification and join would hang.
            Ending = true;
        }
        Work.notify_all();
        // Waits for handlers still running, however long they take; their answers are no longer
        // sent.
        for (std::thread& thread : Threads)
            thread.join();
        // Close erases the entry, so the first one is taken anew until none is left.
        while (!Connections.empty())
            Close(*Connections.begin()->second);
        ::close(Epoll);
        Server.running = false;
        return true;
    }
};

bool HttpServer::Run() {
    if (listener < 0)
        return false;
    // A TLS write to a client that went raises SIGPIPE on the writing thread (OpenSSL writes with
    // write(), not send(MSG_NOSIGNAL)): blocked on the loop's thread, the write fails with EPIPE instead,
    // and the signals left pending are taken before the thread's mask is restored.
    sigset_t pipe, before;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    // The pool's threads start inside Run and inherit this mask, so SIGPIPE is blocked on them
    // too.
    Loop loop(*this);
    const bool ok = loop.Run();
    const timespec none{0, 0};
    // With a zero timeout this polls: it takes a pending SIGPIPE, and ends when none is left.
    while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(listener);
    // Running again needs a new Bind first.
    listener = -1;
    return ok;
}

} // namespace wr::server
