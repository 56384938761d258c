/*
 * Requests adverts from the advertising service and pays out for the rewarded ones. ShowRewardedAd
 * stores the success callback and the source, and the service's answer comes to HandleShowResult,
 * which reads them back; there is one slot, so a later request replaces the earlier one.
 * BoundToRun builds callbacks that still pay their reward after the run has moved on but no longer
 * act on the game.
 */
#include "game/online/AdvController.h"

#include <memory>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/online/AnalyticsController.h"
#include "game/state/GameManager.h"

namespace wr {

namespace {
constexpr std::string_view rewardedPlacement = "rewardedVideo";
constexpr std::string_view interstitialPlacement = "video";
} // namespace

void AdvController::Awake() {
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
    Advertising::Instance->Initialize(Advertising::PlatformGameId());
}

bool AdvController::IsReady() {
    return Advertising::Instance->IsReady(rewardedPlacement);
}

void AdvController::ShowRewardedAd(std::function<void()> successCallback, std::string_view callSource) {
    if (!IsReady()) {
        Log::Info("revard don't ready");
        return;
    }
    // HandleShowResult is given nothing but the result, so both values must be in place before
    // Show is called.
    source = std::string(callSource);
    callback = std::move(successCallback);
    Advertising::Instance->Show(rewardedPlacement, HandleShowResult);
}

std::function<void()> AdvController::BoundToRun(std::function<void()> action, std::function<void()> reward) {
    // Shared, because std::function may be copied: all copies of the callback see one flag, and
    // the warning is logged once between them.
    auto loggedEnded = std::make_shared<bool>(false);
    // The period is captured now, when the callback is made, and compared with the one current
    // when it runs.
    return [period = GameManager::Period(), action = std::move(action), reward = std::move(reward),
            loggedEnded] {
        if (reward)
            reward();
        if (period == GameManager::Period()) {
            if (action)
                action();
        } else if (!*loggedEnded) {
            *loggedEnded = true;
            Log::Warning("Advert: the run that asked for it has ended");
        }
    };
}

void AdvController::ShowSimpleAd() {
    IAdvertising& service = *Advertising::Instance;
    if (!service.IsReady(interstitialPlacement)) {
        Log::Info("ShowSimpleAd does not ready");
        return;
    }
    // Only counted: an interstitial's result is not followed.
    service.Show(interstitialPlacement, [](ShowResult result) {
        if (result != ShowResult::Failed)
            shown = shown + 1;
    });
}

void AdvController::HandleShowResult(ShowResult result) {
    if (result != ShowResult::Failed)
        shown = shown + 1;
    // Only a finished advert pays. A skipped one has been counted above, but it runs no callback
    // and sends no event.
    switch (result) {
    case ShowResult::Failed:
        Log::Error("The ad failed to be shown.");
        break;
    case ShowResult::Skipped:
        Log::Info("The ad was skipped before reaching the end.");
        break;
    case ShowResult::Finished: {
        Log::Info("The ad was successfully shown.");
        // Copies: the callback may start another request, which replaces the stored ones.
        const std::string finishedSource = source;
        if (std::function<void()> reward = callback.Get())
            reward();
        onShown.Raise();
        AnalyticsController::SendPlayerEvent("adv_complete", {{"Type", finishedSource}});
        source = std::string("unknown");
        break;
    }
    }
}

} // namespace wr
