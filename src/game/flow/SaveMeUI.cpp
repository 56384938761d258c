/*
 * Decides after a crash whether the run goes on. show() either opens the offer and starts the
 * skip() timer or goes straight to endOfRun(); the buttons lead to revive() or endOfRun(), and
 * both paths close the offer and its timer. usesCount drives the price and the limit, while
 * advFlag records an advert that endOfRun() must still show. An active shopToken means the player
 * is in the shop, and the offer's buttons ignore clicks until it is reset.
 */
#include "game/flow/SaveMeUI.h"

#include <algorithm>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/flow/FinishUI.h"
#include "game/online/AdvController.h"
#include "game/online/AnalyticsController.h"
#include "game/presentation/PanelUI.h"
#include "game/presentation/QualityManager.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/ShopUI.h"
#include "game/ui/WaitForAdv.h"

namespace wr {

void SaveMeUI::Awake() {
    Instance = Self<SaveMeUI>();
    if (PanelUI* own = GetComponent<PanelUI>())
        panelRef = own->Self<PanelUI>();
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onChangeGameState(s); });
    // The offer opens first of what a crash does above the car (TubeCarController::CrashSteps).
    crashToken = TubeCarController::OnCrashed.Subscribe([this](TubeCarController::CrashStep step) {
        // Only the component registered in Instance answers a crash, so a replaced one still
        // subscribed does not open a second offer.
        if (step == TubeCarController::CrashStep::Offer && Instance->Get() == this)
            show();
    });
}

void SaveMeUI::onChangeGameState(GameState state) {
    // Entering Playing brings the price back to 1 key and makes the free continue available again.
    if (state == GameState::Playing) {
        usesCount = 0;
        advFlag = false;
    } else if (state == GameState::Menu) {
        // A run left while the offer or its shop detour is open: nothing of it carries into the menu.
        shopToken.Reset();
        shopStop.Release();
        close();
    }
}

void SaveMeUI::Show() {
    if (SaveMeUI* offer = Instance->Get())
        offer->show();
}

bool SaveMeUI::IsShowing() {
    SaveMeUI* offer = Instance->Get();
    return offer && offer->panel() && offer->panel()->IsShowing();
}

int SaveMeUI::KeyPrice() const {
    // Gives 1, 2, 4, 8 and so on; capping the shift at 30 keeps the result a positive int.
    return 1 << std::min(usesCount, 30);
}

void SaveMeUI::show() {
    // The free continue is offered only before any continue was taken, and only with an advert
    // ready.
    if (GameObject* free = saveAdvContainer.Get())
        free->SetActive(!advFlag && usesCount == 0 && AdvController::IsReady());
    // A bonus of 2 allows paid continues at counts 0 and 1, and the next crash ends the run. A
    // bonus of 0 ends it at once, without showing the free continue either.
    if (ProfileManager::GetBonusInfo("keys") > static_cast<float>(usesCount)) {
        if (Text* field = price.Get())
            field->SetContent(std::to_string(KeyPrice()));
        if (Text* field = keysNumberField.Get())
            field->SetContent(std::to_string(ProfileManager::GetKeysNumber()));
        if (PanelUI* p = panel())
            p->show();
        StartRoutine(skip());
    } else {
        close();
        endOfRun();
    }
}

Routine SaveMeUI::skip() {
    co_await WaitForSeconds(SkipSeconds);
    close();
    endOfRun();
}

void SaveMeUI::close() {
    if (PanelUI* p = panel())
        p->hide();
    // Stops the skip() timer too, which would otherwise end a run the player has just continued.
    StopAllRoutines();
}

void SaveMeUI::endOfRun() {
    if (!advFlag) {
        Log::Info("Adv is not ready");
        FinishUI::Show();
        return;
    }
    Log::Info("Adv is ready");
    // Both ends open this run's finish screen; a late one after the run has ended does nothing.
    std::function<void()> finish = AdvController::BoundToRun(&FinishUI::Show);
    // The waiting screen and the advert share one callback, so whichever ends first opens the
    // finish screen.
    WaitForAdv::Show(finish);
    AdvController::ShowRewardedAd(finish, "save_me_free");
}

void SaveMeUI::revive() {
    if (TubeCarController* car = TubeCarController::Player->Get())
        car->ActivateSaveMe();
    close();
    QualityManager::updateDeathEffect(false);
}

void SaveMeUI::onClick_Save() {
    if (!IsShowing() || shopToken.Active())
        return;
    // The price is worked out before usesCount rises, so the first continue costs 1 key and the
    // second 2.
    if (!ProfileManager::SpendKey(KeyPrice())) {
        // The skip routine stands still with the game clock while the player is in the shop.
        shopStop = Time::Stop();
        // Subscribed before the shop opens, so that its closing cannot be missed.
        shopToken = ShopUI::onHide.Subscribe([this] { onBackFromShopUI(); });
        ShopUI::Show(ShopUI::ShopTab::Store);
        return;
    }
    ++usesCount;
    revive();
    Time::SetTimeScale(1);
    AnalyticsController::SendPlayerEvent("save_me", {{"Type", "Keys"}, {"Number", usesCount}});
}

void SaveMeUI::onBackFromShopUI() {
    // Reset first so the offer's buttons respond again. If the keys still fall short, the offer
    // stays open and the skip timer runs on with the released clock.
    shopToken.Reset();
    shopStop.Release();
    if (!ProfileManager::SpendKey(KeyPrice()))
        return;
    ++usesCount;
    revive();
}

void SaveMeUI::onClick_SaveAdv() {
    const GameObject* free = saveAdvContainer.Get();
    if (!IsShowing() || shopToken.Active() || (free && !free->ActiveSelf()))
        return;
    // Leaves usesCount alone, so the next paid continue still costs 1 key; the flag itself
    // withholds a second free one.
    advFlag = true;
    revive();
    Time::SetTimeScale(1);
    AnalyticsController::SendPlayerEvent("save_me", {{"Type", "Free"}});
}

void SaveMeUI::onClick_Skip() {
    if (!IsShowing() || shopToken.Active())
        return;
    close();
    endOfRun();
}

} // namespace wr
