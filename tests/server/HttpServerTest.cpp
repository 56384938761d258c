#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/HttpServer.h"

namespace wr::server {
namespace {

// A connection of the test's own to the loopback server, from a loopback address of its choice.
class RawConnection {
public:
    RawConnection(int port, const char* from = "127.0.0.1") {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, from, &source.sin_addr);
        ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A watchdog only: every wait below ends on the server's doing long before it.
        timeval timeout{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void Send(const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Everything until the server closes the connection; `closed` tells whether it did (else the
    // watchdog ran out).
    std::string ReadUntilClosed(bool& closed) {
        std::string received;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed = n == 0 || errno == ECONNRESET;
                return received;
            }
            received.append(buffer, size_t(n));
        }
    }
    // One answer (up to its end; the test's answers have no body beyond Content-Length 2).
    std::string ReadAnswer() {
        std::string received;
        char c = 0;
        while (received.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1)
            received += c;
        char body[2];
        if (::recv(fd, body, 2, MSG_WAITALL) == 2)
            received.append(body, 2);
        return received;
    }
    bool Connected() const { return connected; }

private:
    int fd = -1;
    bool connected = false;
};

bool noBody(const std::string&, const std::string&) {
    return false;
}

// A server answering every request "ok" with a clock the test moves.
class HttpServerTest : public ::testing::Test {
protected:
    std::atomic<double> clock{1000};
    HttpServerSettings settings = [this] {
        HttpServerSettings s;
        s.Threads = 1;
        s.Clock = [this] { return clock.load(); };
        return s;
    }();
    std::unique_ptr<HttpServer> server;
    std::thread loop;
    int port = 0;

    void start() {
        server = std::make_unique<HttpServer>(
            settings, noBody,
            [](const HttpRequest&, HttpResponse& res) {
                res.ContentType = "text/plain";
                res.Body = "ok";
            },
            [](Status code, const std::string& message, HttpResponse& res) {
                res.Status = int(code);
                res.Body = message;
            });
        std::string error;
        port = server->Bind("127.0.0.1", 0, error);
        ASSERT_GT(port, 0) << error;
        loop = std::thread([this] { server->Run(); });
        while (!server->IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        if (server)
            server->Stop();
        if (loop.joinable())
            loop.join();
    }
    // Moves the clock on and has the server look at its deadlines.
    void advance(double seconds) {
        clock = clock + seconds;
        server->Wake();
    }
    // Waits (a watchdog only) until the server has taken in this many bytes of requests.
    bool takes(uint64_t bytes) {
        for (int i = 0; i < 20000 && server->BytesTaken() < bytes; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server->BytesTaken() >= bytes;
    }
    // Waits (a watchdog only) until the server holds this many connections.
    bool settlesAt(size_t connections) {
        for (int i = 0; i < 20000 && server->Connections() != connections; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server->Connections() == connections;
    }
    static std::string get(const std::string& path, const std::string& headers = {}) {
        return "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n";
    }
};

// A silent connection is closed after the idle time, one that sends its headers slowly after the headers'
// time from its first byte, one that sends its body slowly after the request's time, and a kept-alive
// one after the idle time from its last answer: each by the server's own clock.
TEST_F(HttpServerTest, ConnectionsPastTheirDeadlinesAreClosed) {
    settings.IdleSeconds = 5;
    settings.HeaderSeconds = 3;
    settings.RequestSeconds = 8;
    start();
    RawConnection silent(port), slowHead(port), slowBody(port), keptAlive(port);
    const std::string head = "GET /x HTTP/1.1\r\nHo",
                      body = "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc";
    slowHead.Send(head);
    slowBody.Send(body);
    keptAlive.Send(get("/x"));
    EXPECT_NE(keptAlive.ReadAnswer().find("200 OK"), std::string::npos);
    ASSERT_TRUE(settlesAt(4));
    // Every byte sent has been taken in (and set its deadlines) before the clock moves.
    ASSERT_TRUE(takes(head.size() + body.size() + get("/x").size()));

    advance(3.5); // past the headers' time
    bool closed = false;
    EXPECT_EQ(slowHead.ReadUntilClosed(closed), "") << "closed unanswered";
    EXPECT_TRUE(closed);
    ASSERT_TRUE(settlesAt(3));
    advance(2); // past the idle time
    silent.ReadUntilClosed(closed);
    EXPECT_TRUE(closed);
    keptAlive.ReadUntilClosed(closed);
    EXPECT_TRUE(closed);
    ASSERT_TRUE(settlesAt(1)) << "the body's request is still within its time";
    advance(3); // past the request's time
    slowBody.ReadUntilClosed(closed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(settlesAt(0));
}

// Past the connections allowed from one address, one more from it is closed at once, while another
// address and the connections held are served.
TEST_F(HttpServerTest, ConnectionsAreCappedPerAddressAndInAll) {
    settings.MaxConnectionsPerAddress = 3;
    settings.MaxConnections = 5;
    start();
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawConnection>(port, "127.0.0.2"));
    ASSERT_TRUE(settlesAt(3));
    RawConnection oneTooMany(port, "127.0.0.2");
    bool closed = false;
    oneTooMany.Send(get("/x"));
    EXPECT_EQ(oneTooMany.ReadUntilClosed(closed), "");
    EXPECT_TRUE(closed);

    RawConnection other(port, "127.0.0.3");
    other.Send(get("/x"));
    EXPECT_NE(other.ReadAnswer().find("200 OK"), std::string::npos);
    held[0]->Send(get("/x"));
    EXPECT_NE(held[0]->ReadAnswer().find("200 OK"), std::string::npos);

    RawConnection fifth(port, "127.0.0.4");
    ASSERT_TRUE(settlesAt(5));
    RawConnection sixth(port, "127.0.0.5");
    sixth.Send(get("/x"));
    EXPECT_EQ(sixth.ReadUntilClosed(closed), "") << "past the connections in all";
    EXPECT_TRUE(closed);
}

// A trusted proxy brings many clients on its connections: only the cap in all bounds them.
TEST_F(HttpServerTest, ATrustedProxyHasNoCapOfItsOwn) {
    settings.MaxConnectionsPerAddress = 2;
    settings.TrustedProxies = {"127.0.0.6"};
    start();
    std::vector<std::unique_ptr<RawConnection>> proxied;
    for (int i = 0; i < 4; ++i)
        proxied.push_back(std::make_unique<RawConnection>(port, "127.0.0.6"));
    ASSERT_TRUE(settlesAt(4));
    proxied.back()->Send(get("/x"));
    EXPECT_NE(proxied.back()->ReadAnswer().find("200 OK"), std::string::npos);
}

// With one thread for the calls, a request is answered while hundreds of silent and slow connections
// are held: they hold no thread. Stopping the server ends it whatever those connections do.
TEST_F(HttpServerTest, HeldConnectionsDoNotKeepOthersWaitingOrTheServerRunning) {
    start();
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 400; ++i) {
        const std::string from = "127.0.1." + std::to_string(1 + i / 50);
        held.push_back(std::make_unique<RawConnection>(port, from.c_str()));
        if (i % 2 == 1)
            held.back()->Send("GET /x HTTP/1.1\r\nX-Slow: "); // headers that never end
    }
    ASSERT_TRUE(settlesAt(400));
    RawConnection client(port);
    client.Send(get("/x"));
    EXPECT_NE(client.ReadAnswer().find("200 OK"), std::string::npos);

    server->Stop();
    loop.join(); // a watchdog: ctest's timeout
    EXPECT_FALSE(server->IsRunning());
    bool closed = false;
    held[1]->ReadUntilClosed(closed);
    EXPECT_TRUE(closed);
}

// Requests sent one after another without waiting are answered in order; a request after
// "Connection: close" is not read.
TEST_F(HttpServerTest, PipelinedRequestsAreAnsweredInOrder) {
    start();
    RawConnection connection(port);
    connection.Send(get("/a") + get("/b") + "POST /c HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc" +
                    get("/d", "Connection: close\r\n") + get("/e"));
    bool closed = false;
    const std::string answers = connection.ReadUntilClosed(closed);
    EXPECT_TRUE(closed);
    size_t count = 0;
    for (size_t at = answers.find("HTTP/1.1 200 OK"); at != std::string::npos;
         at = answers.find("HTTP/1.1 200 OK", at + 1))
        ++count;
    EXPECT_EQ(count, 4u) << answers;
    EXPECT_NE(answers.rfind("Connection: close"), std::string::npos);
}

} // namespace
} // namespace wr::server
