/*
 * Checks the backend's HTTP side by sending real requests to a server on the loopback address.
 * Ordinary calls go through an HTTP client, and requests that such a client would not produce are
 * written byte by byte to a socket, with the answers taken apart by hand. The fixture starts a
 * server over either store with a small write allowance, and most of its tests first sign in over
 * HTTP and then use the ticket as a bearer header. Logging, port and client address tests stand
 * apart from it, because they need their own server settings or no server at all.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "server/HttpBackendApi.h"
#include "server/HttpContract.h"
#include "support/LoopbackServer.h"
#include "support/PostgresCluster.h"

namespace wr::server {
namespace {

using Json = nlohmann::json;

// An answer read off a raw connection: its status line's code, its headers' text and its body, and
// whether the server closed the connection after it.
struct RawAnswer {
    int Status = 0;
    // The status line and the headers, up to and including the line end of the last header,
    // without the blank line.
    std::string Head;
    std::string Body;
    bool Closed = false;
};

// Bytes a client library would not send, on a connection of their own to the loopback server: the
// answers, in order, to the requests in them, up to `answers`. With `seeClose` the last answer tells
// whether the server closed the connection after it (a server keeping it alive sends nothing for 3 s, and
// would only close it after 5 s).
std::vector<RawAnswer> rawExchange(int port, const std::string& bytes, size_t answers = 1,
                                   bool seeClose = false) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Applies to each read by itself, not to the exchange as a whole, so a server that keeps
    // sending can take longer than 3 seconds in total.
    timeval timeout{3, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::vector<RawAnswer> result;
    // A failed connection is reported here and gives an empty result. The tests then stop at their
    // check of the number of answers instead of reading one that is not there.
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        ADD_FAILURE() << "cannot connect to the loopback server";
        return result;
    }
    // A refused request may be answered before all of it is sent: a failed send is the server's close.
    for (size_t sent = 0; sent < bytes.size();) {
        // A send may take only part of the bytes, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it the signal
        // would end the whole test program.
        const ssize_t n = ::send(sock, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    // Kept across the answers: one read may bring the end of one answer and the start of the next,
    // and the extra bytes wait here for the next turn of the loop.
    std::string received;
    bool closed = false;
    // Adds what one read brings to the buffer and tells whether it brought anything. The loops
    // below use that to stop waiting.
    const auto more = [&] {
        char buffer[65536];
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n > 0)
            received.append(buffer, size_t(n));
        else
            closed = true; // the server's close, or a reset, or no byte for 3 s
        return n > 0;
    };
    while (result.size() < answers) {
        size_t headEnd = received.find("\r\n\r\n");
        while (headEnd == std::string::npos && more())
            headEnd = received.find("\r\n\r\n");
        // No complete set of headers came, so there are no further answers. The caller gets those
        // read so far and sees from their number that some are missing.
        if (headEnd == std::string::npos)
            break;
        RawAnswer answer;
        answer.Head = received.substr(0, headEnd + 2);
        // The code follows the first space of the status line: in "HTTP/1.1 404 Not Found" reading
        // starts at the 4 and stops at the next space.
        answer.Status = std::atoi(answer.Head.c_str() + answer.Head.find(' ') + 1);
        // The header is looked for in exactly this spelling, and its name, colon and space are the
        // 16 characters skipped to reach the number. An answer without it is taken to have no
        // body, so answers sent in chunks cannot be read here.
        const size_t length = answer.Head.find("Content-Length: ");
        const size_t bodyBytes =
            length == std::string::npos ? 0 : std::stoul(answer.Head.substr(length + 16));
        // Reads until the whole body has arrived. If the connection ends sooner, the body is
        // simply shorter than announced.
        while (received.size() < headEnd + 4 + bodyBytes && more()) {
        }
        answer.Body = received.substr(headEnd + 4, bodyBytes);
        // Removes just this answer, with the 4 bytes of the blank line, so that the next one
        // starts at the front of the buffer.
        received.erase(0, headEnd + 4 + bodyBytes);
        result.push_back(std::move(answer));
    }
    if (seeClose && !result.empty() && received.empty()) {
        while (!closed && more()) {
        }
        result.back().Closed = closed;
    }
    ::close(sock);
    return result;
}

// A body in chunks of at most 4 KiB.
std::string chunked(const std::string& body) {
    // Each chunk has its length in hexadecimal before it, and a chunk of length 0 ends the body.
    // For 5,000 bytes that is "1000" and 4,096 bytes, "388" and 904 bytes, then "0". An empty body
    // is the final chunk alone.
    std::string text;
    for (size_t at = 0; at < body.size(); at += 4096) {
        const std::string chunk = body.substr(at, 4096);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        text += size + chunk + "\r\n";
    }
    return text + "0\r\n\r\n";
}

// A request of the method and path with the headers (each ending in CRLF) and the bytes after them.
std::string rawRequest(const std::string& method, const std::string& path, const std::string& headers,
                       const std::string& rest = {}) {
    // Adds no length or encoding of its own: what the headers say about the body and what is
    // really sent can be made to differ. The blank line that ends the headers is added here.
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n" + rest;
}

// The server over either store (the test's parameter).
class HttpApiTest : public ::testing::TestWithParam<std::string> {
protected:
    // Five writes at once and then one in 1,000 seconds, so in practice nothing refills during a
    // test. A test that adds accepted writes must stay within five for a player, counting large
    // ones as more, or sign in another. The allowance is set low for WritesPastTheRateAre429.
    test::LoopbackServer server{[] {
                                    ServiceSettings settings;
                                    settings.WriteBurst = 5;
                                    settings.WritesPerSecond = 0.001;
                                    return settings;
                                }(),
                                {},
                                GetParam() == "postgresql" ? test::PostgresCluster::Shared().FreshDatabase()
                                                           : std::string()};
    // Declared after the server because it needs the address the server has once it is running.
    httplib::Client http{server.Url()};

    std::string signIn(char fill) {
        auto res = http.Post(
            "/v1/login/custom-id",
            Json{{"titleId", "wallride"}, {"customId", std::string(64, fill)}, {"createAccount", true}}
                .dump(),
            "application/json");
        EXPECT_TRUE(res);
        EXPECT_EQ(res->status, 200) << res->body;
        // Besides giving the ticket, each sign-in made through here checks the form of the reply:
        // an id of 16 characters and a true or false for newlyCreated.
        const Json body = Json::parse(res->body);
        EXPECT_EQ(body["playerId"].get<std::string>().size(), 16u);
        EXPECT_TRUE(body["newlyCreated"].is_boolean());
        return body["sessionTicket"];
    }
    static httplib::Headers bearer(const std::string& ticket) {
        return {{"Authorization", "Bearer " + ticket}};
    }
    // The status and the error message of an answer that must be a JSON error.
    static std::pair<int, std::string> error(const httplib::Result& res) {
        EXPECT_TRUE(res);
        // Without an answer there is no body to read. The status 0 matches no expected one, so the
        // calling test fails at its own comparison as well.
        if (!res)
            return {0, {}};
        // Parses without exceptions: text that is not JSON gives a value that is no object, and
        // the check on the next line reports it along with the text.
        const Json body = Json::parse(res->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error")) << res->body;
        // The code is sent twice, in the status line and in the body, and the two must agree.
        EXPECT_EQ(body["error"]["code"], res->status);
        return {res->status, body["error"].value("message", "")};
    }
};

TEST_P(HttpApiTest, TheRoutesOfTheContract) {
    const std::string ticket = signIn('a');
    // Set on the service object directly; the HTTP call below only reads it.
    server.Service().SetTitleData("MainData", R"({"GarageAdvEachNLoads":4})");
    auto title = http.Get("/v1/title-data", bearer(ticket));
    ASSERT_EQ(title->status, 200);
    // A value is a text that happens to hold JSON. It comes back as the same text and is not
    // unpacked into the answer.
    EXPECT_EQ(Json::parse(title->body), (Json{{"data", {{"MainData", R"({"GarageAdvEachNLoads":4})"}}}}));

    auto put = http.Put("/v1/player/data", bearer(ticket), R"({"data": {"PlayerData": "{\"version\":9}"}})",
                        "application/json");
    ASSERT_EQ(put->status, 200) << put->body;
    // Keys are given as one list with commas. The one that is not stored is left out of the
    // answer, with no error and no empty value.
    auto get = http.Get("/v1/player/data?keys=PlayerData,Missing", bearer(ticket));
    ASSERT_EQ(get->status, 200);
    EXPECT_EQ(Json::parse(get->body), (Json{{"data", {{"PlayerData", "{\"version\":9}"}}}}));

    auto name =
        http.Post("/v1/player/display-name", bearer(ticket), R"({"displayName": "Ace"})", "application/json");
    ASSERT_EQ(name->status, 200);
    EXPECT_EQ(Json::parse(name->body), (Json{{"displayName", "Ace"}}));
    auto stats = http.Post("/v1/player/statistics", bearer(ticket),
                           R"({"statistics":[{"name":"Score","value":77}]})", "application/json");
    ASSERT_EQ(stats->status, 200);
    // Comes after the name and the score on purpose: the entry it returns must show both, which
    // ties the three routes together.
    auto board = http.Get("/v1/leaderboard/around-player?statistic=Score&max=20", bearer(ticket));
    ASSERT_EQ(board->status, 200);
    const Json entries = Json::parse(board->body)["entries"];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["displayName"], "Ace");
    EXPECT_EQ(entries[0]["position"], 0);
    EXPECT_EQ(entries[0]["value"], 77);
    auto event = http.Post("/v1/player/events", bearer(ticket),
                           R"({"eventName":"finish","body":{"Score":77}})", "application/json");
    ASSERT_EQ(event->status, 200);
}

TEST_P(HttpApiTest, BadInputGetsAClearErrorAndChangesNothing) {
    const std::string ticket = signIn('a');
    struct Case {
        const char* Name;
        const char* Method;
        std::string Path;
        std::string Body;
        // Set for the calls that need a ticket, so that they get past the sign-in check and are
        // refused for the fault under test. Without it they would all be 401.
        bool WithTicket;
        int Status;
    };
    // A known path with a method it does not serve is answered 404, the same as an unknown path.
    // The last body is 65 KiB of text and so is over the limit of 65,536 bytes by its value alone.
    const Case cases[] = {
        {"malformed JSON", "POST", "/v1/login/custom-id", "{\"titleId\":", false, 400},
        {"a JSON list", "POST", "/v1/login/custom-id", "[]", false, 400},
        {"a missing field", "POST", "/v1/login/custom-id", R"({"titleId":"wallride","createAccount":true})",
         false, 400},
        {"a wrong type", "POST", "/v1/login/custom-id",
         R"({"titleId":"wallride","customId":12,"createAccount":true})", false, 400},
        {"a wrong title", "POST", "/v1/login/custom-id",
         R"({"titleId":"other","customId":")" + std::string(64, 'a') + R"(","createAccount":true})", false,
         400},
        {"no ticket", "GET", "/v1/title-data", "", false, 401},
        {"a data value that is not text", "PUT", "/v1/player/data", R"({"data":{"PlayerData":5}})", true,
         400},
        {"a statistic without value", "POST", "/v1/player/statistics", R"({"statistics":[{"name":"Score"}]})",
         true, 400},
        {"a leaderboard size that is not a number", "GET",
         "/v1/leaderboard/around-player?statistic=Score&max=x", "", true, 400},
        {"an unknown route", "GET", "/v1/players/all", "", true, 404},
        {"an unknown method", "DELETE", "/v1/player/data", "", true, 404},
        {"a body over 64 KiB", "PUT", "/v1/player/data",
         R"({"data":{"PlayerData":")" + std::string(65 * 1024, 'x') + "\"}}", true, 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        httplib::Headers headers = c.WithTicket ? bearer(ticket) : httplib::Headers{};
        const std::string method = c.Method;
        // Anything that is not GET, PUT or DELETE goes out as POST, so a new case with another
        // method needs a branch here.
        httplib::Result res =
            method == "GET"      ? http.Get(c.Path.c_str(), headers)
            : method == "PUT"    ? http.Put(c.Path.c_str(), headers, c.Body, "application/json")
            : method == "DELETE" ? http.Delete(c.Path.c_str(), headers)
                                 : http.Post(c.Path.c_str(), headers, c.Body, "application/json");
        const auto [status, message] = error(res);
        EXPECT_EQ(status, c.Status);
        EXPECT_FALSE(message.empty());
    }
    // Two of the cases were writes to this very data, one with a number as its value and one too
    // large. The empty object shows that neither left a part behind.
    auto get = http.Get("/v1/player/data", bearer(ticket));
    EXPECT_EQ(Json::parse(get->body), (Json{{"data", Json::object()}}));
}

// Every route of the contract is served: a well-formed call that signs nobody in (no ticket, an unknown
// custom id, an auth code this backend does not accept) is refused 401, never 404 as a route the server
// does not know; the health check, which takes no ticket, answers 200. A route added to the contract and
// not served fails here.
TEST_P(HttpApiTest, EveryRouteOfTheContractIsServed) {
    namespace Field = HttpContract::Field;
    // Method and path together, since one path can serve two methods, as /v1/player/data does for
    // reading and writing.
    const auto name = [](const HttpContract::Route& route) {
        return std::string(route.Method) + " " + std::string(route.Path);
    };
    // Bodies for the routes that need one, correct in form, so that only the missing identity can
    // be refused. The additional braces around the statistic make it a list holding one object. A
    // new route with a body needs an entry here, or it is sent empty text and may be refused for
    // that instead of with 401.
    const std::map<std::string, Json> bodies = {
        {name(HttpContract::LoginWithCustomId),
         {{Field::TitleId, "wallride"},
          {Field::CustomId, std::string(64, 'u')},
          {Field::CreateAccount, false}}},
        {name(HttpContract::LoginWithServerAuthCode),
         {{Field::TitleId, "wallride"},
          {Field::ServerAuthCode, "gs1.user.1.nonce.sig"},
          {Field::CreateAccount, false}}},
        {name(HttpContract::SetDisplayName), {{Field::DisplayName, "Ace"}}},
        {name(HttpContract::SetUserData), {{Field::Data, {{"PlayerData", "p"}}}}},
        {name(HttpContract::UpdateStatistics),
         {{Field::Statistics, {{{Field::Name, "Score"}, {Field::Value, 1}}}}}},
        {name(HttpContract::WriteEvent), {{Field::EventName, "finish"}}},
    };
    for (const HttpContract::Route& route : HttpContract::Routes) {
        SCOPED_TRACE(name(route));
        const std::string path(route.Path);
        const auto body = bodies.find(name(route));
        const std::string text = body == bodies.end() ? std::string() : body->second.dump();
        // Routes are called as GET or PUT when the contract says so and as POST otherwise.
        httplib::Result res = route.Method == HttpContract::Get ? http.Get(path.c_str())
                              : route.Method == HttpContract::Put
                                  ? http.Put(path.c_str(), text, "application/json")
                                  : http.Post(path.c_str(), text, "application/json");
        if (name(route) == name(HttpContract::Health)) {
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 200) << "the health check takes no ticket: " << res->body;
            EXPECT_EQ(Json::parse(res->body), Json::object());
            continue;
        }
        const auto [status, message] = error(res);
        EXPECT_EQ(status, 401) << message;
    }
}

TEST_P(HttpApiTest, WritesPastTheRateAre429) {
    const std::string ticket = signIn('r');
    // As many events as the fixture's write allowance holds. Each must pass, so the refusal after
    // the loop comes at the sixth and not sooner.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(
            http.Post("/v1/player/events", bearer(ticket), R"({"eventName":"finish"})", "application/json")
                ->status,
            200);
    const auto [status, message] = error(
        http.Post("/v1/player/events", bearer(ticket), R"({"eventName":"finish"})", "application/json"));
    EXPECT_EQ(status, 429);
    // Reads do not draw on the write allowance, so the same ticket still works for them.
    EXPECT_EQ(http.Get("/v1/title-data", bearer(ticket))->status, 200);
}

TEST_P(HttpApiTest, TheClientLibrarySpeaksTheContract) {
    std::string error;
    auto api = HttpBackendApi::Connect(server.Url(), error);
    ASSERT_TRUE(api) << error;
    auto login = api->LoginWithCustomId("wallride", std::string(64, 'c'), true);
    ASSERT_TRUE(login.Ok()) << login.Error;
    EXPECT_TRUE(login.Value.NewlyCreated);
    EXPECT_TRUE(api->SetUserData(login.Value.SessionTicket, {{"PlayerData", "p"}}).Ok());
    EXPECT_EQ(api->GetUserData(login.Value.SessionTicket, {"PlayerData"}).Value.at("PlayerData"), "p");
    // The refusal reaches the caller with the server's status and its own message, as if the
    // service had been called directly.
    auto refused = api->GetTitleData("forged");
    EXPECT_EQ(refused.Code, Status::Unauthorized);
    EXPECT_EQ(refused.Error, "a valid session ticket is required");
    // In turn: no scheme, a scheme that is not served, no host, and a path after the host. All
    // four are refused when connecting, before any call is made.
    for (const char* bad : {"localhost:8787", "ftp://host", "http://", "http://host/path"})
        EXPECT_FALSE(HttpBackendApi::Connect(bad, error)) << bad;

    server.Stop();
    // With the server gone the call returns Unavailable and names the address it tried, so a
    // caller handles this like any other refused call.
    auto down = api->GetTitleData(login.Value.SessionTicket);
    EXPECT_EQ(down.Code, Status::Unavailable);
    EXPECT_NE(down.Error.find("cannot reach the backend at " + server.Url()), std::string::npos)
        << down.Error;
    // The same client object is used again without connecting anew, so the server must return on
    // the address it had. The ticket still works because sessions are kept in the database.
    server.Start();
    EXPECT_TRUE(api->GetTitleData(login.Value.SessionTicket).Ok()) << "the ticket outlives a restart";
}

TEST_P(HttpApiTest, ADeeplyNestedBodyIsRefusedOnEveryRoute) {
    const std::string ticket = signIn('d');
    // As many opening brackets as closing ones: lists within lists, as deep as the number given.
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Inside an event's body, which is one level below the request's object.
    const auto event = [&](size_t depth) {
        // The request and the event's body are the two outer levels, so 2 is taken off to make the
        // depth given the total: 512 has 510 brackets inside two objects. Depths below 2 would
        // wrap around, as the type is unsigned.
        return R"({"eventName":"finish","body":{"deep":)" + nested(depth - 2) + "}}";
    };
    struct Case {
        const char* Name;
        std::string Method;
        std::string Path;
        std::string Body;
        int Status;
    };
    // The limit lies between 512 and 513 levels. All bodies stay below 64 KiB, the largest being
    // about 60,000 bytes, so the size limit does not answer first. The brackets inside a text show
    // that depth is counted by structure and not by counting characters.
    const Case cases[] = {
        {"an event's body at the limit", "POST", "/v1/player/events", event(512), 200},
        {"an event's body past it", "POST", "/v1/player/events", event(513), 400},
        {"an event's body of 30,000 levels", "POST", "/v1/player/events", event(30000), 400},
        {"brackets inside a text do not count", "POST", "/v1/player/events",
         R"({"eventName":"finish","body":{"text":")" + std::string(30000, '[') + R"("}})", 200},
        {"a sign-in", "POST", "/v1/login/custom-id", nested(20000), 400},
        {"a display name", "POST", "/v1/player/display-name", R"({"displayName":)" + nested(600) + "}", 400},
        {"user data", "PUT", "/v1/player/data", R"({"data":)" + nested(600) + "}", 400},
        {"statistics", "POST", "/v1/player/statistics", R"({"statistics":)" + nested(600) + "}", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case has a connection of its own and a body in chunks, so nothing left by one case
        // can affect the next.
        const auto answers =
            rawExchange(server.Port(),
                        rawRequest(c.Method, c.Path,
                                   "Authorization: Bearer " + ticket +
                                       "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n",
                                   chunked(c.Body)));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].Status, c.Status) << answers[0].Body;
    }
    // Reading such a body with one call per level could use up the stack and end the server's
    // process, so a plain request afterwards is part of the test.
    EXPECT_EQ(http.Get("/v1/title-data", bearer(ticket))->status, 200) << "the server is still up";
}

// Requests pipelined on one connection (sent before the answers came) are each answered, in order.
TEST_P(HttpApiTest, PipelinedRequestsAreEachAnswered) {
    const std::string signIn =
        Json{{"titleId", "wallride"}, {"customId", std::string(64, 'p')}, {"createAccount", true}}.dump();
    // Only the sign-in has a body, and its length tells the server where the next request starts.
    // The expected codes 200, 401, 200 and 404 also show the order, and that a refusal for want of
    // a ticket does not end the connection.
    const auto answers = rawExchange(
        server.Port(),
        rawRequest("GET", "/v1/health", "") + rawRequest("GET", "/v1/title-data", "") +
            rawRequest("POST", "/v1/login/custom-id",
                       "Content-Type: application/json\r\nContent-Length: " + std::to_string(signIn.size()) +
                           "\r\n",
                       signIn) +
            rawRequest("GET", "/v1/nothing", ""),
        4);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].Status, 200);
    EXPECT_EQ(answers[1].Status, 401);
    EXPECT_EQ(answers[2].Status, 200) << answers[2].Body;
    EXPECT_TRUE(Json::parse(answers[2].Body)["newlyCreated"].get<bool>());
    EXPECT_EQ(answers[3].Status, 404);
}

// A body framed two ways, or by a length that is not one plain number, is refused and its connection
// closed: what follows on it could be read as another request.
TEST_P(HttpApiTest, AmbiguousFramingIsRefusedAndTheConnectionClosed) {
    const std::string body = R"({"titleId":"wallride"})";
    // The true length, 22, so that in the cases with two headers one of them is right and only the
    // contradiction or the repetition is at fault.
    const std::string length = std::to_string(body.size());
    struct Case {
        const char* Name;
        std::string Headers;
        std::string Rest;
    };
    // Two equal lengths are refused although they agree, and so is a list of them in one header.
    // The length past 64 bits is 2^64 + 1, which would wrap to 1 if it were read carelessly,
    // leaving 21 bytes of the body to be taken for a request.
    const Case cases[] = {
        {"two different lengths", "Content-Length: " + length + "\r\nContent-Length: 3\r\n", body},
        {"the same length twice", "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n",
         body},
        {"a length and chunks", "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", chunked(body)},
        {"chunks and a length", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", chunked(body)},
        {"a signed length", "Content-Length: +" + length + "\r\n", body},
        {"a negative length", "Content-Length: -1\r\n", body},
        {"a listed length", "Content-Length: " + length + ", " + length + "\r\n", body},
        {"a length past 64 bits", "Content-Length: 18446744073709551617\r\n", body},
        {"another encoding", "Transfer-Encoding: gzip, chunked\r\n", chunked(body)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A request after it on the same connection is not answered: the connection ends first.
        const auto answers = rawExchange(server.Port(),
                                         rawRequest("POST", "/v1/login/custom-id", c.Headers, c.Rest) +
                                             rawRequest("GET", "/v1/title-data", ""),
                                         2, true);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].Status, 400) << answers[0].Body;
        EXPECT_TRUE(answers[0].Closed);
        EXPECT_NE(answers[0].Head.find("Connection: close"), std::string::npos);
        EXPECT_EQ(Json::parse(answers[0].Body)["error"]["code"], 400);
    }
}

// The body limit holds however the body comes, and is checked while it is read; the headers are
// bounded in number and in size.
TEST_P(HttpApiTest, EveryPartOfARequestIsBounded) {
    const std::string ticket = signIn('b');
    const std::string auth = "Authorization: Bearer " + ticket + "\r\n";
    // One value of 70 KiB in a request that is otherwise correct, so only its size can be refused.
    const std::string profile = R"({"data":{"PlayerData":")" + std::string(70 * 1024, 'p') + "\"}}";
    // Far more than the server reads: it answers and closes before the rest is sent.
    const std::string flood = chunked(std::string(16 << 20, ' '));
    struct Case {
        const char* Name;
        std::string Request;
        int Status;
    };
    // All these requests carry a valid ticket, so none is refused for the lack of one. Chunks sent
    // to a call without a body, or to no route, are refused with 400 before the route counts, so
    // the second is not a 404. The length of 1,000,000,000 comes with no body at all and must be
    // refused from the header alone, without waiting for the bytes.
    const Case cases[] = {
        {"a chunked profile over 64 KiB",
         rawRequest("PUT", "/v1/player/data", auth + "Transfer-Encoding: chunked\r\n", chunked(profile)),
         413},
        {"a chunked body of 16 MiB",
         rawRequest("POST", "/v1/player/events", auth + "Transfer-Encoding: chunked\r\n", flood), 413},
        {"a chunked body to a call that takes none",
         rawRequest("GET", "/v1/title-data", auth + "Transfer-Encoding: chunked\r\n", flood), 400},
        {"a chunked body to no route",
         rawRequest("POST", "/v1/nothing", auth + "Transfer-Encoding: chunked\r\n", flood), 400},
        {"a length over 64 KiB",
         rawRequest("PUT", "/v1/player/data", auth + "Content-Length: 1000000000\r\n"), 413},
        {"65 headers",
         rawRequest("GET", "/v1/title-data",
                    [&] {
                        // Many tiny headers: 64 fillers on top of the ticket and the host line.
                        // Their total size is small, so it is their number that is refused.
                        std::string many = auth;
                        for (int i = 0; i < 64; ++i)
                            many += "X-Filler-" + std::to_string(i) + ": x\r\n";
                        return many;
                    }()),
         431},
        {"headers over 16 KiB",
         rawRequest("GET", "/v1/title-data",
                    [&] {
                        // The reverse case: three fillers of 6,000 characters make 18,000, more
                        // than the 16,384 allowed, while the number of headers is small.
                        std::string big = auth;
                        for (int i = 0; i < 3; ++i)
                            big += "X-Filler-" + std::to_string(i) + ": " + std::string(6000, 'x') + "\r\n";
                        return big;
                    }()),
         431},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto answers = rawExchange(server.Port(), c.Request, 1, true);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].Status, c.Status) << answers[0].Body;
        EXPECT_EQ(Json::parse(answers[0].Body)["error"]["code"], c.Status);
        EXPECT_TRUE(answers[0].Closed);
    }
    auto get = http.Get("/v1/player/data", bearer(ticket));
    EXPECT_EQ(Json::parse(get->body), (Json{{"data", Json::object()}})) << "nothing was stored";
    // Within the limit a chunked body is taken.
    const std::string small = R"({"data":{"PlayerData":"p"}})";
    const auto answers =
        rawExchange(server.Port(), rawRequest("PUT", "/v1/player/data",
                                              auth + "Transfer-Encoding: chunked\r\n", chunked(small)));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Status, 200) << answers[0].Body;
    EXPECT_EQ(Json::parse(http.Get("/v1/player/data", bearer(ticket))->body),
              (Json{{"data", {{"PlayerData", "p"}}}}));
}

// A statistic's value is a 32-bit integer however the number is written; past that it is refused, never
// wrapped into range.
TEST_P(HttpApiTest, StatisticValuesOutOfRangeAreRefused) {
    const std::string ticket = signIn('s');
    struct Case {
        // Kept as text and put into the request as written. A number in C++ could not hold some of
        // these values, nor keep the spelling of "1e3" and "5.0".
        const char* Value;
        int Status;
    };
    // Both ends of the 32-bit range pass and their next neighbours do not; 2147483648 cut to 32
    // bits would turn into -2147483648. "1e3" and "5.0" are whole in value, but JSON readers take
    // that spelling for a floating-point number, and it is refused.
    const Case cases[] = {
        {"2147483647", 200},
        {"-2147483648", 200},
        {"2147483648", 400},
        {"-2147483649", 400},
        {"9223372036854775807", 400},
        {"9223372036854775808", 400},  // 2^63
        {"18446744073709551611", 400}, // 2^64 - 5, which would wrap to -5
        {"18446744073709551616", 400}, // 2^64
        {"1e3", 400},
        {"5.0", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        auto res = http.Post("/v1/player/statistics", bearer(ticket),
                             std::string(R"({"statistics":[{"name":"Laps","value":)") + c.Value + "}]}",
                             "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.Status) << res->body;
    }
    // "Laps" keeps the last value, so the lower of the two accepted ones is expected; a "Score"
    // would have kept the maximum. The request gives no size, which is allowed.
    auto board = http.Get("/v1/leaderboard/around-player?statistic=Laps", bearer(ticket));
    ASSERT_EQ(board->status, 200);
    EXPECT_EQ(Json::parse(board->body)["entries"][0]["value"], -2147483648LL) << "the last accepted value";
}

// The access log cannot be forged through a request: the decoded path is escaped, and each line says
// how long the answer took and to whom.
TEST(HttpApiLogTest, TheAccessLogEscapesThePathAndNamesTheTimeAndTheClient) {
    // The server writes its log lines from its own threads, so adding to the list is guarded. List
    // and mutex are declared before the server and so outlast it.
    std::mutex mutex;
    std::vector<std::string> lines;
    test::LoopbackServer server({}, {}, {}, [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    // Decoded, the path holds a line break, spaces, an escape character that starts a terminal
    // colour code, and a backslash. Written as it is, it would look like a second log line for a
    // successful request.
    const std::string forged = "/v1/x%0aGET%20/v1/title-data%20200%1b[31m%5c";
    const auto answers = rawExchange(server.Port(), rawRequest("GET", forged, ""));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Status, 404);
    // After this no thread adds to the list any more, which is why it is read below without the
    // lock.
    server.Stop(); // every line written
    ASSERT_EQ(lines.size(), 1u);
    // The backslash of the path is escaped as well, to \x5c. Otherwise a path with the plain text
    // \x0a would look the same in the log as one with a real line break.
    const std::regex line(
        R"(GET /v1/x\\x0aGET\\x20/v1/title-data\\x20200\\x1b\[31m\\x5c 404 [0-9]+\.[0-9]ms 127\.0\.0\.1:[0-9]+)");
    EXPECT_TRUE(std::regex_match(lines[0], line)) << lines[0];
    for (const char c : lines[0])
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
}

// A second server on a port the first listens on fails to bind instead of sharing the port.
TEST(HttpApiPortTest, ASecondServerOnAPortInUseFailsAtStart) {
    // Started with defaults; the test needs only a port that is certainly taken.
    test::LoopbackServer first;
    test::TempDir dir;
    auto service = std::make_shared<BackendService>(std::make_shared<SqliteStore>(dir.Path() / "backend.db"),
                                                    ServiceSettings{});
    HttpApi second(service, HttpServerSettings{});
    std::string error;
    // Bind reports failure as a negative number and fills in the message. With SO_REUSEPORT set on
    // both sockets Linux would let the second bind succeed and share out the connections between
    // the two servers, so that failure has to be ensured.
    EXPECT_LT(second.Bind("127.0.0.1", first.Port(), error), 0);
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first.Port()));
}

// The client a sign-in counts as: the peer, or the address a trusted proxy forwards.
TEST(HttpApiClientTest, TheClientIsThePeerOrWhomATrustedProxyForwards) {
    const std::vector<std::string> proxies{"10.0.0.2", "10.0.0.3"};
    struct Case {
        const char* Name;
        std::string Peer;
        std::vector<std::string> ForwardedFor;
        std::string Client;
    };
    // The list is judged from its end, where the nearest proxy adds the address it saw. Trusted
    // proxies are passed over, and the first address that is not one of them is the client;
    // anything before it was only claimed. A value that is no address gives the peer itself.
    // Several headers count as one list in their order. In the IPv6 case "::" stands for two zero
    // groups, so the first four groups are the network and the last four are dropped.
    const Case cases[] = {
        {"a peer that is no proxy", "198.51.100.7", {"203.0.113.1"}, "198.51.100.7"},
        {"a trusted proxy's client", "10.0.0.2", {"203.0.113.1"}, "203.0.113.1"},
        {"what the client wrote itself is skipped", "10.0.0.2", {"1.2.3.4, 203.0.113.1"}, "203.0.113.1"},
        {"through two trusted proxies", "10.0.0.2", {"203.0.113.1", "10.0.0.3"}, "203.0.113.1"},
        {"a trusted proxy without the header", "10.0.0.2", {}, "10.0.0.2"},
        {"a value that is no address", "10.0.0.2", {"203.0.113.1, unknown"}, "10.0.0.2"},
        {"spaces around", "10.0.0.2", {" 203.0.113.1 "}, "203.0.113.1"},
        {"IPv6 counts by its /64", "2001:db8::1:2:3:4", {}, "2001:db8::/64"},
        {"an IPv4-mapped peer", "::ffff:10.0.0.2", {"203.0.113.1"}, "203.0.113.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientAddress(c.Peer, c.ForwardedFor, proxies), c.Client) << c.Name;
    // One address can be written in several ways, and each spelling would otherwise have an
    // allowance of its own and fail to match the list of proxies. Letters become lower case, zero
    // groups are shortened, and an IPv4 address mapped into IPv6 becomes plain IPv4. An address
    // with a port is not accepted as an address.
    EXPECT_EQ(CanonicalAddress("::FFFF:127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(CanonicalAddress("2001:DB8:0:0::1"), "2001:db8::1");
    EXPECT_EQ(CanonicalAddress("127.0.0.1:80"), std::nullopt);
}

// Over HTTP the sign-in limit counts the peer's address, or, from a trusted proxy, the client it
// forwards; X-Forwarded-For from any other peer changes nothing.
TEST(HttpApiClientTest, SignInsPastTheAddressLimitAre429) {
    ServiceSettings settings;
    // Two sign-ins and then one in 10,000 seconds, so none comes back while the test runs.
    settings.SignInBurst = 2;
    settings.SignInsPerSecond = 0.0001;
    HttpServerSettings behindProxy;
    // The test's own client connects from the loopback address, so listing it makes that client
    // the trusted proxy.
    behindProxy.TrustedProxies = {"127.0.0.1"};
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "behind a trusted proxy" : "no trusted proxy");
        // A new server in each turn, with an empty database and full allowances, so the second
        // turn is not affected by what the first one used.
        test::LoopbackServer server(settings, trusted ? behindProxy : HttpServerSettings{});
        httplib::Client http(server.Url());
        const auto signIn = [&](const std::string& client, char fill) {
            auto res = http.Post(
                "/v1/login/custom-id", {{"X-Forwarded-For", client}},
                Json{{"titleId", "wallride"}, {"customId", std::string(64, fill)}, {"createAccount", true}}
                    .dump(),
                "application/json");
            // No answer at all gives 0, which fails the comparison instead of reading a missing
            // reply.
            return res ? res->status : 0;
        };
        // Two different accounts from one forwarded address: the limit counts the address, so
        // together they use up both sign-ins.
        EXPECT_EQ(signIn("203.0.113.1", 'a'), 200);
        EXPECT_EQ(signIn("203.0.113.1", 'b'), 200);
        auto refused = http.Post(
            "/v1/login/custom-id", {{"X-Forwarded-For", "203.0.113.1"}},
            Json{{"titleId", "wallride"}, {"customId", std::string(64, 'c')}, {"createAccount", true}}.dump(),
            "application/json");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 429);
        EXPECT_EQ(Json::parse(refused->body)["error"]["message"],
                  "too many sign-ins from this address; try again later");
        // The same connection now names another client. From a trusted proxy that is a new address
        // with its own allowance. Otherwise the header is ignored, and the peer has already spent
        // its two.
        EXPECT_EQ(signIn("203.0.113.2", 'c'), trusted ? 200 : 429);
    }
}

TEST(HttpApiLogTest, EscapeForLog) {
    // Escaping goes byte by byte, so the two bytes of one accented letter become two escapes, and
    // the backslash is escaped along with the rest.
    EXPECT_EQ(EscapeForLog("a b\\c\x01\x7f\xc3\xa9"), "a b\\x5cc\\x01\\x7f\\xc3\\xa9");
    // With false, spaces are escaped too. The access log needs this for the path, as its fields
    // are separated by spaces.
    EXPECT_EQ(EscapeForLog("a b", false), "a\\x20b");
}

// Runs the fixture's tests once for each store, with the store's name at the end of the test's
// name. The plain TEST cases in between do not depend on the store and run once.
INSTANTIATE_TEST_SUITE_P(Stores, HttpApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace wr::server
