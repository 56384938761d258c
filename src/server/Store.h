#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wr::server {

// A failure of the database under a store (a full disk, an I/O error, a damaged file, a lost server).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One row of a statistic's leaderboard as the store keeps it.
struct StoredRank {
    std::string PlayerId;
    std::optional<std::string> DisplayName;
    int32_t Position = 0; // zero-based
    int32_t Value = 0;
};

// What a player may keep of one kind: rows at most, and bytes of their values at most.
struct StoredBound {
    size_t Rows = 0;
    size_t Bytes = 0;

    // Whether rows of these sizes (bytes each) are within the bound.
    template <class Sizes>
    bool Holds(const Sizes& sizes) const {
        size_t bytes = 0;
        for (const auto& [name, size] : sizes)
            bytes += size;
        return sizes.size() <= Rows && bytes <= Bytes;
    }
    bool Holds(size_t rows, size_t bytes) const { return rows <= Rows && bytes <= Bytes; }
};

// How a statistic combines a new value with the stored one.
enum class StatisticRule {
    Last,    // the new value replaces the stored one
    Maximum, // the larger of the two is kept
};

// The service's persistent state. Every credential reaches the store hashed (never the credential
// itself); times are Unix seconds. Implementations are safe to call from several threads at once, and
// every write is one transaction: it happens whole or not at all.
class IBackendStore {
public:
    virtual ~IBackendStore() = default;

    // Reads from the database, to tell that it answers; throws StoreError when it does not.
    virtual void Check() = 0;

    // The player signed in by a credential of a kind ("custom", "games"), or none.
    virtual std::optional<std::string> FindPlayer(const std::string& kind,
                                                  const std::string& credentialHash) = 0;
    // Makes a player with the id and binds the credential to it. False when the credential is bound
    // already (another sign-in made the account first): nothing is written then.
    virtual bool CreatePlayer(const std::string& playerId, const std::string& kind,
                              const std::string& credentialHash, int64_t now) = 0;
    virtual void SetDisplayName(const std::string& playerId, const std::string& displayName) = 0;

    // Sessions: a ticket's hash, the player it signs in and when it stops being valid. The player keeps
    // `keepAtMost` sessions: the new one and those that end last; older ones end now.
    virtual void AddSession(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt,
                            size_t keepAtMost) = 0;
    // The player of a session that is still valid at `now`, or none.
    virtual std::optional<std::string> SessionPlayer(const std::string& ticketHash, int64_t now) = 0;
    // Removes sessions and used auth codes that expired before `now`.
    virtual void PurgeExpired(int64_t now) = 0;
    // Records a one-time code as used until `expiresAt`; false when it was used already.
    virtual bool UseCodeOnce(const std::string& codeHash, int64_t expiresAt) = 0;

    virtual std::map<std::string, std::string> TitleData() = 0;
    virtual void SetTitleData(const std::string& key, const std::string& value) = 0;
    virtual void DeleteTitleData(const std::string& key) = 0;

    // The player's user data for the keys (every key when `keys` is empty); absent keys are left out.
    virtual std::map<std::string, std::string> UserData(const std::string& playerId,
                                                        const std::vector<std::string>& keys) = 0;
    // Stores the keys' values; false, writing nothing, when the player would then keep more keys or bytes
    // of values than `bound`.
    virtual bool SetUserData(const std::string& playerId, const std::map<std::string, std::string>& data,
                             int64_t now, StoredBound bound) = 0;

    virtual void UpdateStatistic(const std::string& playerId, const std::string& name, int32_t value,
                                 StatisticRule rule, int64_t now) = 0;
    virtual std::optional<int32_t> Statistic(const std::string& playerId, const std::string& name) = 0;
    // The statistics the player holds a value of.
    virtual size_t StatisticCount(const std::string& playerId) = 0;
    // At most `count` rows of the statistic's board, ordered by value (highest first), then by who
    // reached it first, centred on the player; the top of the board when the player has no value.
    virtual std::vector<StoredRank> Leaderboard(const std::string& statistic, const std::string& playerId,
                                                int count) = 0;

    // Takes `cost` writes from the player's allowance, which refills at `perSecond` up to `burst` (a full
    // allowance for a player not seen before); false, taking nothing, when less than that is left.
    // `now` is in seconds. Every server on one database shares the player's allowance.
    virtual bool TakeWrite(const std::string& playerId, double now, double perSecond, double burst,
                           double cost = 1) = 0;

    // Keeps the event; false, writing nothing, when the player would then keep more events or bytes of
    // bodies than `bound`.
    virtual bool AddEvent(const std::string& playerId, const std::string& name, const std::string& bodyJson,
                          int64_t now, StoredBound bound) = 0;
    // The player's events, oldest first: (name, body) pairs. For operators and tests.
    virtual std::vector<std::pair<std::string, std::string>> Events(const std::string& playerId) = 0;

    // Values the service keeps for itself (its generated secrets).
    virtual std::optional<std::string> Config(const std::string& key) = 0;
    virtual void SetConfig(const std::string& key, const std::string& value) = 0;
};

} // namespace wr::server
