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

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "server/HttpContract.h"

namespace wr::server {

namespace {

using Json = nlohmann::json;
namespace Field = HttpContract::Field;
namespace Query = HttpContract::Query;

const std::string JsonContentType(HttpContract::JsonContentType);

std::string errorBody(Status code, const std::string& message) {
    return Json{{Field::Error, {{Field::Code, static_cast<int>(code)}, {Field::Message, message}}}}.dump();
}

void sendError(httplib::Response& res, Status code, const std::string& message) {
    res.status = static_cast<int>(code);
    res.set_content(errorBody(code, message), JsonContentType);
}

template <class T, class Write>
void send(httplib::Response& res, const Reply<T>& reply, Write write) {
    if (!reply.Ok())
        return sendError(res, reply.Code, reply.Error);
    res.status = static_cast<int>(Status::Ok);
    res.set_content(write(reply.Value).dump(), JsonContentType);
}

Json empty(const Nothing&) {
    return Json::object();
}

std::string bearerTicket(const httplib::Request& req) {
    const std::string header = req.get_header_value(std::string(HttpContract::AuthorizationHeader));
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
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// The request's body as a JSON object; none (the answer sent) when it is not one.
std::optional<Json> jsonBody(const httplib::Request& req, httplib::Response& res) {
    if (nestsDeeperThan(req.body, HttpContract::MaxJsonDepth)) {
        sendError(res, Status::BadRequest,
                  "the body nests deeper than " + std::to_string(HttpContract::MaxJsonDepth) + " levels");
        return std::nullopt;
    }
    Json body = Json::parse(req.body, nullptr, false);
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
std::optional<T> field(const Json& body, std::string_view name, httplib::Response& res) {
    auto member = body.find(name);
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

// Answers with the connection closed after it: what follows the request on it cannot be trusted. The
// server closes a connection only when writing an answer fails, so the answer is written whole by a
// provider that then reports a failure.
void refuseAndClose(httplib::Response& res, Status code, const std::string& message) {
    res.status = static_cast<int>(code);
    res.set_header("Connection", "close");
    const std::string body = errorBody(code, message);
    res.set_content_provider(body.size(), JsonContentType,
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 sink.write(body.data() + offset, length);
                                 return false;
                             });
}

// Why a request's framing is refused, before its body is read: none when it is sound. Its headers are
// bounded in number and size; its body is framed one way only: by one Content-Length of plain digits,
// or by "Transfer-Encoding: chunked" alone.
std::optional<std::pair<Status, std::string>> framingFault(const httplib::Request& req) {
    size_t headerBytes = 0;
    for (const auto& [name, value] : req.headers)
        headerBytes += name.size() + value.size();
    if (req.headers.size() > HttpContract::MaxHeaderCount || headerBytes > HttpContract::MaxHeaderBytes)
        return std::pair{Status::HeadersTooLarge,
                         "the request's headers are over " + std::to_string(HttpContract::MaxHeaderCount) +
                             " headers or " + std::to_string(HttpContract::MaxHeaderBytes / 1024) + " KiB"};
    const size_t lengths = req.headers.count("Content-Length");
    const size_t encodings = req.headers.count("Transfer-Encoding");
    if (lengths > 1 || encodings > 1 || (lengths == 1 && encodings == 1))
        return std::pair{
            Status::BadRequest,
            std::string("the body is framed more than one way (Content-Length, Transfer-Encoding)")};
    if (lengths == 1) {
        const std::string length = req.get_header_value("Content-Length");
        if (length.empty() || length.size() > 18 ||
            !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::pair{Status::BadRequest, std::string("Content-Length must be one plain number")};
    }
    if (encodings == 1 && req.get_header_value("Transfer-Encoding") != "chunked")
        return std::pair{Status::BadRequest, std::string("the only Transfer-Encoding taken is chunked")};
    return std::nullopt;
}

// Whether the request is for a route that takes a body (its method and path one of the contract's).
bool takesBody(const httplib::Request& req) {
    return std::any_of(std::begin(HttpContract::Routes), std::end(HttpContract::Routes),
                       [&](const HttpContract::Route& route) {
                           return route.Method != HttpContract::Get && req.method == route.Method &&
                                  req.path == route.Path;
                       });
}

// Answers the route of the contract, under its method and path, with the handler. A route with a body
// reads it itself, a chunk at a time, and stops past `maxBodyBytes` however the body is framed.
void serve(httplib::Server& server, const HttpContract::Route& route, size_t maxBodyBytes,
           httplib::Server::Handler handler) {
    const std::string path(route.Path);
    const auto reading = [handler, maxBodyBytes](const httplib::Request& req, httplib::Response& res,
                                                 const httplib::ContentReader& read) {
        std::string body;
        bool over = false;
        const bool whole = read([&](const char* data, size_t size) {
            over = body.size() + size > maxBodyBytes;
            if (!over)
                body.append(data, size);
            return !over;
        });
        if (over || res.status == int(Status::PayloadTooLarge))
            return refuseAndClose(res, Status::PayloadTooLarge,
                                  "the request body is over " + std::to_string(maxBodyBytes / 1024) + " KiB");
        if (!whole)
            return refuseAndClose(res, Status::BadRequest, "the request body is not framed soundly");
        httplib::Request withBody = req;
        withBody.body = std::move(body);
        handler(withBody, res);
    };
    if (route.Method == HttpContract::Get)
        server.Get(path, std::move(handler));
    else if (route.Method == HttpContract::Put)
        server.Put(path, reading);
    else if (route.Method == HttpContract::Post)
        server.Post(path, reading);
    else
        throw std::logic_error("no HTTP method " + std::string(route.Method));
}

// The last OpenSSL error of this thread as a text, and the queue cleared.
std::string openSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "unknown error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// A plain HTTP server, or an HTTPS one (TLS 1.2 or newer) over the certificate chain and key files.
std::unique_ptr<httplib::Server> makeServer(const HttpServerSettings& settings) {
    if (settings.TlsCertificateFile.empty() != settings.TlsKeyFile.empty())
        throw std::runtime_error("TLS needs both a certificate and a private key file");
    if (settings.TlsCertificateFile.empty())
        return std::make_unique<httplib::Server>();
    std::string error;
    auto server = std::make_unique<httplib::SSLServer>([&](SSL_CTX& ctx) {
        SSL_CTX_set_options(&ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
        SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
        if (SSL_CTX_use_certificate_chain_file(&ctx, settings.TlsCertificateFile.c_str()) != 1)
            error = "cannot use the TLS certificate " + settings.TlsCertificateFile + ": " + openSslError();
        else if (SSL_CTX_use_PrivateKey_file(&ctx, settings.TlsKeyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            error = "cannot use the TLS private key " + settings.TlsKeyFile + ": " + openSslError();
        else if (SSL_CTX_check_private_key(&ctx) != 1)
            error = "the TLS private key " + settings.TlsKeyFile + " does not match the certificate " +
                    settings.TlsCertificateFile;
        return error.empty();
    });
    if (!server->is_valid())
        throw std::runtime_error(error.empty() ? "cannot set up TLS: " + openSslError() : error);
    return server;
}

// When the request this thread answers began (its headers read); each connection is one thread's.
thread_local std::optional<std::chrono::steady_clock::time_point> requestStart;

} // namespace

std::string EscapeForLog(std::string_view text, bool keepSpaces) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte > 0x20 && byte < 0x7F && c != '\\') || (byte == 0x20 && keepSpaces)) {
            escaped += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        }
    }
    return escaped;
}

std::optional<std::string> CanonicalAddress(const std::string& text) {
    char shown[INET6_ADDRSTRLEN];
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return inet_ntop(AF_INET, &v4, shown, sizeof shown);
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return std::nullopt;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::memcpy(&v4, &v6.s6_addr[12], 4);
        return inet_ntop(AF_INET, &v4, shown, sizeof shown);
    }
    return inet_ntop(AF_INET6, &v6, shown, sizeof shown);
}

std::string ClientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    const auto trusted = [&](const std::string& address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
    };
    std::string client = CanonicalAddress(peer).value_or(peer);
    if (trusted(client)) {
        // The list read from its end: each trusted proxy appends the address it was reached from.
        std::vector<std::string> hops;
        for (const std::string& header : forwardedFor)
            for (const std::string& hop : splitList(header))
                hops.push_back(hop);
        for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
            std::string trimmed = *hop;
            trimmed.erase(0, trimmed.find_first_not_of(" \t"));
            trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
            const std::optional<std::string> address = CanonicalAddress(trimmed);
            if (!address)
                break; // not an address: the proxy's peer is the last one known
            client = *address;
            if (!trusted(client))
                break;
        }
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, client.c_str(), &v6) == 1) {
        std::memset(&v6.s6_addr[8], 0, 8);
        char shown[INET6_ADDRSTRLEN];
        return std::string(inet_ntop(AF_INET6, &v6, shown, sizeof shown)) + "/64";
    }
    return client;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

HttpApi::HttpApi(std::shared_ptr<BackendService> backend, HttpServerSettings serverSettings, Logger logger)
    : service(std::move(backend)), settings(serverSettings), log(std::move(logger)),
      server(makeServer(settings)) {
    const int threads = settings.Threads;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(std::max(threads, 1))); };
    server->set_payload_max_length(settings.MaxBodyBytes);
    // Small answers go out at once, not after the peer's delayed acknowledgement (about 40 ms).
    server->set_tcp_nodelay(true);
    // A port in use is refused, not shared: the address may be taken again at once after a restart
    // (SO_REUSEADDR), but never by a second server while the first listens (no SO_REUSEPORT).
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
    });
    server->set_read_timeout(settings.ReadTimeoutSeconds, 0);
    server->set_write_timeout(settings.ReadTimeoutSeconds, 0);
    routes();
}

HttpApi::~HttpApi() {
    Stop();
}

int HttpApi::Bind(const std::string& host, int port, std::string& error) {
    if (!Secure() && !IsLoopbackHost(host)) {
        error = "plain HTTP is served on loopback only (127.0.0.1, ::1, localhost), not on " + host +
                ": serve HTTPS with --tls-cert and --tls-key, or listen on loopback behind a proxy that does";
        return -1;
    }
    const int bound = port == 0                          ? server->bind_to_any_port(host)
                      : server->bind_to_port(host, port) ? port
                                                         : -1;
    if (bound < 0)
        error = "cannot listen on " + host + ":" + std::to_string(port);
    return bound;
}

bool HttpApi::Run() {
    return server->listen_after_bind();
}

void HttpApi::Stop() {
    if (server->is_running())
        server->stop();
}

bool HttpApi::IsRunning() const {
    return server->is_running();
}

std::string HttpApi::clientOf(const httplib::Request& req) const {
    std::vector<std::string> forwarded;
    for (auto [at, end] = req.headers.equal_range("X-Forwarded-For"); at != end; ++at)
        forwarded.push_back(at->second);
    return ClientAddress(req.remote_addr, forwarded, settings.TrustedProxies);
}

void HttpApi::routes() {
    httplib::Server& s = *server;
    const std::string bodyTooLarge =
        "the request body is over " + std::to_string(settings.MaxBodyBytes / 1024) + " KiB";
    // Checks every request's headers before its route reads a byte of its body.
    s.set_pre_routing_handler([this, bodyTooLarge](const httplib::Request& req, httplib::Response& res) {
        requestStart = std::chrono::steady_clock::now();
        if (const auto fault = framingFault(req)) {
            refuseAndClose(res, fault->first, fault->second);
            return httplib::Server::HandlerResponse::Handled;
        }
        // Refused unread, and the connection closed rather than the body read to skip it.
        if (req.has_header("Content-Length") &&
            std::stoull(req.get_header_value("Content-Length")) > settings.MaxBodyBytes) {
            refuseAndClose(res, Status::PayloadTooLarge, bodyTooLarge);
            return httplib::Server::HandlerResponse::Handled;
        }
        // Only the routes that take a body read it a chunk at a time; anywhere else the library would
        // read chunks without a bound.
        if (req.has_header("Transfer-Encoding") && !takesBody(req)) {
            refuseAndClose(res, Status::BadRequest, "this call takes no body");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.set_error_handler([bodyTooLarge](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty() || res.has_header("Connection"))
            return; // answered already (refuseAndClose writes its body through a provider)
        const Status code = static_cast<Status>(res.status);
        sendError(res, code,
                  code == Status::NotFound          ? "no such route"
                  : code == Status::PayloadTooLarge ? bodyTooLarge
                                                    : "the request cannot be answered");
    });
    s.set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
            if (log) {
                std::string what = "an unknown exception";
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    what = e.what();
                } catch (...) {
                }
                log("the answer to " + EscapeForLog(req.method, false) + " " + EscapeForLog(req.path, false) +
                    " failed: " + EscapeForLog(what));
            }
            sendError(res, Status::Unavailable, "the backend failed to answer");
        });
    if (log) {
        // The path is decoded: escaped, a "%0a" or "%1b" in it cannot start a line of its own or move
        // the terminal.
        s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            std::string took = "-";
            if (requestStart) {
                const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - *requestStart)
                                        .count();
                char text[32];
                std::snprintf(text, sizeof text, "%.1fms", double(micros) / 1000.0);
                took = text;
            }
            requestStart.reset();
            const std::string client = req.remote_addr.find(':') != std::string::npos
                                           ? "[" + req.remote_addr + "]:" + std::to_string(req.remote_port)
                                           : req.remote_addr + ":" + std::to_string(req.remote_port);
            log(EscapeForLog(req.method, false) + " " + EscapeForLog(req.path, false) + " " +
                std::to_string(res.status) + " " + took + " " + EscapeForLog(client, false));
        });
    }

    serve(s, HttpContract::LoginWithCustomId, settings.MaxBodyBytes,
          [this](const httplib::Request& req, httplib::Response& res) {
              auto body = jsonBody(req, res);
              if (!body)
                  return;
              auto titleId = field<std::string>(*body, Field::TitleId, res);
              auto customId = titleId ? field<std::string>(*body, Field::CustomId, res) : std::nullopt;
              auto create = customId ? field<bool>(*body, Field::CreateAccount, res) : std::nullopt;
              if (create)
                  send(res, service->LoginWithCustomId(*titleId, *customId, *create, clientOf(req)),
                       loginJson);
          });
    serve(s, HttpContract::LoginWithServerAuthCode, settings.MaxBodyBytes,
          [this](const httplib::Request& req, httplib::Response& res) {
              auto body = jsonBody(req, res);
              if (!body)
                  return;
              auto titleId = field<std::string>(*body, Field::TitleId, res);
              auto code = titleId ? field<std::string>(*body, Field::ServerAuthCode, res) : std::nullopt;
              auto create = code ? field<bool>(*body, Field::CreateAccount, res) : std::nullopt;
              if (create)
                  send(res, service->LoginWithServerAuthCode(*titleId, *code, *create, clientOf(req)),
                       loginJson);
          });
    serve(s, HttpContract::SetDisplayName, settings.MaxBodyBytes,
          [this](const httplib::Request& req, httplib::Response& res) {
              auto body = jsonBody(req, res);
              if (!body)
                  return;
              if (auto name = field<std::string>(*body, Field::DisplayName, res))
                  send(res, service->SetDisplayName(bearerTicket(req), *name), [](const std::string& stored) {
                      return Json{{Field::DisplayName, stored}};
                  });
          });
    serve(s, HttpContract::GetTitleData, settings.MaxBodyBytes,
          [this](const httplib::Request& req, httplib::Response& res) {
              send(res, service->GetTitleData(bearerTicket(req)), dataJson);
          });
    serve(s, HttpContract::GetUserData, settings.MaxBodyBytes,
          [this](const httplib::Request& req, httplib::Response& res) {
              const std::string keysParam(Query::Keys);
              const std::vector<std::string> keys = req.has_param(keysParam)
                                                        ? splitList(req.get_param_value(keysParam))
                                                        : std::vector<std::string>{};
              send(res, service->GetUserData(bearerTicket(req), keys), dataJson);
          });
    serve(s, HttpContract::SetUserData, settings.MaxBodyBytes,
          [this](const httplib::Request& req, httplib::Response& res) {
              auto body = jsonBody(req, res);
              if (!body)
                  return;
              const std::string wrong = quoted(Field::Data) + " must be an object of texts";
              auto data = body->find(Field::Data);
              if (data == body->end() || !data->is_object())
                  return sendError(res, Status::BadRequest, wrong);
              std::map<std::string, std::string> values;
              for (const auto& [key, value] : data->items()) {
                  if (!value.is_string())
                      return sendError(res, Status::BadRequest, wrong);
                  values[key] = value.get<std::string>();
              }
              send(res, service->SetUserData(bearerTicket(req), values), empty);
          });
    serve(s, HttpContract::UpdateStatistics, settings.MaxBodyBytes,
          [this](const httplib::Request& req, httplib::Response& res) {
              auto body = jsonBody(req, res);
              if (!body)
                  return;
              const std::string wrong = quoted(Field::Statistics) + " must be a list of {" +
                                        quoted(Field::Name) + ", " + quoted(Field::Value) + "}";
              auto list = body->find(Field::Statistics);
              if (list == body->end() || !list->is_array())
                  return sendError(res, Status::BadRequest, wrong);
              std::vector<std::pair<std::string, int64_t>> statistics;
              for (const Json& entry : *list) {
                  if (!entry.is_object() || !entry.contains(Field::Name) || !entry[Field::Name].is_string() ||
                      !entry.contains(Field::Value) || !entry[Field::Value].is_number_integer())
                      return sendError(res, Status::BadRequest, wrong);
                  // Above 2^63 the parser keeps an unsigned number, which as int64_t would wrap below zero.
                  if (entry[Field::Value].is_number_unsigned() &&
                      entry[Field::Value].get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
                      return sendError(res, Status::BadRequest, "statistic values must be 32-bit integers");
                  statistics.emplace_back(entry[Field::Name].get<std::string>(),
                                          entry[Field::Value].get<int64_t>());
              }
              send(res, service->UpdateStatistics(bearerTicket(req), statistics), empty);
          });
    serve(s, HttpContract::LeaderboardAroundPlayer, settings.MaxBodyBytes,
          [this](const httplib::Request& req, httplib::Response& res) {
              const std::string statistic = req.get_param_value(std::string(Query::Statistic));
              const std::string maxParam(Query::Max);
              int max = HttpContract::DefaultLeaderboardRows;
              if (req.has_param(maxParam)) {
                  const std::string maxText = req.get_param_value(maxParam);
                  const auto [end, error] =
                      std::from_chars(maxText.data(), maxText.data() + maxText.size(), max);
                  if (error != std::errc() || end != maxText.data() + maxText.size())
                      return sendError(res, Status::BadRequest,
                                       maxParam + " must be a whole number from 1 to " +
                                           std::to_string(HttpContract::MaxLeaderboardRows));
              }
              send(res, service->LeaderboardAroundPlayer(bearerTicket(req), statistic, max),
                   [](const std::vector<StoredRank>& rows) {
                       Json entries = Json::array();
                       for (const StoredRank& row : rows)
                           entries.push_back({{Field::PlayerId, row.PlayerId},
                                              {Field::DisplayName,
                                               row.DisplayName ? Json(*row.DisplayName) : Json(nullptr)},
                                              {Field::Position, row.Position},
                                              {Field::Value, row.Value}});
                       return Json{{Field::Entries, entries}};
                   });
          });
    serve(s, HttpContract::WriteEvent, settings.MaxBodyBytes,
          [this](const httplib::Request& req, httplib::Response& res) {
              auto body = jsonBody(req, res);
              if (!body)
                  return;
              auto name = field<std::string>(*body, Field::EventName, res);
              if (!name)
                  return;
              const Json eventBody = body->value(Field::Body, Json(nullptr));
              send(res, service->WriteEvent(bearerTicket(req), *name, eventBody), empty);
          });
    serve(s, HttpContract::Health, settings.MaxBodyBytes,
          [this](const httplib::Request&, httplib::Response& res) { send(res, service->Health(), empty); });
}

} // namespace wr::server
