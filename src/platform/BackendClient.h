#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/GameBackend.h"
#include "server/BackendApi.h"

namespace wr {

class MainThreadQueue;

struct BackendClientSettings {
    // The game's title id at the backend; usually "wallride".
    std::string TitleId = "wallride";
    // Requests waiting for the worker at most; one more fails at once.
    size_t QueueCapacity = 64;
};

// The game's backend client over the backend's calls (in process or over HTTP). Requests run one at a
// time on a worker thread of the client, so a slow or unreachable backend never holds up a frame; their
// answers go to the main thread of the world the client was made in. The session ticket stays inside
// the client and is never logged. A call refused for want of a valid ticket signs the client out.
// Make it with std::make_shared on the main thread, while its world runs.
class BackendClient final : public IGameBackend, public std::enable_shared_from_this<BackendClient> {
public:
    BackendClient(std::shared_ptr<server::IBackendApi> api, BackendClientSettings settings = {});
    ~BackendClient() override;
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    bool IsSignedIn() const override { return signedIn; }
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

    // Requests waiting for or running on the worker.
    size_t Pending() const;

    // The error report of a failed reply: its message and status.
    static std::string Report(server::Status code, const std::string& error);

private:
    // A request for the worker: it runs the call and returns the answer to run on the main thread.
    using Job = std::function<std::function<void()>(server::IBackendApi& api, std::string& ticket)>;
    void submit(Job job, ErrorCallback onError);
    template <class T, class Call, class Done>
    void request(Call call, Done onSuccess, ErrorCallback onError);
    void signIn(std::function<server::Reply<server::Login>(server::IBackendApi&)> call,
                Callback<const BackendLogin&> onSuccess, ErrorCallback onError);
    void work();

    std::shared_ptr<server::IBackendApi> api;
    BackendClientSettings settings;
    std::shared_ptr<MainThreadQueue> mainQueue;
    bool signedIn = false; // main thread only

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    size_t running = 0;
    bool stopping = false;
    std::string ticket; // worker thread only
    std::thread worker;
};

} // namespace wr
