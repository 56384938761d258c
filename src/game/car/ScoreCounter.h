#pragma once

#include <cstdint>

#include "engine/Event.h"
#include "engine/Object.h"
#include "game/profile/Saturating.h"
#include "game/state/GameState.h"

namespace wr {

class TubeCarController;

// Turns the player car's distance along the tube into metres and score, on the car's root. Every fifth
// frame it counts the whole metres driven since the last count (the fraction beyond them is dropped) and
// adds them times the score factor: the base factor (completed mission packs plus score boosters) times
// the bonus factor (2 while score x2 runs). It feeds the HUD and the missions, marks the moment the run
// passes the stored best, and at the finish stores a new best and reports the run. It runs only while
// the game is Playing, and does nothing at all on a bot's car.
class ScoreCounter : public Component {
public:
    // What the count makes of the run, for the mission tracking and the analytics: meters driven and
    // the score they gained; the score passed the profile's best (once a run); the run finished with its
    // score, meters and coins.
    static inline Event<int, int> OnDriven;
    static inline Event<> OnNewBest;
    static inline Event<int, int, int> OnFinished;
    // Completed mission packs at run start, plus score boosters.
    int BaseScoreFactor = 1;
    // 2 while score x2 runs, else 1.
    int BonusScoreFactor = 1;

    // True while score x2 runs.
    bool IsScoreBonus() const { return scoreBonusTimer > 0; }
    int Meters() const { return meters; }
    int Score() const { return score; }
    // The product, at most INT_MAX (a stored mission level can be as large as that).
    int ScoreFactor() const { return SaturatingMul(BaseScoreFactor, BonusScoreFactor); }

    // Score x2 for the full duration of the car's upgrade, whatever is left.
    void Activate2XFactor();
    // The score booster's use number `usesCount` (1, 2 or 3) raises the base factor by 5, 2 or 3.
    void ActivateSingleUseFactor(int usesCount);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool onBot() const;
    void onChangeGameState(GameState state);
    void finish();

    bool alreadyShownBest = false;
    int meters = 0;
    int score = 0;
    float prevWritingZ = 0;
    float scoreBonusTimer = 0;
    int64_t frameCounter = 0;
    TubeCarController* car = nullptr; // on the same object
    EventToken stateToken;
};

} // namespace wr
