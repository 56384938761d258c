/*
 * Translates HTTP requests into backend service calls and their replies into JSON. The constructor
 * gives the server its callbacks and fills the route table; after that dispatch looks up each
 * request by method and path, falls back to static files, and turns an escaped exception into an
 * error answer. A handler checks the shape of its input, passes the bearer ticket on unjudged, and
 * leaves limits and permissions to the service. The helpers that read input write the error answer
 * themselves, so a handler that gets nothing back must return without touching the response.
 */
#include "server/HttpApi.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

#include "server/HttpContract.h"

namespace wr::server {

namespace {

using Json = nlohmann::json;
namespace Field = HttpContract::Field;
namespace Query = HttpContract::Query;

const std::string JsonContentType(HttpContract::JsonContentType);
// The server's default limits and the contract's figures are written in two places; changing one
// alone stops the build here.
static_assert(HttpRequestLimits{}.MaxHeaderCount == HttpContract::MaxHeaderCount &&
              HttpRequestLimits{}.MaxHeaderBytes == HttpContract::MaxHeaderBytes &&
              HttpRequestLimits{}.MaxBodyBytes == HttpContract::MaxBodyBytes);

// The Status value serves twice, as the HTTP status and as the code inside the body, so the two
// cannot disagree.
std::string errorBody(Status code, const std::string& message) {
    return Json{{Field::Error, {{Field::Code, static_cast<int>(code)}, {Field::Message, message}}}}.dump();
}

void sendError(HttpResponse& res, Status code, const std::string& message) {
    res.Status = static_cast<int>(code);
    res.ContentType = JsonContentType;
    res.Body = errorBody(code, message);
}

// The writer runs only for a successful reply, so it may use the value without checking it.
template <class T, class Write>
void send(HttpResponse& res, const Reply<T>& reply, Write write) {
    if (!reply.Ok())
        return sendError(res, reply.Code, reply.Error);
    res.Status = static_cast<int>(Status::Ok);
    res.ContentType = JsonContentType;
    res.Body = write(reply.Value).dump();
}

Json empty(const Nothing&) {
    return Json::object();
}

// Gives an empty text when the header is absent, has another scheme or holds the prefix alone. The
// empty ticket still goes to the service, which does the refusing, so a handler needs no branch of
// its own. The prefix is matched exactly, case included.
std::string bearerTicket(const HttpRequest& req) {
    const std::string* found = req.Header(HttpContract::AuthorizationHeader);
    const std::string header = found ? *found : std::string();
    constexpr std::string_view prefix = HttpContract::BearerPrefix;
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0)
        return {};
    return header.substr(prefix.size());
}

// Whether a JSON text nests arrays and objects deeper than `limit`, found without parsing it (the
// parser and the value it builds would recurse as deep as the text nests). Strings are skipped.
bool nestsDeeperThan(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and expose brackets that are only text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[" reaches depth 2 and passes, while the third bracket of "[[["
            // makes it 3 and stops the scan.
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// The request's body as a JSON object; none (the answer sent) when it is not one.
std::optional<Json> jsonBody(const HttpRequest& req, HttpResponse& res) {
    // This must come before the parse, whose recursion it bounds.
    if (nestsDeeperThan(req.Body, HttpContract::MaxJsonDepth)) {
        sendError(res, Status::BadRequest,
                  "the body nests deeper than " + std::to_string(HttpContract::MaxJsonDepth) + " levels");
        return std::nullopt;
    }
    // With exceptions turned off, bad text yields a discarded value instead of a throw, so the
    // client gets a BadRequest rather than the failure answer in dispatch.
    Json body = Json::parse(req.Body, nullptr, false);
    if (body.is_discarded()) {
        sendError(res, Status::BadRequest, "the body is not valid JSON");
        return std::nullopt;
    }
    if (!body.is_object()) {
        sendError(res, Status::BadRequest, "the body must be a JSON object");
        return std::nullopt;
    }
    return body;
}

// A field's name in double quotes, for an error message.
std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// A member of the type asked for; none (the answer sent) when it is missing or of another type.
template <class T>
std::optional<T> field(const Json& body, std::string_view name, HttpResponse& res) {
    auto member = body.find(name);
    // The && keeps the lambda from reading through the end iterator when the member is missing. A
    // number such as 5.0 is not an integer here, and no type is converted to another.
    const bool ok = member != body.end() && [&] {
        if constexpr (std::is_same_v<T, std::string>)
            return member->is_string();
        else if constexpr (std::is_same_v<T, bool>)
            return member->is_boolean();
        else
            return member->is_number_integer();
    }();
    if (!ok) {
        sendError(res, Status::BadRequest, quoted(name) + " is missing or of the wrong type");
        return std::nullopt;
    }
    return member->get<T>();
}

Json dataJson(const std::map<std::string, std::string>& data) {
    return Json{{Field::Data, data}};
}

Json loginJson(const Login& login) {
    return Json{{Field::PlayerId, login.PlayerId},
                {Field::SessionTicket, login.SessionTicket},
                {Field::NewlyCreated, login.NewlyCreated}};
}

// Empty items are kept: an empty text gives one empty key, not an empty list, and a separator at
// the end adds an empty key after it. The loop condition allows start to equal the size for that
// reason.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(Query::KeySeparator, start);
        keys.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return keys;
}

// Whether a call of the contract takes a body (its method and path one of the contract's, not a GET).
bool takesBody(const std::string& method, const std::string& path) {
    return std::any_of(std::begin(HttpContract::Routes), std::end(HttpContract::Routes),
                       [&](const HttpContract::Route& route) {
                           return route.Method != HttpContract::Get && method == route.Method &&
                                  path == route.Path;
                       });
}

} // namespace

std::string EscapeForLog(std::string_view text, bool keepSpaces) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that a literal "\x0a" in the input shows as "\x5cx0a"
        // and cannot be mistaken for an escaped line feed. Going through unsigned char makes bytes
        // from 0x80 up compare as large values rather than negative ones.
        if ((byte > 0x20 && byte < 0x7F && c != '\\') || (byte == 0x20 && keepSpaces)) {
            escaped += c;
        } else {
            // An escape is four characters and a terminator, so it fits with room to spare.
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        }
    }
    return escaped;
}

HttpApi::HttpApi(std::shared_ptr<BackendService> backend, HttpServerSettings serverSettings, Logger logger)
    : service(std::move(backend)), settings(serverSettings), log(std::move(logger)) {
    // Stays empty without a logger, so the server is handed no access callback that would call an
    // empty function.
    HttpServer::Logger access;
    if (log)
        // The path is decoded: escaped, a "%0a" or "%1b" in it cannot start a line of its own or move
        // the terminal.
        access = [this](const HttpRequest& req, const HttpResponse& res, double seconds) {
            char took[32];
            std::snprintf(took, sizeof took, "%.1fms", seconds * 1000.0);
            // An IPv6 address contains colons itself; the brackets keep the port apart from it.
            const std::string client = req.RemoteAddress.find(':') != std::string::npos
                                           ? "[" + req.RemoteAddress + "]:" + std::to_string(req.RemotePort)
                                           : req.RemoteAddress + ":" + std::to_string(req.RemotePort);
            log((req.Method.empty() ? "-" : EscapeForLog(req.Method, false)) + " " +
                (req.Path.empty() ? "-" : EscapeForLog(req.Path, false)) + " " + std::to_string(res.Status) +
                " " + took + " " + EscapeForLog(client, false));
        };
    // The callbacks hold this object's pointer and use its handlers, files and log, so the object
    // must stay in place while the server runs. The route table is filled right after, before a
    // caller can reach Run.
    server = std::make_unique<HttpServer>(
        settings, takesBody, [this](const HttpRequest& req, HttpResponse& res) { dispatch(req, res); },
        [](Status code, const std::string& message, HttpResponse& res) { sendError(res, code, message); },
        std::move(access));
    routes();
}

HttpApi::~HttpApi() {
    // The server has to stop before the members go: files is declared after server and so is
    // destroyed first, while dispatch reads it on the server's threads.
    Stop();
}

int HttpApi::Bind(const std::string& host, int port, std::string& error) {
    // Decided from the host's text before a socket is bound, so a refusal leaves nothing open.
    // With TLS any host is passed on.
    if (!Secure() && !IsLoopbackHost(host)) {
        error = "plain HTTP is served on loopback only (127.0.0.1, ::1, localhost), not on " + host +
                ": serve HTTPS with --tls-cert and --tls-key, or listen on loopback behind a proxy that does";
        return -1;
    }
    return server->Bind(host, port, error);
}

bool HttpApi::Run() {
    return server->Run();
}

void HttpApi::Stop() {
    server->Stop();
}

bool HttpApi::IsRunning() const {
    return server->IsRunning();
}

void HttpApi::dispatch(const HttpRequest& req, HttpResponse& res) {
    // Both parts must match exactly, so a known path under another method is treated like an
    // unknown one. The table is read here without a lock, which holds because it changes only
    // during construction.
    const auto route = handlers.find({req.Method, req.Path});
    if (route == handlers.end()) {
        // Files are tried only after the table misses, so a file cannot hide a route of the API.
        // When they do not answer either, the request ends as NotFound.
        if (files && files->Answer(req, res))
            return;
        return sendError(res, Status::NotFound, "no such route");
    }
    try {
        route->second(req, res);
    } catch (const std::exception& e) {
        if (log)
            log("the answer to " + EscapeForLog(req.Method, false) + " " + EscapeForLog(req.Path, false) +
                " failed: " + EscapeForLog(e.what()));
        // The handler may have filled part of the response before it threw; starting afresh keeps
        // that from mixing with the error. The exception's text goes to the log alone, and the
        // client gets a fixed message.
        res = HttpResponse{};
        sendError(res, Status::Unavailable, "the backend failed to answer");
    }
}

void HttpApi::ServeFiles(std::shared_ptr<const StaticFiles> served) {
    files = std::move(served);
}

void HttpApi::serve(const HttpContract::Route& route, Handler handler) {
    // Registering the same method and path again replaces the earlier handler.
    handlers[{std::string(route.Method), std::string(route.Path)}] = std::move(handler);
}

std::string HttpApi::clientOf(const HttpRequest& req) const {
    return ClientAddress(req.RemoteAddress, req.HeaderValues("X-Forwarded-For"), settings.TrustedProxies);
}

void HttpApi::routes() {
    serve(HttpContract::LoginWithCustomId, [this](const HttpRequest& req, HttpResponse& res) {
        auto body = jsonBody(req, res);
        if (!body)
            return;
        auto titleId = field<std::string>(*body, Field::TitleId, res);
        // Each field is read only when the one before it was found, so the first failure writes
        // the one error answer and later fields do not overwrite it.
        auto customId = titleId ? field<std::string>(*body, Field::CustomId, res) : std::nullopt;
        auto create = customId ? field<bool>(*body, Field::CreateAccount, res) : std::nullopt;
        // This tests that the field was present, not its value: a createAccount of false still
        // signs in.
        if (create)
            send(res, service->LoginWithCustomId(*titleId, *customId, *create, clientOf(req)), loginJson);
    });
    serve(HttpContract::LoginWithServerAuthCode, [this](const HttpRequest& req, HttpResponse& res) {
        auto body = jsonBody(req, res);
        if (!body)
            return;
        auto titleId = field<std::string>(*body, Field::TitleId, res);
        auto code = titleId ? field<std::string>(*body, Field::ServerAuthCode, res) : std::nullopt;
        auto create = code ? field<bool>(*body, Field::CreateAccount, res) : std::nullopt;
        if (create)
            send(res, service->LoginWithServerAuthCode(*titleId, *code, *create, clientOf(req)), loginJson);
    });
    serve(HttpContract::SetDisplayName, [this](const HttpRequest& req, HttpResponse& res) {
        auto body = jsonBody(req, res);
        if (!body)
            return;
        // The body is checked before the ticket, so a malformed request is a BadRequest even when
        // it carries no ticket.
        if (auto name = field<std::string>(*body, Field::DisplayName, res))
            send(res, service->SetDisplayName(bearerTicket(req), *name), [](const std::string& stored) {
                return Json{{Field::DisplayName, stored}};
            });
    });
    serve(HttpContract::GetTitleData, [this](const HttpRequest& req, HttpResponse& res) {
        send(res, service->GetTitleData(bearerTicket(req)), dataJson);
    });
    serve(HttpContract::GetUserData, [this](const HttpRequest& req, HttpResponse& res) {
        const std::string keysParam(Query::Keys);
        // Without the parameter the list is empty, which asks the service for every key. With the
        // parameter present but empty, the list holds one empty key, which is a different request.
        const std::vector<std::string> keys =
            req.HasParam(keysParam) ? splitList(req.Param(keysParam)) : std::vector<std::string>{};
        send(res, service->GetUserData(bearerTicket(req), keys), dataJson);
    });
    serve(HttpContract::SetUserData, [this](const HttpRequest& req, HttpResponse& res) {
        auto body = jsonBody(req, res);
        if (!body)
            return;
        const std::string wrong = quoted(Field::Data) + " must be an object of texts";
        auto data = body->find(Field::Data);
        if (data == body->end() || !data->is_object())
            return sendError(res, Status::BadRequest, wrong);
        // The values are gathered in full before the service is called, so one that is not a text
        // refuses the whole request and nothing is written.
        std::map<std::string, std::string> values;
        for (const auto& [key, value] : data->items()) {
            if (!value.is_string())
                return sendError(res, Status::BadRequest, wrong);
            values[key] = value.get<std::string>();
        }
        send(res, service->SetUserData(bearerTicket(req), values), empty);
    });
    serve(HttpContract::UpdateStatistics, [this](const HttpRequest& req, HttpResponse& res) {
        auto body = jsonBody(req, res);
        if (!body)
            return;
        const std::string wrong = quoted(Field::Statistics) + " must be a list of {" + quoted(Field::Name) +
                                  ", " + quoted(Field::Value) + "}";
        auto list = body->find(Field::Statistics);
        if (list == body->end() || !list->is_array())
            return sendError(res, Status::BadRequest, wrong);
        std::vector<std::pair<std::string, int64_t>> statistics;
        for (const Json& entry : *list) {
            // The order matters: the entry is const, and indexing a const object with a missing
            // key is undefined, so contains comes before each lookup.
            if (!entry.is_object() || !entry.contains(Field::Name) || !entry[Field::Name].is_string() ||
                !entry.contains(Field::Value) || !entry[Field::Value].is_number_integer())
                return sendError(res, Status::BadRequest, wrong);
            // Above 2^63 the parser keeps an unsigned number, which as int64_t would wrap below zero.
            if (entry[Field::Value].is_number_unsigned() &&
                entry[Field::Value].get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
                return sendError(res, Status::BadRequest, "statistic values must be 32-bit integers");
            // A list keeps the entries in the order sent, repeated names included, and leaves
            // their meaning to the service.
            statistics.emplace_back(entry[Field::Name].get<std::string>(),
                                    entry[Field::Value].get<int64_t>());
        }
        send(res, service->UpdateStatistics(bearerTicket(req), statistics), empty);
    });
    serve(HttpContract::LeaderboardAroundPlayer, [this](const HttpRequest& req, HttpResponse& res) {
        const std::string statistic = req.Param(std::string(Query::Statistic));
        const std::string maxParam(Query::Max);
        int max = HttpContract::DefaultLeaderboardRows;
        if (req.HasParam(maxParam)) {
            const std::string maxText = req.Param(maxParam);
            // The parse must use up the whole text: "10x" stops early, and an empty text, a
            // leading space or plus sign, or a number too large for int is an error. Only the form
            // is judged here, so 500 parses and goes on to the service.
            const auto [end, error] = std::from_chars(maxText.data(), maxText.data() + maxText.size(), max);
            if (error != std::errc() || end != maxText.data() + maxText.size())
                return sendError(res, Status::BadRequest,
                                 maxParam + " must be a whole number from 1 to " +
                                     std::to_string(HttpContract::MaxLeaderboardRows));
        }
        send(res, service->LeaderboardAroundPlayer(bearerTicket(req), statistic, max),
             [](const std::vector<StoredRank>& rows) {
                 Json entries = Json::array();
                 for (const StoredRank& row : rows)
                     entries.push_back(
                         {{Field::PlayerId, row.PlayerId},
                          {Field::DisplayName, row.DisplayName ? Json(*row.DisplayName) : Json(nullptr)},
                          {Field::Position, row.Position},
                          {Field::Value, row.Value}});
                 return Json{{Field::Entries, entries}};
             });
    });
    serve(HttpContract::WriteEvent, [this](const HttpRequest& req, HttpResponse& res) {
        auto body = jsonBody(req, res);
        if (!body)
            return;
        auto name = field<std::string>(*body, Field::EventName, res);
        if (!name)
            return;
        // The event's body is optional: left out, it becomes null, the same as when null is sent.
        // A value of any type is passed on, since the service judges it.
        const Json eventBody = body->value(Field::Body, Json(nullptr));
        send(res, service->WriteEvent(bearerTicket(req), *name, eventBody), empty);
    });
    serve(HttpContract::Health,
          [this](const HttpRequest&, HttpResponse& res) { send(res, service->Health(), empty); });
}

} // namespace wr::server
