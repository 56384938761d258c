#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "platform/Advertising.h"

namespace wr {

// Shows rewarded and interstitial adverts through the advertising service and reports every rewarded
// one watched to the end. Its object survives scene loads; creating it initialises the service with the
// platform's game id.
class AdvController : public Component {
public:
    // Raised after a rewarded advert was watched to the end.
    static inline Event<> onShown;
    // The success callback of the last rewarded request; kept after it ran, replaced by the next request.
    static inline PerWorld<std::function<void()>> callback{};
    // The screen that made the last rewarded request; "unknown" once its advert finished.
    static inline PerWorld<std::string> source{std::string("unknown")};

    // A rewarded advert is ready.
    static bool IsReady();
    // Shows a rewarded advert for the screen `callSource`; successCallback runs when it is watched to the
    // end. With no advert ready it logs and drops the request.
    static void ShowRewardedAd(std::function<void()> successCallback, std::string_view callSource);
    // Shows an interstitial advert when one is ready; its result is not followed.
    static void ShowSimpleAd();
    // The result handler of rewarded adverts.
    static void HandleShowResult(ShowResult result);
    // Adverts (rewarded and interstitial) shown in this application run: watched to the end or closed
    // early; one that failed to show is not counted.
    static int ShownCount() { return shown; }

    // A success callback bound to the game-state period in which it is made (the run being played, the
    // finish screen open, the menu visit): `reward`, when given, is paid whenever the callback runs, and
    // `action` runs only while that period lasts. Called later (the run that asked for the advert has
    // ended), it logs "Advert: the run that asked for it has ended" once and does nothing more.
    static std::function<void()> BoundToRun(std::function<void()> action, std::function<void()> reward = {});

    void Awake() override;

private:
    static inline PerWorld<int> shown{0};
};

} // namespace wr
