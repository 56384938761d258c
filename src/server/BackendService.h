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
#include "server/WriteAllowances.h"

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
    // Each client address's sign-ins, and the accounts its sign-ins make, refill at these rates a second
    // up to their bursts (over HTTP; the game's own embedded backend has no address and no limit).
    double SignInsPerSecond = 1;
    double SignInBurst = 60;
    double AccountsPerSecond = 1.0 / 60;
    double AccountBurst = 5;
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
    // What one player keeps at most: live sessions (a sign-in past it ends the oldest), user-data keys
    // and their values' bytes, statistics, and stored events and their bodies' bytes (a write past these
    // is refused TooManyRequests).
    static constexpr size_t MaxSessionsPerPlayer = 8;
    static constexpr size_t MaxStoredKeys = 32;
    static constexpr size_t MaxStoredUserDataBytes = 256 * 1024;
    static constexpr size_t MaxStatistics = 32;
    static constexpr size_t MaxStoredEvents = 1000;
    static constexpr size_t MaxStoredEventBytes = 256 * 1024;
    // A write carrying more counts as one more write for each of these bytes, so that the write rate
    // bounds the bytes a player writes too.
    static constexpr size_t WriteBytesPerWrite = 16 * 1024;
    // The message of every reply a failing store makes.
    static constexpr const char* StoreUnavailable = "the backend store is unavailable";

    BackendService(std::shared_ptr<IBackendStore> store, ServiceSettings settings);

    Reply<Login> LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                   bool createAccount) override;
    Reply<Login> LoginWithServerAuthCode(const std::string& titleId, const std::string& serverAuthCode,
                                         bool createAccount) override;
    // The sign-ins of a client at an address: past the address's sign-in rate, or its account rate for a
    // sign-in that would make an account, refused TooManyRequests. An empty address is not limited.
    Reply<Login> LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                   bool createAccount, const std::string& client);
    Reply<Login> LoginWithServerAuthCode(const std::string& titleId, const std::string& serverAuthCode,
                                         bool createAccount, const std::string& client);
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
    // Takes one sign-in from the client address's allowance (an empty address has no limit).
    bool allowSignIn(const std::string& client);
    // Takes a write of `bytes` from the player's allowance (one write, and one more for each
    // WriteBytesPerWrite of it); false when it is spent.
    bool allowWrite(const std::string& playerId, size_t bytes = 0);
    Reply<Login> signIn(const std::string& titleId, const std::string& kind, const std::string& credential,
                        bool createAccount, const std::string& client);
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
    // Sign-ins and new accounts by client address (this server's own count).
    WriteAllowances signIns;
    WriteAllowances accounts;
};

} // namespace wr::server
