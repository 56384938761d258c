#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ServiceInstance.h"

namespace wr {

// A failed backend call: the service's error report, a text meant for the log.
struct BackendError {
    std::string Report;
};

// A successful sign-in.
struct BackendLogin {
    std::string PlayerId;      // the backend's id of the player
    bool NewlyCreated = false; // the account was created by this sign-in
};

// One value of a player's user data.
struct UserDataRecord {
    std::string Value;
};

// One statistic to set for the signed-in player.
struct StatisticUpdate {
    std::string StatisticName;
    int32_t Value = 0;
};

// One row of a leaderboard.
struct LeaderboardEntry {
    std::string PlayerId;
    std::optional<std::string> DisplayName; // none when the player never set one
    int32_t Position = 0;                   // zero-based place on the board
    int32_t StatValue = 0;
};

// The operations of the game-backend service. Every operation answers exactly once, through one of its
// two callbacks, on the main thread and never inside the call that asked: implementations hand the
// answer to World::Current().Post(), so it runs at the start of a later frame. An answer that arrives
// after its world has ended is dropped.
class IGameBackend {
public:
    template <class... T>
    using Callback = std::function<void(T...)>;
    using ErrorCallback = std::function<void(const BackendError&)>;

    virtual ~IGameBackend() = default;

    // Whether the client holds a signed-in session: most callers check this before asking.
    virtual bool IsSignedIn() const = 0;

    // Signs in with the device's custom id; with createAccount an unknown id makes a new account. The
    // game's title id is a setting of the client.
    virtual void SignInWithCustomId(const std::string& customId, bool createAccount,
                                    Callback<const BackendLogin&> onSuccess, ErrorCallback onError) = 0;
    // Signs in with a server auth code of the platform games service.
    virtual void SignInWithServerAuthCode(const std::string& serverAuthCode, bool createAccount,
                                          Callback<const BackendLogin&> onSuccess, ErrorCallback onError) = 0;
    // Sets the player's display name; the success callback gets the name the service stored.
    virtual void UpdateDisplayName(const std::string& displayName, Callback<const std::string&> onSuccess,
                                   ErrorCallback onError) = 0;

    // Every key of the game's title data with its text value.
    virtual void GetTitleData(Callback<const std::map<std::string, std::string>&> onSuccess,
                              ErrorCallback onError) = 0;

    // The signed-in player's user data for the given keys; keys without a value are absent from the result.
    virtual void GetUserData(const std::vector<std::string>& keys,
                             Callback<const std::map<std::string, UserDataRecord>&> onSuccess,
                             ErrorCallback onError) = 0;
    // Writes the given keys of the signed-in player's user data.
    virtual void UpdateUserData(const std::map<std::string, std::string>& data, Callback<> onSuccess,
                                ErrorCallback onError) = 0;

    // Sets statistics of the signed-in player; the leaderboards follow them.
    virtual void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, Callback<> onSuccess,
                                        ErrorCallback onError) = 0;
    // At most maxResultsCount rows of the statistic's leaderboard around the signed-in player.
    virtual void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                            Callback<const std::vector<LeaderboardEntry>&> onSuccess,
                                            ErrorCallback onError) = 0;

    // Records a gameplay event of the signed-in player; body is a JSON object of texts and integers, or null.
    virtual void WritePlayerEvent(const std::string& eventName, const nlohmann::ordered_json& body,
                                  Callback<> onSuccess, ErrorCallback onError) = 0;
};

// The backend the game uses in the running engine world. Until one is set, every world has an offline
// backend: never signed in, every call failing with the report "The game backend is not available".
class GameBackend {
public:
    // The current world's service; assigning null returns to a fresh OfflineBackend.
    static ServiceInstance<IGameBackend> Instance;
};

// Runs the work on the main thread of the current world at the start of the frame `frames` frames from
// now (1 = the next frame). Does nothing when no world runs.
void PostAfterFrames(int frames, std::function<void()> work);

} // namespace wr
