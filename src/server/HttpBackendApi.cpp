/*
 * Turns each backend call into one HTTP request and its JSON answer into a typed Reply. Connect
 * checks the URL and settings and builds the client; after that a public method builds a JSON body
 * or a query, hands it to call with its route, and passes the result to answer, directly or
 * through login, nothing or dataOf. call deals with the transport, the status and the JSON syntax,
 * answer with the fields, and both report failure as a code and a message. The calls share one
 * client under a mutex.
 */
#include "server/HttpBackendApi.h"

#include <fstream>

#include <httplib.h>
#include <openssl/x509.h>

#include "server/HttpContract.h"

namespace wr::server {

namespace {

using Json = nlohmann::json;
namespace Field = HttpContract::Field;
namespace Query = HttpContract::Query;

// Reads the JSON answer into a value; a malformed answer is a failure of the service.
template <class T, class Read>
Reply<T> answer(Reply<nlohmann::json> reply, Read read) {
    // A failed call keeps its own code and message, and read runs on successful answers only.
    if (!reply.Ok())
        return Reply<T>{reply.Code, std::move(reply.Error)};
    // at throws on a missing field and get on a wrong type; both exceptions derive from
    // json::exception, so the readers need no checks of their own.
    try {
        return Reply<T>{Status::Ok, {}, read(reply.Value)};
    } catch (const nlohmann::json::exception& e) {
        return Reply<T>{Status::Unavailable, std::string("the backend's answer is malformed: ") + e.what()};
    }
}

Reply<Login> login(Reply<nlohmann::json> reply) {
    return answer<Login>(std::move(reply), [](const nlohmann::json& j) {
        return Login{j.at(Field::PlayerId).get<std::string>(), j.at(Field::SessionTicket).get<std::string>(),
                     j.at(Field::NewlyCreated).get<bool>()};
    });
}

Reply<Nothing> nothing(Reply<nlohmann::json> reply) {
    // The content is ignored, but call has already required it to parse, so a 200 with an empty
    // body still fails as Unavailable.
    return answer<Nothing>(std::move(reply), [](const nlohmann::json&) { return Nothing{}; });
}

// Reads an answer of keys to texts ({data}).
Reply<std::map<std::string, std::string>> dataOf(Reply<nlohmann::json> reply) {
    return answer<std::map<std::string, std::string>>(std::move(reply), [](const nlohmann::json& j) {
        // One value that is not a text fails the whole answer; no partial map is returned.
        return j.at(Field::Data).get<std::map<std::string, std::string>>();
    });
}

// A query parameter: "name=value", the value encoded.
std::string param(std::string_view name, const std::string& value) {
    // Only the value is encoded, so the name must be plain text. detail is httplib's internal
    // namespace: check this call when the library is upgraded.
    return std::string(name) + "=" + httplib::detail::encode_query_param(value);
}

} // namespace

std::shared_ptr<HttpBackendApi> HttpBackendApi::Connect(const std::string& url, std::string& error,
                                                        HttpClientSettings settings) {
    const bool http = url.rfind("http://", 0) == 0, https = url.rfind("https://", 0) == 0;
    const std::string rest = url.substr(http ? 7 : https ? 8 : 0);
    if ((!http && !https) || rest.empty() || rest.find_first_of("/?#@ ") != std::string::npos) {
        error = "the backend URL must be http://HOST:PORT or https://HOST:PORT (got \"" + url + "\")";
        return nullptr;
    }
    // A CA file has no effect over plain HTTP, so the pair is refused instead of the file being
    // ignored.
    if (!settings.CaFile.empty() && !https) {
        error = "a CA file is for an https:// backend, not " + url;
        return nullptr;
    }
    // Tests only that the file opens, not that it holds certificates; a failure to load them is
    // reported by call.
    if (!settings.CaFile.empty() && !std::ifstream(settings.CaFile)) {
        error = "cannot read the backend's CA file " + settings.CaFile;
        return nullptr;
    }
    // No connection is opened until the first request, so Connect succeeds even while the server
    // is down.
    auto client = std::make_unique<httplib::Client>(url);
    if (!client->is_valid()) {
        error = "the backend URL " + url + " cannot be used";
        return nullptr;
    }
    if (https) {
        client->enable_server_certificate_verification(true);
        if (!settings.CaFile.empty())
            client->set_ca_cert_path(settings.CaFile);
    }
    // The second argument is microseconds. Each limit covers one step, so a whole call can last
    // longer than any of them.
    client->set_connection_timeout(settings.ConnectTimeoutSeconds, 0);
    client->set_read_timeout(settings.ReadTimeoutSeconds, 0);
    client->set_write_timeout(settings.WriteTimeoutSeconds, 0);
    // The connection is reused between calls, which saves a new TCP and TLS handshake for each.
    client->set_keep_alive(true);
    // A request's headers and body leave at once, not after the server's delayed acknowledgement.
    client->set_tcp_nodelay(true);
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<HttpBackendApi>(new HttpBackendApi(std::move(client), url));
}

// The URL is kept only for the messages of call; the client has been built from it already.
HttpBackendApi::HttpBackendApi(std::unique_ptr<httplib::Client> httpClient, std::string baseUrl)
    : client(std::move(httpClient)), url(std::move(baseUrl)) {}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to destroy it.
HttpBackendApi::~HttpBackendApi() = default;

Reply<nlohmann::json> HttpBackendApi::call(const HttpContract::Route& route, const std::string& query,
                                           const std::string& ticket, const nlohmann::json* body) {
    // Held until the answer is read, network wait included, so a slow call delays the callers
    // behind it.
    std::lock_guard lock(mutex);
    httplib::Headers headers;
    // With an empty ticket the header is left out, and the server answers 401 as the contract
    // says.
    if (route.TakesTicket && !ticket.empty())
        headers.emplace(HttpContract::AuthorizationHeader, std::string(HttpContract::BearerPrefix) + ticket);
    const std::string path = std::string(route.Path) + (query.empty() ? "" : "?" + query);
    const std::string text = body ? body->dump() : std::string();
    const std::string type(HttpContract::JsonContentType);
    // Any method other than GET and PUT goes out as POST, so a route with a new method needs its
    // own branch here. A GET drops the body.
    httplib::Result result = route.Method == HttpContract::Get   ? client->Get(path, headers)
                             : route.Method == HttpContract::Put ? client->Put(path, headers, text, type)
                                                                 : client->Post(path, headers, text, type);
    // No HTTP answer came at all; an answer with an error status is handled further down.
    if (!result) {
        if (result.error() == httplib::Error::SSLServerVerification) {
            // The result belongs to the client's last handshake, so it must be read under the same
            // lock as the request. X509_V_OK means the chain held, which leaves the host name as
            // the cause.
            const long verify = client->get_openssl_verify_result();
            return Reply<nlohmann::json>{Status::Unavailable,
                                         "the backend at " + url +
                                             " presented a certificate that does not verify: " +
                                             (verify != X509_V_OK ? X509_verify_cert_error_string(verify)
                                                                  : "it is not for the host of the URL")};
        }
        if (result.error() == httplib::Error::SSLLoadingCerts)
            return Reply<nlohmann::json>{Status::Unavailable, "cannot load the certificate authorities to "
                                                              "verify the backend at " +
                                                                  url};
        return Reply<nlohmann::json>{Status::Unavailable, "cannot reach the backend at " + url + ": " +
                                                              httplib::to_string(result.error())};
    }
    // Parsed without exceptions: bad JSON gives a discarded value. This comes before the status
    // check because an error answer carries its message in JSON too.
    nlohmann::json json = nlohmann::json::parse(result->body, nullptr, false);
    if (result->status != static_cast<int>(Status::Ok)) {
        std::string message = "the backend answered " + std::to_string(result->status);
        // The server's message is used only if every level has the right type, since value throws
        // on a non-object. An HTML page from a proxy with status 502 gives "the backend answered
        // 502".
        if (json.is_object() && json.contains(Field::Error) && json[Field::Error].is_object() &&
            json[Field::Error].value(Field::Message, nlohmann::json()).is_string())
            message = json[Field::Error][Field::Message].get<std::string>();
        return Reply<nlohmann::json>{static_cast<Status>(result->status), message};
    }
    if (json.is_discarded())
        return Reply<nlohmann::json>{Status::Unavailable, "the backend's answer is not JSON"};
    return Reply<nlohmann::json>{Status::Ok, {}, std::move(json)};
}

Reply<Login> HttpBackendApi::LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                               bool createAccount) {
    const Json body{
        {Field::TitleId, titleId}, {Field::CustomId, customId}, {Field::CreateAccount, createAccount}};
    // Neither a query nor a ticket is passed: the ticket is what this call obtains.
    return login(call(HttpContract::LoginWithCustomId, {}, {}, &body));
}

Reply<Login> HttpBackendApi::LoginWithServerAuthCode(const std::string& titleId,
                                                     const std::string& serverAuthCode, bool createAccount) {
    const Json body{{Field::TitleId, titleId},
                    {Field::ServerAuthCode, serverAuthCode},
                    {Field::CreateAccount, createAccount}};
    return login(call(HttpContract::LoginWithServerAuthCode, {}, {}, &body));
}

Reply<std::string> HttpBackendApi::SetDisplayName(const std::string& ticket, const std::string& displayName) {
    const Json body{{Field::DisplayName, displayName}};
    // Returns the name the server stored, not the argument.
    return answer<std::string>(call(HttpContract::SetDisplayName, {}, ticket, &body),
                               [](const Json& j) { return j.at(Field::DisplayName).get<std::string>(); });
}

Reply<std::map<std::string, std::string>> HttpBackendApi::GetTitleData(const std::string& ticket) {
    return dataOf(call(HttpContract::GetTitleData, {}, ticket, nullptr));
}

Reply<std::map<std::string, std::string>> HttpBackendApi::GetUserData(const std::string& ticket,
                                                                      const std::vector<std::string>& keys) {
    std::string query;
    // Each key is encoded by itself and the separator stays bare: "a" and "b c" give
    // "keys=a,b%20c". With no keys the query is empty, which asks for every key.
    for (size_t i = 0; i < keys.size(); ++i)
        query += i == 0 ? param(Query::Keys, keys[i])
                        : HttpContract::Query::KeySeparator + httplib::detail::encode_query_param(keys[i]);
    return dataOf(call(HttpContract::GetUserData, query, ticket, nullptr));
}

Reply<Nothing> HttpBackendApi::SetUserData(const std::string& ticket,
                                           const std::map<std::string, std::string>& data) {
    const Json body{{Field::Data, data}};
    return nothing(call(HttpContract::SetUserData, {}, ticket, &body));
}

Reply<Nothing>
HttpBackendApi::UpdateStatistics(const std::string& ticket,
                                 const std::vector<std::pair<std::string, int64_t>>& statistics) {
    // Made an array explicitly, so that an empty update sends [] and not null.
    Json list = Json::array();
    for (const auto& [name, value] : statistics)
        list.push_back({{Field::Name, name}, {Field::Value, value}});
    const Json body{{Field::Statistics, list}};
    return nothing(call(HttpContract::UpdateStatistics, {}, ticket, &body));
}

Reply<std::vector<StoredRank>> HttpBackendApi::LeaderboardAroundPlayer(const std::string& ticket,
                                                                       const std::string& statistic,
                                                                       int maxResults) {
    const std::string query =
        param(Query::Statistic, statistic) + "&" + param(Query::Max, std::to_string(maxResults));
    return answer<std::vector<StoredRank>>(
        call(HttpContract::LeaderboardAroundPlayer, query, ticket, nullptr), [](const Json& j) {
            std::vector<StoredRank> rows;
            for (const Json& entry : j.at(Field::Entries)) {
                StoredRank row;
                row.PlayerId = entry.at(Field::PlayerId).get<std::string>();
                // The field must be present but may be null, for a player who never set a name;
                // the row then keeps its default.
                if (const auto& name = entry.at(Field::DisplayName); !name.is_null())
                    row.DisplayName = name.get<std::string>();
                row.Position = entry.at(Field::Position).get<int32_t>();
                row.Value = entry.at(Field::Value).get<int32_t>();
                rows.push_back(std::move(row));
            }
            return rows;
        });
}

Reply<Nothing> HttpBackendApi::WriteEvent(const std::string& ticket, const std::string& eventName,
                                          const nlohmann::json& body) {
    // A null body is sent as null, which the contract accepts.
    const Json request{{Field::EventName, eventName}, {Field::Body, body}};
    return nothing(call(HttpContract::WriteEvent, {}, ticket, &request));
}

} // namespace wr::server
