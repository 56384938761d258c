/*
 * Each menu notification raises a stored count and a per-run count before the advert check, so the
 * current return is already included in both. When an advert is due, the stored count goes back to
 * zero ahead of the advert call, which starts the next interval.
 */
#include "game/online/ShowAdvEachNLoads.h"

#include "engine/Settings.h"
#include "game/online/AdvController.h"
#include "game/online/TitleDataService.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"

namespace wr {

namespace {
constexpr std::string_view loadsKey = "ShowAdvEachNLoads";
} // namespace

bool ShowAdvEachNLoads::IsAdsNeeded() {
    if (ProfileManager::IsAdsDisabled())
        return false;
    // The first menu of a run gives 1 here, so no advert shows then, even when the stored count is
    // already past the limit.
    if (SessionScriptLoadsNumber < 2)
        return false;
    return ScriptLoadsNumber() >= TitleDataService::Data->GarageAdvEachNLoads;
}

int ShowAdvEachNLoads::ScriptLoadsNumber() {
    return Settings::GetInt(loadsKey, 0);
}

void ShowAdvEachNLoads::SetScriptLoadsNumber(int value) {
    Settings::SetInt(loadsKey, value);
}

void ShowAdvEachNLoads::Awake() {
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onUpdateGameState(s); });
}

void ShowAdvEachNLoads::onUpdateGameState(GameState state) {
    if (state != GameState::Menu)
        return;
    SetScriptLoadsNumber(ScriptLoadsNumber() + 1);
    SessionScriptLoadsNumber = SessionScriptLoadsNumber + 1;
    // While the controller is not ready the count keeps growing, and the advert waits for a later
    // return.
    if (AdvController::IsReady() && IsAdsNeeded()) {
        // Reset even when no interstitial turns out to be ready.
        SetScriptLoadsNumber(0);
        AdvController::ShowSimpleAd();
    }
}

} // namespace wr
