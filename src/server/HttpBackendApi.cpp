/*
 * Turns backend calls into HTTP requests carrying JSON, and the responses back into typed Reply
 * values. Connect checks the URL and the settings and is the way to obtain an instance, since the
 * constructor is private. A public method builds its path and body, hands them to call, and passes
 * the result through answer, login or nothing for conversion. Failures travel in the Reply:
 * transport and parsing trouble becomes Unavailable, while an HTTP status other than 200 becomes
 * the code itself. One httplib client serves the whole object, so a mutex orders its use.
 */
#include "server/HttpBackendApi.h"

#include <fstream>

#include <httplib.h>
#include <openssl/x509.h>

namespace wr::server {

namespace {

// Reads the JSON answer into a value; a malformed answer is a failure of the service.
template <class T, class Read>
Reply<T> answer(Reply<nlohmann::json> reply, Read read) {
    // A failed reply keeps its code and message, and `read` is not run, so a converter sees only
    // the JSON of a successful answer.
    if (!reply.Ok())
        return Reply<T>{reply.Code, std::move(reply.Error)};
    // `at` throws on a missing key and `get` on a wrong type, both as nlohmann::json exceptions,
    // so converters need no checks of their own. A sign-in answered with {} throws at "playerId"
    // and comes back as Unavailable.
    try {
        return Reply<T>{Status::Ok, {}, read(reply.Value)};
    } catch (const nlohmann::json::exception& e) {
        return Reply<T>{Status::Unavailable, std::string("the backend's answer is malformed: ") + e.what()};
    }
}

// Both sign-ins share this conversion. All three fields are required: one missing field fails the
// sign-in.
Reply<Login> login(Reply<nlohmann::json> reply) {
    return answer<Login>(std::move(reply), [](const nlohmann::json& j) {
        return Login{j.at("playerId").get<std::string>(), j.at("sessionTicket").get<std::string>(),
                     j.at("newlyCreated").get<bool>()};
    });
}

// The content of the answer is ignored, but call has already required it to parse: a 200 with an
// empty body is a failure here too.
Reply<Nothing> nothing(Reply<nlohmann::json> reply) {
    return answer<Nothing>(std::move(reply), [](const nlohmann::json&) { return Nothing{}; });
}

} // namespace

std::shared_ptr<HttpBackendApi> HttpBackendApi::Connect(const std::string& url, std::string& error,
                                                        HttpClientSettings settings) {
    const bool http = url.rfind("http://", 0) == 0, https = url.rfind("https://", 0) == 0;
    const std::string rest = url.substr(http ? 7 : https ? 8 : 0);
    // Only a host and port may follow the scheme. A path, a query, user information or even a
    // trailing slash is refused, because the methods supply absolute paths themselves.
    if ((!http && !https) || rest.empty() || rest.find_first_of("/?#@ ") != std::string::npos) {
        error = "the backend URL must be http://HOST:PORT or https://HOST:PORT (got \"" + url + "\")";
        return nullptr;
    }
    // Without this check a CA file given for plain HTTP would be ignored and the caller would
    // believe the server was being verified.
    if (!settings.CaFile.empty() && !https) {
        error = "a CA file is for an https:// backend, not " + url;
        return nullptr;
    }
    // Opening the file now reports a wrong path at once instead of at the first request. Its
    // content is not examined here.
    if (!settings.CaFile.empty() && !std::ifstream(settings.CaFile)) {
        error = "cannot read the backend's CA file " + settings.CaFile;
        return nullptr;
    }
    // Constructing the client opens no connection: Connect succeeds while the backend is down, and
    // the first call reports it.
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
    client->set_connection_timeout(settings.ConnectTimeoutSeconds, 0);
    client->set_read_timeout(settings.ReadTimeoutSeconds, 0);
    client->set_write_timeout(settings.WriteTimeoutSeconds, 0);
    // Later requests reuse the open connection and spare the TCP and TLS handshakes.
    client->set_keep_alive(true);
    // A request's headers and body leave at once, not after the server's delayed acknowledgement.
    client->set_tcp_nodelay(true);
    // make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<HttpBackendApi>(new HttpBackendApi(std::move(client), url));
}

HttpBackendApi::HttpBackendApi(std::unique_ptr<httplib::Client> httpClient, std::string baseUrl)
    : client(std::move(httpClient)), url(std::move(baseUrl)) {}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
HttpBackendApi::~HttpBackendApi() = default;

Reply<nlohmann::json> HttpBackendApi::call(const char* method, const std::string& path,
                                           const std::string& ticket, const nlohmann::json* body) {
    // Held for the whole exchange, so a request that runs into its timeout keeps the other threads
    // waiting as long.
    std::lock_guard lock(mutex);
    httplib::Headers headers;
    // The sign-ins pass an empty ticket and so send no Authorization header.
    if (!ticket.empty())
        headers.emplace("Authorization", "Bearer " + ticket);
    const std::string text = body ? body->dump() : std::string();
    const std::string method_(method);
    // Whatever is neither GET nor PUT goes out as POST, so another verb needs a branch of its own.
    // The std::string copy above makes == compare text, not pointers.
    httplib::Result result = method_ == "GET"   ? client->Get(path, headers)
                             : method_ == "PUT" ? client->Put(path, headers, text, "application/json")
                                                : client->Post(path, headers, text, "application/json");
    // A false result means that no HTTP response arrived. An error status such as 500 is still a
    // result and is handled further down.
    if (!result) {
        if (result.error() == httplib::Error::SSLServerVerification) {
            // When the chain itself verified, OpenSSL reports X509_V_OK and what failed is the
            // match with the host name.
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
    // Parsed without exceptions and before the status is looked at, because an error answer may
    // carry a message. Text that is not JSON gives a discarded value.
    nlohmann::json json = nlohmann::json::parse(result->body, nullptr, false);
    if (result->status != 200) {
        std::string message = "the backend answered " + std::to_string(result->status);
        // Each type is tested before it is used, since `value` throws on a non-object. The null
        // default makes a missing message fail is_string. A 404 with an HTML page therefore keeps
        // "the backend answered 404".
        if (json.is_object() && json.contains("error") && json["error"].is_object() &&
            json["error"].value("message", nlohmann::json()).is_string())
            message = json["error"]["message"].get<std::string>();
        return Reply<nlohmann::json>{static_cast<Status>(result->status), message};
    }
    if (json.is_discarded())
        return Reply<nlohmann::json>{Status::Unavailable, "the backend's answer is not JSON"};
    return Reply<nlohmann::json>{Status::Ok, {}, std::move(json)};
}

Reply<Login> HttpBackendApi::LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                               bool createAccount) {
    const nlohmann::json body{{"titleId", titleId}, {"customId", customId}, {"createAccount", createAccount}};
    return login(call("POST", "/v1/login/custom-id", {}, &body));
}

Reply<Login> HttpBackendApi::LoginWithServerAuthCode(const std::string& titleId,
                                                     const std::string& serverAuthCode, bool createAccount) {
    const nlohmann::json body{
        {"titleId", titleId}, {"serverAuthCode", serverAuthCode}, {"createAccount", createAccount}};
    return login(call("POST", "/v1/login/server-auth-code", {}, &body));
}

Reply<std::string> HttpBackendApi::SetDisplayName(const std::string& ticket, const std::string& displayName) {
    const nlohmann::json body{{"displayName", displayName}};
    // The name returned is the one in the answer, not the one sent.
    return answer<std::string>(
        call("POST", "/v1/player/display-name", ticket, &body),
        [](const nlohmann::json& j) { return j.at("displayName").get<std::string>(); });
}

Reply<std::map<std::string, std::string>> HttpBackendApi::GetTitleData(const std::string& ticket) {
    return answer<std::map<std::string, std::string>>(
        call("GET", "/v1/title-data", ticket, nullptr),
        [](const nlohmann::json& j) { return j.at("data").get<std::map<std::string, std::string>>(); });
}

Reply<std::map<std::string, std::string>> HttpBackendApi::GetUserData(const std::string& ticket,
                                                                      const std::vector<std::string>& keys) {
    std::string path = "/v1/player/data";
    // The first key opens the query and the others follow after commas: "a" and "b" give
    // "?keys=a,b". Each key is encoded separately, so a comma inside one is not taken for a
    // separator. No keys leave the path without a query.
    for (size_t i = 0; i < keys.size(); ++i)
        path += (i == 0 ? "?keys=" : ",") + httplib::detail::encode_query_param(keys[i]);
    return answer<std::map<std::string, std::string>>(
        call("GET", path, ticket, nullptr),
        [](const nlohmann::json& j) { return j.at("data").get<std::map<std::string, std::string>>(); });
}

Reply<Nothing> HttpBackendApi::SetUserData(const std::string& ticket,
                                           const std::map<std::string, std::string>& data) {
    const nlohmann::json body{{"data", data}};
    return nothing(call("PUT", "/v1/player/data", ticket, &body));
}

Reply<Nothing>
HttpBackendApi::UpdateStatistics(const std::string& ticket,
                                 const std::vector<std::pair<std::string, int64_t>>& statistics) {
    // Starting from array() sends [] for an empty list; a default json value would be sent as
    // null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, value] : statistics)
        list.push_back({{"name", name}, {"value", value}});
    const nlohmann::json body{{"statistics", list}};
    return nothing(call("POST", "/v1/player/statistics", ticket, &body));
}

Reply<std::vector<StoredRank>> HttpBackendApi::LeaderboardAroundPlayer(const std::string& ticket,
                                                                       const std::string& statistic,
                                                                       int maxResults) {
    const std::string path =
        "/v1/leaderboard/around-player?statistic=" + httplib::detail::encode_query_param(statistic) +
        "&max=" + std::to_string(maxResults);
    return answer<std::vector<StoredRank>>(call("GET", path, ticket, nullptr), [](const nlohmann::json& j) {
        std::vector<StoredRank> rows;
        // Rows keep the order of the answer. One malformed row fails the whole call, as the
        // exception leaves the loop.
        for (const nlohmann::json& entry : j.at("entries")) {
            StoredRank row;
            row.PlayerId = entry.at("playerId").get<std::string>();
            // The key must be present but may be null, which leaves DisplayName at its default.
            if (const auto& name = entry.at("displayName"); !name.is_null())
                row.DisplayName = name.get<std::string>();
            row.Position = entry.at("position").get<int32_t>();
            row.Value = entry.at("value").get<int32_t>();
            rows.push_back(std::move(row));
        }
        return rows;
    });
}

Reply<Nothing> HttpBackendApi::WriteEvent(const std::string& ticket, const std::string& eventName,
                                          const nlohmann::json& body) {
    const nlohmann::json request{{"eventName", eventName}, {"body", body}};
    return nothing(call("POST", "/v1/player/events", ticket, &request));
}

} // namespace wr::server
