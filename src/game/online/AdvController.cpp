/*
 * Starts adverts through the advertising service and handles the outcome of rewarded ones. The
 * service receives a static handler without any context, so a rewarded request leaves its callback
 * and source in per-world state, where HandleShowResult finds them. There is room for one such
 * request, and a later one overwrites the earlier.
 */
#include "game/online/AdvController.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/online/AnalyticsController.h"

namespace wr {

namespace {
constexpr std::string_view rewardedPlacement = "rewardedVideo";
constexpr std::string_view interstitialPlacement = "video";
} // namespace

void AdvController::Awake() {
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
    Advertising::Instance().Initialize(Advertising::PlatformGameId());
}

bool AdvController::IsReady() {
    return Advertising::Instance().IsReady(rewardedPlacement);
}

void AdvController::ShowRewardedAd(std::function<void()> successCallback, std::string_view callSource) {
    if (!IsReady()) {
        Log::Info("revard don't ready");
        return;
    }
    // Stored before Show, so the handler finds them even if the service reports its result at
    // once.
    source = std::string(callSource);
    callback = std::move(successCallback);
    shown = shown + 1;
    Advertising::Instance().Show(rewardedPlacement, HandleShowResult);
}

void AdvController::ShowSimpleAd() {
    IAdvertising& service = Advertising::Instance();
    if (!service.IsReady(interstitialPlacement)) {
        Log::Info("ShowSimpleAd does not ready");
        return;
    }
    shown = shown + 1;
    service.Show(interstitialPlacement, nullptr);
}

void AdvController::HandleShowResult(ShowResult result) {
    switch (result) {
    // A failed or skipped advert gives no reward and raises no event; the callback and source stay
    // stored until the next request.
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
        // Raised after the reward callback, so listeners already see its effects.
        onShown.Raise();
        AnalyticsController::SendPlayerEvent("adv_complete", {{"Type", finishedSource}});
        source = std::string("unknown");
        break;
    }
    }
}

} // namespace wr
