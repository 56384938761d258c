#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/BackendApi.h"
#include "server/Store.h"

namespace wr::server {

struct ServiceSettings {
    // The game's title id: sign-ins for another title are refused.
    std::string TitleId = "wallride";
    // Seconds a session ticket stays valid after sign-in; usually a day.
    int64_t TicketLifetimeSeconds = 24 * 3600;
    // The secret shared with the games service to verify server auth codes; empty refuses that route.
    std::string AuthCodeSecret;
    // The per-player write rate: writes (display name, user data, statistics, events) refill at this
    // many a second up to a burst of WriteBurst.
    double WritesPerSecond = 2;
    double WriteBurst = 30;
    // Unix seconds now; the system clock unless set (tests).
    std::function<int64_t()> Clock;
    // Where the detail of a failing store goes (the caller is told only that the store is unavailable);
    // stderr unless set.
    std::function<void(const std::string& line)> Log;
};

// The backend service: accounts, sessions, title data, user data, statistics with their leaderboards,
// and player events, over one store. Every call but sign-in takes the session ticket, and the player
// is the ticket's: no call reads or writes another player's data. Input is checked before anything is
// written, so a refused call changes nothing. Safe to call from several threads at once.
class BackendService final : public IBackendApi {
public:
    // Limits of what a call may carry.
    static constexpr size_t MaxDisplayNameCharacters = 25;
    static constexpr size_t MaxKeyLength = 64;
    static constexpr size_t MaxUserDataKeys = 16;
    static constexpr size_t MaxValueBytes = 60 * 1024;
    static constexpr int MaxLeaderboardRows = 100;
    // The message of every reply a failing store makes.
    static constexpr const char* StoreUnavailable = "the backend store is unavailable";

    BackendService(std::shared_ptr<IBackendStore> store, ServiceSettings settings);

    Reply<Login> LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                   bool createAccount) override;
    Reply<Login> LoginWithServerAuthCode(const std::string& titleId, const std::string& serverAuthCode,
                                         bool createAccount) override;
    // The stored name on success.
    Reply<std::string> SetDisplayName(const std::string& ticket, const std::string& displayName) override;
    Reply<std::map<std::string, std::string>> GetTitleData(const std::string& ticket) override;
    // Every key when `keys` is empty.
    Reply<std::map<std::string, std::string>> GetUserData(const std::string& ticket,
                                                          const std::vector<std::string>& keys) override;
    Reply<Nothing> SetUserData(const std::string& ticket,
                               const std::map<std::string, std::string>& data) override;
    Reply<Nothing> UpdateStatistics(const std::string& ticket,
                                    const std::vector<std::pair<std::string, int64_t>>& statistics) override;
    Reply<std::vector<StoredRank>>
    LeaderboardAroundPlayer(const std::string& ticket, const std::string& statistic, int maxResults) override;
    // The body is a JSON object or null.
    Reply<Nothing> WriteEvent(const std::string& ticket, const std::string& eventName,
                              const nlohmann::json& body) override;

    // Whether the service can answer: Ok when its store answers a read, Unavailable when it does not. For
    // a load balancer's health check; takes no ticket.
    Reply<Nothing> Health();

    // Title data is set by the operator, not through a session.
    void SetTitleData(const std::string& key, const std::string& value);

    // The rule each statistic follows: "Score" keeps the player's maximum, others their last value.
    static StatisticRule RuleOf(const std::string& statistic);
    // 1 to 25 printable characters of valid UTF-8.
    static bool IsValidDisplayName(const std::string& name);

private:
    template <class T>
    static Reply<T> refuse(Status code, std::string error) {
        return Reply<T>{code, std::move(error), T{}};
    }
    // The player of a valid ticket, or none.
    std::optional<std::string> playerOf(const std::string& ticket);
    // Takes one write from the player's allowance; false when it is spent.
    bool allowWrite(const std::string& playerId);
    Reply<Login> signIn(const std::string& titleId, const std::string& kind, const std::string& credential,
                        bool createAccount);
    int64_t now() const;
    void log(const std::string& line) const;
    // Runs a call against the store; a failing store becomes an Unavailable reply saying only that, its
    // detail (paths, connection errors) logged.
    template <class T, class F>
    Reply<T> guarded(F&& call);
    // Runs a call for the ticket's player (its argument); a missing, expired or unknown ticket is refused.
    template <class T, class F>
    Reply<T> signedIn(const std::string& ticket, F&& call);

    std::shared_ptr<IBackendStore> storeOwner;
    IBackendStore& store;
    ServiceSettings settings;
    // When expired sessions were last purged; sign-ins on the server's threads read and move it.
    std::atomic<int64_t> lastPurge{0};
};

} // namespace wr::server
