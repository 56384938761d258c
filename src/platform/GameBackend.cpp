/*
 * Provides the backend a world has until another is set, and the frame delay that the platform
 * services share. OfflineBackend ignores the arguments of its calls and sends their error
 * callbacks through fail, which uses PostAfterFrames so that the error arrives after the call has
 * returned, as it would from a real backend.
 */
#include "platform/GameBackend.h"

#include "engine/PerWorld.h"
#include "engine/World.h"

namespace wr {

namespace {

// The backend of a world that has none: signed out, and every call fails on a later frame.
class OfflineBackend final : public IGameBackend {
public:
    bool IsSignedIn() const override { return false; }

    void SignInWithCustomId(const std::string&, bool, Callback<const BackendLogin&>,
                            ErrorCallback onError) override {
        fail(std::move(onError));
    }
    void SignInWithServerAuthCode(const std::string&, bool, Callback<const BackendLogin&>,
                                  ErrorCallback onError) override {
        fail(std::move(onError));
    }
    void UpdateDisplayName(const std::string&, Callback<const std::string&>, ErrorCallback onError) override {
        fail(std::move(onError));
    }
    void GetTitleData(Callback<const std::map<std::string, std::string>&>, ErrorCallback onError) override {
        fail(std::move(onError));
    }
    void GetUserData(const std::vector<std::string>&, Callback<const std::map<std::string, UserDataRecord>&>,
                     ErrorCallback onError) override {
        fail(std::move(onError));
    }
    void UpdateUserData(const std::map<std::string, std::string>&, Callback<>,
                        ErrorCallback onError) override {
        fail(std::move(onError));
    }
    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>&, Callback<>,
                                ErrorCallback onError) override {
        fail(std::move(onError));
    }
    void GetLeaderboardAroundPlayer(const std::string&, int, Callback<const std::vector<LeaderboardEntry>&>,
                                    ErrorCallback onError) override {
        fail(std::move(onError));
    }
    void WritePlayerEvent(const std::string&, const nlohmann::ordered_json&, Callback<>,
                          ErrorCallback onError) override {
        fail(std::move(onError));
    }

private:
    // Success callbacks are never kept or called; an empty onError is accepted and makes the call
    // do nothing visible.
    static void fail(ErrorCallback onError) {
        PostAfterFrames(1, [onError = std::move(onError)] {
            if (onError)
                onError(BackendError{"The game backend is not available"});
        });
    }
};

} // namespace

// OfflineBackend is local to this source, so callers reach it only through IGameBackend.
ServiceInstance<IGameBackend> GameBackend::Instance{
    []() -> std::shared_ptr<IGameBackend> { return std::make_shared<OfflineBackend>(); }};

// Counts down by posting itself again: with frames 3 it is queued with 3, then 2, then 1, and the
// third run does the work. Zero or a negative count behaves like 1, so the work never runs inside
// this call. The current world is looked up at each step, and without one the work is dropped.
void PostAfterFrames(int frames, std::function<void()> work) {
    World* world = World::CurrentOrNull();
    if (!world)
        return;
    world->Post([frames, work = std::move(work)]() mutable {
        if (frames <= 1)
            work();
        else
            PostAfterFrames(frames - 1, std::move(work));
    });
}

} // namespace wr
