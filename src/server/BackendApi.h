#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Store.h"

namespace wr::server {

// The outcome of a backend call: a status in HTTP's terms and, on failure, a message for the caller.
enum class Status {
    Ok = 200,
    BadRequest = 400,      // a malformed or out-of-range field
    Unauthorized = 401,    // no valid session ticket, or credentials that sign nobody in
    NotFound = 404,        // no such call
    PayloadTooLarge = 413, // a request body over the limit
    TooManyRequests = 429, // past the player's write rate
    HeadersTooLarge = 431, // a request's headers over their limits
    Unavailable = 503,     // the store failed, or the service cannot be reached
};

template <class T>
struct Reply {
    Status Code = Status::Ok;
    std::string Error; // what was wrong, when Code is not Ok
    T Value{};
    bool Ok() const { return Code == Status::Ok; }
};

struct Nothing {};

struct Login {
    std::string PlayerId;
    std::string SessionTicket;
    bool NewlyCreated = false;
};

// The calls of the backend service, as the game makes them: in process (BackendService) or over HTTP
// (HttpBackendApi). Every call but sign-in takes the session ticket a sign-in returned. Calls block.
class IBackendApi {
public:
    virtual ~IBackendApi() = default;

    virtual Reply<Login> LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                           bool createAccount) = 0;
    virtual Reply<Login> LoginWithServerAuthCode(const std::string& titleId,
                                                 const std::string& serverAuthCode, bool createAccount) = 0;
    // The stored name on success.
    virtual Reply<std::string> SetDisplayName(const std::string& ticket, const std::string& displayName) = 0;
    virtual Reply<std::map<std::string, std::string>> GetTitleData(const std::string& ticket) = 0;
    // Every key when `keys` is empty; keys without a value are left out.
    virtual Reply<std::map<std::string, std::string>> GetUserData(const std::string& ticket,
                                                                  const std::vector<std::string>& keys) = 0;
    virtual Reply<Nothing> SetUserData(const std::string& ticket,
                                       const std::map<std::string, std::string>& data) = 0;
    virtual Reply<Nothing>
    UpdateStatistics(const std::string& ticket,
                     const std::vector<std::pair<std::string, int64_t>>& statistics) = 0;
    virtual Reply<std::vector<StoredRank>>
    LeaderboardAroundPlayer(const std::string& ticket, const std::string& statistic, int maxResults) = 0;
    // The body is a JSON object or null.
    virtual Reply<Nothing> WriteEvent(const std::string& ticket, const std::string& eventName,
                                      const nlohmann::json& body) = 0;
};

} // namespace wr::server
