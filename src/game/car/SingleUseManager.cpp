/*
 * Runs a button that offers one kind of single-use item for a short time at the start of a run.
 * The Playing change resets the use count, refresh() shows the button if the profile holds the
 * item, and Update() hides it when the offer time is over. A click spends one item and, by
 * SingleUseName, passes the effect to the player's car, its score counter or its coin collector.
 */
#include "game/car/SingleUseManager.h"

#include "engine/Random.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/car/ScoreCounter.h"
#include "game/car/TubeCarController.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"

namespace wr {

namespace {

// Uses of the score and coin boosters in one run.
constexpr int MaxFactorUses = 3;

void scoreBooster(int usesCount) {
    if (TubeCarController* car = TubeCarController::Player->Get())
        if (ScoreCounter* counter = car->ScoreCounter())
            counter->ActivateSingleUseFactor(usesCount);
}

void coinBooster(int usesCount) {
    if (TubeCarController* car = TubeCarController::Player->Get())
        if (CarBonusController* collector = car->BonusController())
            collector->ActivateSingleUseFactor(usesCount);
}

void startNitro() {
    if (TubeCarController* car = TubeCarController::Player->Get())
        car->ActivateStartNitro();
}

} // namespace

void SingleUseManager::Awake() {
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onChangeGameState(s); });
}

void SingleUseManager::onChangeGameState(GameState state) {
    if (state != GameState::Playing)
        return;
    usesCount = 0;
    refresh();
    // Tested after refresh(), which has just made the object active or not according to the number
    // held.
    if (Object().ActiveSelf())
        disableButtonTimer = OfferSeconds;
}

void SingleUseManager::refresh() {
    const int held = ProfileManager::GetSingleUse(SingleUseName);
    if (Text* text = count.Get())
        text->SetContent(Localizator::Format(Localizator::Get("multiplier"), std::to_string(held)));
    Object().SetActive(held > 0);
}

void SingleUseManager::Update() {
    disableButtonTimer -= Time::DeltaTime();
    if (disableButtonTimer <= 0)
        Object().SetActive(false);
}

void SingleUseManager::onClick_use() {
    // The item is spent before its effect is applied; if the spending fails, nothing else happens.
    if (!ProfileManager::SpendSingleUse(SingleUseName))
        return;
    if (SingleUseName == "score_multiplayer" || SingleUseName == "coins_multiplayer") {
        // Counted up first, so the boosters receive 1, 2 and 3, which select the raises of 5, 2
        // and 3.
        ++usesCount;
        if (SingleUseName == "score_multiplayer")
            scoreBooster(usesCount);
        else
            coinBooster(usesCount);
        refresh();
        // Must follow refresh(), which would show the button again if items are still held.
        if (usesCount >= MaxFactorUses)
            Object().SetActive(false);
    } else if (SingleUseName == "start_nitro") {
        Object().SetActive(false);
        startNitro();
    } else if (SingleUseName == "random") {
        Object().SetActive(false);
        switch (Random::Range(0, 3)) {
        case 0:
            startNitro();
            break;
        case 1:
            // Always passes 1, the use with the largest raise (+5), and leaves usesCount
            // untouched.
            coinBooster(1);
            break;
        default:
            scoreBooster(1);
            break;
        }
    }
}

} // namespace wr
