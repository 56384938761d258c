/*
 * Simulates adverts on the real-time clock and reports how they ended. Initialize sets the moment
 * from which adverts are ready; Show marks the service busy and hands the playback to the
 * presenter, or to a timer without one; both finish through end, which frees the service and
 * starts the next loading delay. Results leave through report, which posts them to the world's
 * queue, so a caller's callback does not run inside Show.
 */
#include "platform/Advertising.h"

#include <algorithm>
#include <memory>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PerWorld.h"
#include "engine/Settings.h"
#include "engine/World.h"

namespace wr {

namespace {

// The game ids used while the settings store holds none.
constexpr std::string_view defaultGameIdAndroid = "5004410";
constexpr std::string_view defaultGameIdIos = "5004411";

// Runs the work on the main thread in the first frame whose real time has reached `realTime`.
void postAtRealTime(double realTime, std::function<void()> work) {
    // Posts itself again until the time is reached. The world is looked up at each hop, so without
    // a current one the chain stops and the work is dropped.
    World* world = World::CurrentOrNull();
    if (!world)
        return;
    world->Post([realTime, work = std::move(work)]() mutable {
        if (Time::RealTime() >= realTime)
            work();
        else
            postAtRealTime(realTime, std::move(work));
    });
}

// Reads a setting in milliseconds as seconds: 1500 gives 1.5, and a negative value counts as 0.
double seconds(std::string_view key, int defaultMilliseconds) {
    return std::max(0, Settings::GetInt(key, defaultMilliseconds)) / 1000.0;
}

} // namespace

ServiceInstance<IAdvertising> Advertising::Instance{
    []() -> std::shared_ptr<IAdvertising> { return std::make_shared<LocalAdvertising>(); }};

std::string Advertising::PlatformGameId() {
    if (Application::Platform() == "iOS")
        return Settings::GetString(AdvGameIdIosKey, defaultGameIdIos);
    return Settings::GetString(AdvGameIdAndroidKey, defaultGameIdAndroid);
}

void LocalAdvertising::Initialize(const std::string& id) {
    if (id.empty()) {
        Log::Error("Advertising: no game id, adverts stay unavailable");
        return;
    }
    gameId = id;
    // A repeated call replaces the id but does not restart the loading delay.
    if (initialized)
        return;
    initialized = true;
    readyAt = Time::RealTime() + seconds(AdvReadyDelayKey, 1000);
}

bool LocalAdvertising::knownPlacement(std::string_view placement) {
    return placement == "rewardedVideo" || placement == "video";
}

bool LocalAdvertising::IsReady(std::string_view placement) const {
    return initialized && !showing && knownPlacement(placement) && Time::RealTime() >= readyAt;
}

ShowResult LocalAdvertising::ConfiguredOutcome() {
    const std::string outcome = Settings::GetString(AdvOutcomeKey, "finished");
    if (outcome == "finished")
        return ShowResult::Finished;
    if (outcome == "skipped")
        return ShowResult::Skipped;
    if (outcome == "failed")
        return ShowResult::Failed;
    Log::Warning("Advertising: unknown " + std::string(AdvOutcomeKey) + " \"" + outcome +
                 "\", adverts finish");
    return ShowResult::Finished;
}

void LocalAdvertising::Show(std::string_view placement, std::function<void(ShowResult)> onResult) {
    // Ends without touching showing or readyAt, so a refused request does not disturb an advert
    // already on screen.
    if (!IsReady(placement) || ConfiguredOutcome() == ShowResult::Failed) {
        report(ShowResult::Failed, std::move(onResult));
        return;
    }
    showing = true;
    const double length = seconds(AdvLengthKey, 3000);
    // The playback may end once; a later call is ignored.
    auto ended = std::make_shared<bool>(false);
    // Weak, so a playback still held by the presenter or the timer does not keep the service
    // alive; once the service is gone, finish reports nothing.
    std::weak_ptr<LocalAdvertising> self = weak_from_this();
    auto finish = [self, ended, onResult = std::move(onResult)](bool watched) {
        if (*ended)
            return;
        *ended = true;
        if (auto service = self.lock())
            service->end(watched, onResult);
    };
    // The copies of finish share one ended flag, so the first call through any of them settles the
    // result.
    if (presenter)
        presenter(AdvertPlayback{std::string(placement), length, finish});
    else
        postAtRealTime(Time::RealTime() + length, [finish] { finish(true); });
}

void LocalAdvertising::end(bool watched, std::function<void(ShowResult)> onResult) {
    showing = false;
    // The next advert loads from now.
    readyAt = Time::RealTime() + seconds(AdvReadyDelayKey, 1000);
    // The outcome is read again here, so a setting changed during the advert counts; an advert
    // closed early is Skipped whatever the setting says.
    report(watched ? ConfiguredOutcome() : ShowResult::Skipped, std::move(onResult));
}

void LocalAdvertising::report(ShowResult result, std::function<void(ShowResult)> onResult) {
    if (!onResult)
        return;
    if (World* world = World::CurrentOrNull())
        world->Post([result, onResult = std::move(onResult)] { onResult(result); });
}

} // namespace wr
