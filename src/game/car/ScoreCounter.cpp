/*
 * Counts the distance the car covers along z and turns it into metres and score. Start() sets the
 * counters and the starting z, Update() adds to them while the component is enabled, and finish()
 * compares the result with the stored best and reports it. The state handler switches the
 * component on for Playing and off for other states. Sums and products of metres, score and
 * factors saturate, so a very large factor cannot overflow an int.
 */
#include "game/car/ScoreCounter.h"

#include <cmath>
#include <string>

#include "engine/World.h"
#include "game/car/CarBonusController.h"
#include "game/car/ScoreController.h"
#include "game/car/TubeCarController.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"

namespace wr {

namespace {

const std::string ScoreUpgrade = "score_multiplayer";

} // namespace

void ScoreCounter::Awake() {
    car = GetComponent<TubeCarController>();
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onChangeGameState(s); });
}

bool ScoreCounter::onBot() const {
    // A missing car controller counts as not a bot, so the counter still runs.
    return car && car->Mode() == TubeCarMode::Bot;
}

void ScoreCounter::Start() {
    // A car made in the frame a run starts (a car bought just before play) meets the Playing change
    // before its first frame: it counts from the start all the same.
    SetEnabled(!onBot() && GameManager::GameState() == GameState::Playing);
    if (onBot())
        return;
    meters = 0;
    score = 0;
    scoreBonusTimer = 0;
    BaseScoreFactor = ProfileManager::GetBaseScoreFactor();
    BonusScoreFactor = 1;
    prevWritingZ = std::trunc(GetTransform().Position().z);
    ScoreController::SetScoreFactor(ScoreFactor());
}

void ScoreCounter::onChangeGameState(GameState state) {
    if (onBot())
        return;
    SetEnabled(state == GameState::Playing);
    if (state == GameState::Finish)
        finish();
}

void ScoreCounter::finish() {
    // The best is stored only here, so during the run Update() keeps comparing with the best from
    // before it.
    if (ProfileManager::GetHighScore() < score)
        ProfileManager::SetHighScore(score);
    const CarBonusController* collector = car ? car->BonusController() : nullptr;
    OnFinished.Raise(score, meters, collector ? collector->CoinsCollected() : 0);
}

void ScoreCounter::Activate2XFactor() {
    BonusScoreFactor = 2;
    // Set before the event is raised, so listeners get the full duration; it replaces any time
    // left.
    scoreBonusTimer = ProfileManager::GetBonusInfo(ScoreUpgrade);
    ScoreController::SetScoreFactor(ScoreFactor());
    TubeCarController::OnPowerUpStarted.Raise(BonusType::ScoreX2, scoreBonusTimer);
}

void ScoreCounter::ActivateSingleUseFactor(int usesCount) {
    switch (usesCount) {
    case 1:
        // From a base of 1, uses 1, 2 and 3 give 6, 8 and 11, or 22 while score x2 runs.
        BaseScoreFactor = SaturatingAdd(BaseScoreFactor, 5);
        break;
    case 2:
        BaseScoreFactor = SaturatingAdd(BaseScoreFactor, 2);
        break;
    case 3:
        BaseScoreFactor = SaturatingAdd(BaseScoreFactor, 3);
        break;
    default:
        break;
    }
    ScoreController::SetScoreFactor(ScoreFactor());
}

void ScoreCounter::Update() {
    if (onBot())
        return;
    // Score x2 runs until its timer is at 0 or below after a frame's count-down, so one started with 0
    // seconds or less ends at the next frame.
    if (BonusScoreFactor != 1) {
        scoreBonusTimer -= Time::DeltaTime();
        if (scoreBonusTimer <= 0) {
            BonusScoreFactor = 1;
            scoreBonusTimer = 0;
            ScoreController::SetScoreFactor(BaseScoreFactor);
        }
    }

    if (frameCounter % 5 == 0 && !(car && car->Dead)) {
        const float z = GetTransform().Position().z;
        const float dz = z - prevWritingZ;
        // At 1 unit or less prevWritingZ stays put, so slow movement builds up until a later check
        // counts it.
        if (dz > 1) {
            const int d = static_cast<int>(std::floor(dz));
            prevWritingZ = z;
            // Moving from z = 10 to 13.7 gives d = 3; with a factor of 4 that gains 12 points, and
            // the next count starts from 13.7.
            const int gained = SaturatingMul(d, ScoreFactor());
            meters = SaturatingAdd(meters, d);
            score = SaturatingAdd(score, gained);
            OnDriven.Raise(d, gained);
            ScoreController::SetScore(score);
        }
    }

    if (frameCounter % 20 == 0 && !alreadyShownBest) {
        const int best = ProfileManager::GetHighScore();
        // With no best stored yet (0), passing it is not announced.
        if (best >= 1 && score > best) {
            OnNewBest.Raise();
            alreadyShownBest = true;
            ScoreController::ShowBestScoreAnimation();
        }
    }
    ++frameCounter;
}

} // namespace wr
