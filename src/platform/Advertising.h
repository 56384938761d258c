#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ServiceInstance.h"

namespace wr {

// How a shown advert ended.
enum class ShowResult {
    Failed,   // it could not be shown
    Skipped,  // the player closed it before the end
    Finished, // it was watched to the end
};

// Settings-store keys of the advertising service: the game id of each platform it is initialised with.
inline constexpr std::string_view AdvGameIdAndroidKey = "AdvGameIdAndroid";
inline constexpr std::string_view AdvGameIdIosKey = "AdvGameIdIos";

// The advertising service: adverts grouped in named placements, each loaded in the background and shown
// full screen. Every result arrives once, on the main thread, and never inside the call that asked:
// implementations hand it to World::Current().Post(). A result whose world has ended is dropped.
class IAdvertising {
public:
    virtual ~IAdvertising() = default;

    // Starts loading adverts for the game with the given id; nothing is ready before.
    virtual void Initialize(const std::string& gameId) = 0;
    // An advert of the placement is loaded and nothing is being shown.
    virtual bool IsReady(std::string_view placement) const = 0;
    // Shows an advert of the placement; onResult (may be empty) gets how it ended. A placement that is
    // not ready ends Failed.
    virtual void Show(std::string_view placement, std::function<void(ShowResult)> onResult) = 0;
};

// The advertising service of the running engine world; every world starts with a LocalAdvertising.
class Advertising {
public:
    // The current world's service; assigning null returns to a fresh LocalAdvertising.
    static ServiceInstance<IAdvertising> Instance;
    // The game id of the platform the game runs on, from the settings store ("iOS" reads the iOS key,
    // every other platform the Android one, which the local service stands in for).
    static std::string PlatformGameId();
};

// Settings-store keys of the local service.
inline constexpr std::string_view AdvOutcomeKey = "AdvOutcome"; // "finished" (default), "skipped", "failed"
inline constexpr std::string_view AdvReadyDelayKey = "AdvReadyDelayMs"; // int, default 1000
inline constexpr std::string_view AdvLengthKey = "AdvLengthMs";         // int, default 3000

// One advert on screen, handed to the presenter of a LocalAdvertising.
struct AdvertPlayback {
    std::string Placement;
    // Real seconds the advert runs (the game's clock may stand still under it).
    double Length = 0;
    // Call once when the advert leaves the screen: watched is true when it ran to its end, false
    // when the player closed it before.
    std::function<void(bool watched)> End;
};

// An advertising service without a network, for offline play and tests. The placements
// "rewardedVideo" and "video" load AdvReadyDelayMs of real time after Initialize and again after each
// showing. A showing lasts AdvLengthMs of real time; at its end it reports the outcome the AdvOutcome
// setting names, closed before the end it reports Skipped, and with the outcome "failed" it reports
// Failed without showing anything. The settings are read when they are used, so a test or a player
// may change them between adverts.
//
// A presenter (the game's advert card) puts the advert on screen; without one the advert only runs
// out its length.
class LocalAdvertising final : public IAdvertising, public std::enable_shared_from_this<LocalAdvertising> {
public:
    using Presenter = std::function<void(AdvertPlayback)>;

    void Initialize(const std::string& gameId) override;
    bool IsReady(std::string_view placement) const override;
    void Show(std::string_view placement, std::function<void(ShowResult)> onResult) override;

    void SetPresenter(Presenter presenter) { this->presenter = std::move(presenter); }
    // The id given to Initialize; empty before.
    const std::string& GameId() const { return gameId; }
    // An advert is on screen.
    bool IsShowing() const { return showing; }

    // The outcome setting, Finished when it is missing or unknown (an unknown one is logged).
    static ShowResult ConfiguredOutcome();

private:
    static bool knownPlacement(std::string_view placement);
    void end(bool watched, std::function<void(ShowResult)> onResult);
    void report(ShowResult result, std::function<void(ShowResult)> onResult);

    std::string gameId;
    bool initialized = false;
    bool showing = false;
    // Real time from which the placements are loaded.
    double readyAt = 0;
    Presenter presenter;
};

} // namespace wr
