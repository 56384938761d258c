#pragma once

#include <array>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/profile/BonusType.h"
#include "game/state/GameState.h"
#include "game/track/PlayerCar.h"

namespace wr {

class BonusTakeTrigger;
class ScoreCounter;
class SphereCollider;
class TubeCarController;

// The player car's pickup collector, on a child of the car. The segment spawners hand it every pickup
// that comes near the car, and the pools tell it when a pickup copy goes back. A pickup it is handed is
// collected at once within 2 units; otherwise a pickup the magnet affects is pulled toward the car at
// 1.5 × the car's speed until it is within 2 units, and any other is watched: collected if the car comes
// within 2 units, dropped beyond 25. Distances run from the pickup's pivot to the collector.
//
// Collecting applies what the pickup gives: coins at the run's coin value (the base factor, 2 with the
// permanent double-coins perk and raised by coin boosters, times 2 while coins x2 runs), or a power-up.
// The collector also runs the magnet and the coins x2 timers. Each Playing change starts a fresh run;
// it collects only while the game is Playing: before the first run, and once the run has ended (the
// finish screen has paid its coins, or the run was left), nothing more is taken, pulled or counted, so
// a dead car rolling on over coins after the finish adds nothing the player is not paid.
//
// What it collects is raised as OnCollected: the mission tracking, the sounds and the analytics listen.
class CarBonusController : public Component, public PickupCollector {
public:
    // A pickup was collected: its type, and the coins it gave (1 for a power-up).
    static inline Event<BonusType, int> OnCollected;
    // A pickup within this of the collector is collected, units.
    static constexpr float CollectDistance = 2.0f;
    // A watched pickup farther than this is dropped, units.
    static constexpr float DropDistance = 25.0f;
    // Pulled pickups fly at this many times the car's speed.
    static constexpr float PullSpeedFactor = 1.5f;

    // True while the magnet runs.
    bool IsMagnet() const override { return magnetTimer > 0; }
    // True while coins ×2 runs.
    bool IsCoinsBonus() const { return coinsBonusFactorTimer > 0; }
    // Coins of this run.
    int CoinsCollected() const { return coinsCollected; }
    // Pickups of the type collected in this run.
    int Collected(BonusType type) const;

    // Hand-over of a pickup near the car (nothing when `bonus` is null or no run is being played).
    void Trigger(BonusTakeTrigger* bonus) override;
    // A pickup copy (its root object `t`) went back to its pool: a pickup being pulled in is credited.
    void DeactivateBonus(GameObject& t) override;
    // The coin booster's use number `usesCount` (1, 2 or 3) raises the coin value by 5, 2 or 3.
    void ActivateSingleUseFactor(int usesCount);
    // Turns the magnet on for `seconds` (the sensor widens and moves ahead, the car shows its magnet).
    void ActivateMagnet(float seconds);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    int coinsFactor() const { return baseCoinsFactor * bonusCoinsFactor; }
    // A run has started and is still being played.
    bool collecting() const;
    void onChangeGameState(GameState state);
    // The run-start set-up: a fresh run's coins, factors and lists.
    void startRun();
    void setMagnet(bool on);
    float distanceTo(const BonusTakeTrigger& bonus) const;
    // Takes the pickup (its copy goes back to its pool) and applies what it gives.
    void collect(BonusTakeTrigger& bonus);
    void apply(BonusType type);
    static bool contains(const std::vector<Ref<BonusTakeTrigger>>& list, const BonusTakeTrigger* bonus);
    static void remove(std::vector<Ref<BonusTakeTrigger>>& list, const BonusTakeTrigger* bonus);

    TubeCarController* carController = nullptr; // the parent's, found at each run start
    ScoreCounter* scoreCounter = nullptr;       // the parent's, found at each run start
    SphereCollider* sensor = nullptr;           // on the same object, found at each run start
    bool setUp = false;                         // a run has started
    bool magnetOn = false;                      // the sensor and the car's magnet visual are switched on
    float magnetTimer = 0;
    float coinsBonusFactorTimer = 0;
    int baseCoinsFactor = 1;
    int bonusCoinsFactor = 1;
    int coinsCollected = 0;
    std::array<int, 8> collected{};
    std::vector<Ref<BonusTakeTrigger>> affectedByMagnet;
    std::vector<Ref<BonusTakeTrigger>> bonusesForDistanceCheck;
    EventToken stateToken;
};

} // namespace wr
