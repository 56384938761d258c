#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/BackendApi.h"
#include "server/HttpContract.h"

namespace httplib {
class Client;
}

namespace wr::server {

struct HttpClientSettings {
    // Seconds to wait for the connection, and for each read or write of a request.
    int ConnectTimeoutSeconds = 3;
    int ReadTimeoutSeconds = 5;
    int WriteTimeoutSeconds = 5;
    // For https:// only: the PEM file of the certificate authorities the server's certificate must chain
    // to (a private CA); empty trusts the system's store.
    std::string CaFile;
};

// The backend's calls over HTTP + JSON to a wallride-backend server (the routes of HttpContract.h).
// A call that gets no answer fails with Status::Unavailable. Calls are serialised: one at a time. Over
// https:// the server's certificate must chain to a trusted authority and name the URL's host; one that
// does not fails the call, saying why (the client never falls back to plain HTTP).
class HttpBackendApi final : public IBackendApi {
public:
    // A client for "http://host:port" or "https://host:port"; none, with the reason, for another text or
    // a CA file that cannot be read.
    static std::shared_ptr<HttpBackendApi> Connect(const std::string& url, std::string& error,
                                                   HttpClientSettings settings = {});
    ~HttpBackendApi() override;

    Reply<Login> LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                   bool createAccount) override;
    Reply<Login> LoginWithServerAuthCode(const std::string& titleId, const std::string& serverAuthCode,
                                         bool createAccount) override;
    Reply<std::string> SetDisplayName(const std::string& ticket, const std::string& displayName) override;
    Reply<std::map<std::string, std::string>> GetTitleData(const std::string& ticket) override;
    Reply<std::map<std::string, std::string>> GetUserData(const std::string& ticket,
                                                          const std::vector<std::string>& keys) override;
    Reply<Nothing> SetUserData(const std::string& ticket,
                               const std::map<std::string, std::string>& data) override;
    Reply<Nothing> UpdateStatistics(const std::string& ticket,
                                    const std::vector<std::pair<std::string, int64_t>>& statistics) override;
    Reply<std::vector<StoredRank>>
    LeaderboardAroundPlayer(const std::string& ticket, const std::string& statistic, int maxResults) override;
    Reply<Nothing> WriteEvent(const std::string& ticket, const std::string& eventName,
                              const nlohmann::json& body) override;

private:
    explicit HttpBackendApi(std::unique_ptr<httplib::Client> client, std::string url);
    // Sends the route's request (with the query, when not empty, and the body, when not null) and
    // returns the answer's JSON, or the failure.
    Reply<nlohmann::json> call(const HttpContract::Route& route, const std::string& query,
                               const std::string& ticket, const nlohmann::json* body);

    std::unique_ptr<httplib::Client> client;
    std::string url;
    std::mutex mutex;
};

} // namespace wr::server
