#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameBackend.h"

namespace wr {

// The backend operations, to script and read a FakeGameBackend by.
enum class BackendOperation {
    SignInWithCustomId,
    SignInWithServerAuthCode,
    UpdateDisplayName,
    GetTitleData,
    GetUserData,
    UpdateUserData,
    UpdatePlayerStatistics,
    GetLeaderboardAroundPlayer,
    WritePlayerEvent,
};

const char* ToString(BackendOperation operation);

// A scriptable in-memory backend for tests. It keeps the user data, statistics and display name as a
// service would, answers every call after a number of frames (1 by default: the next frame), and can be
// told to fail an operation with a report or never to answer it. Every call is recorded.
// Create it with std::make_shared: answers in flight are dropped when the fake is gone.
class FakeGameBackend : public IGameBackend, public std::enable_shared_from_this<FakeGameBackend> {
public:
    // A signed-in fake made the current world's backend: what code that needs a session talks to.
    static std::shared_ptr<FakeGameBackend> InstallSignedIn();

    // A delay that never answers.
    static constexpr int Never = -1;

    // One recorded call: its operation and what it was given.
    struct Call {
        BackendOperation Operation = BackendOperation::SignInWithCustomId;
        std::string Name = {};                        // custom id, auth code, display name, statistic, event
        std::vector<std::string> Keys = {};           // keys read
        std::map<std::string, std::string> Data = {}; // user data written
        std::vector<StatisticUpdate> Statistics = {}; // statistics sent
        nlohmann::ordered_json Body = {};             // event body
        int Count = 0;                                // leaderboard size asked for
    };

    // --- Scripting ---

    // The signed-in answer. A successful sign-in sets it when its answer is delivered.
    bool SignedIn = false;
    // Player id returned by sign-ins.
    std::string PlayerId = "FAKE-PLAYER";
    // Frames until an answer arrives (at least 1); Never keeps it back for good.
    int DelayFrames = 1;
    // The service's state: user data by key, statistics by name, the display name, the title data and the
    // leaderboard rows returned.
    std::map<std::string, std::string> UserData;
    std::map<std::string, int32_t> Statistics;
    std::string DisplayName;
    std::map<std::string, std::string> TitleData;
    std::vector<LeaderboardEntry> Leaderboard;

    // From now on the operation fails with the report, until Succeed(operation).
    void Fail(BackendOperation operation, std::string report);
    void Succeed(BackendOperation operation);
    // Frames until answers of this operation arrive, in place of DelayFrames; Never keeps them back.
    void SetDelay(BackendOperation operation, int frames);

    // --- Reading ---

    const std::vector<Call>& Calls() const { return calls; }
    // The recorded calls of one operation, in order.
    std::vector<Call> CallsOf(BackendOperation operation) const;
    size_t CountOf(BackendOperation operation) const;
    // Answers asked for and not yet delivered (held-back ones included).
    size_t Pending() const { return pending; }

    // --- IGameBackend ---

    bool IsSignedIn() const override { return SignedIn; }
    void SignInWithCustomId(const std::string& customId, bool createAccount,
                            Callback<const BackendLogin&> onSuccess, ErrorCallback onError) override;
    void SignInWithServerAuthCode(const std::string& serverAuthCode, bool createAccount,
                                  Callback<const BackendLogin&> onSuccess, ErrorCallback onError) override;
    void UpdateDisplayName(const std::string& displayName, Callback<const std::string&> onSuccess,
                           ErrorCallback onError) override;
    void GetTitleData(Callback<const std::map<std::string, std::string>&> onSuccess,
                      ErrorCallback onError) override;
    void GetUserData(const std::vector<std::string>& keys,
                     Callback<const std::map<std::string, UserDataRecord>&> onSuccess,
                     ErrorCallback onError) override;
    void UpdateUserData(const std::map<std::string, std::string>& data, Callback<> onSuccess,
                        ErrorCallback onError) override;
    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, Callback<> onSuccess,
                                ErrorCallback onError) override;
    void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                    Callback<const std::vector<LeaderboardEntry>&> onSuccess,
                                    ErrorCallback onError) override;
    void WritePlayerEvent(const std::string& eventName, const nlohmann::ordered_json& body,
                          Callback<> onSuccess, ErrorCallback onError) override;

private:
    // Records the call; the failure report when the operation is scripted to fail.
    std::optional<std::string> record(Call call);
    // Runs the work on the fake after the operation's delay, unless the fake is gone by then.
    void deliver(BackendOperation operation, std::function<void(FakeGameBackend&)> work);
    void deliverError(BackendOperation operation, std::string report, ErrorCallback onError);
    void signIn(Call call, Callback<const BackendLogin&> onSuccess, ErrorCallback onError);

    std::vector<Call> calls;
    std::map<BackendOperation, std::string> failures;
    std::map<BackendOperation, int> delays;
    size_t pending = 0;
};

} // namespace wr
