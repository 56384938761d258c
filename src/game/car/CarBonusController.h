#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class BonusTakeTrigger;
class TubeCarController;

// The player car's pickup collector, on a child of the car. The segment spawners hand it every pickup
// that comes near the car, and the pools tell it when a pickup copy goes back. A pickup it is handed is
// collected at once within 2 units; otherwise a pickup the magnet affects is pulled toward the car at
// 1.5 × the car's speed until it is within 2 units, and any other is watched: collected if the car comes
// within 2 units, dropped beyond 25. Distances run from the pickup's pivot to the collector.
//
// Of the effects only coins count so far; the power-ups, the coin factors' timers and the run's reset
// are still to come.
class CarBonusController : public Component {
public:
    // A pickup within this of the collector is collected, units.
    static constexpr float CollectDistance = 2.0f;
    // A watched pickup farther than this is dropped, units.
    static constexpr float DropDistance = 25.0f;

    // True while the magnet runs.
    bool IsMagnet() const { return magnetTimer > 0; }
    // True while coins ×2 runs.
    bool IsCoinsBonus() const { return coinsBonusFactorTimer > 0; }
    // Coins of this run.
    int CoinsCollected() const { return coinsCollected; }

    // Hand-over of a pickup near the car (nothing when `bonus` is null).
    void Trigger(BonusTakeTrigger* bonus);
    // A pickup copy (its root object `t`) went back to its pool: a pickup being pulled in is credited.
    void DeactivateBonus(GameObject& t);
    // The coin booster's use number `usesCount` (1, 2 or 3) raises the coin value by 5, 2 or 3.
    void ActivateSingleUseFactor(int usesCount);
    // Turns the magnet on for `seconds`.
    void ActivateMagnet(float seconds);

    void Awake() override;
    void FixedUpdate() override;

private:
    int coinsFactor() const { return baseCoinsFactor * bonusCoinsFactor; }
    float distanceTo(const BonusTakeTrigger& bonus) const;
    // Takes the pickup (its copy goes back to its pool) and applies what it gives.
    void collect(BonusTakeTrigger& bonus);
    static bool contains(const std::vector<Ref<BonusTakeTrigger>>& list, const BonusTakeTrigger* bonus);
    static void remove(std::vector<Ref<BonusTakeTrigger>>& list, const BonusTakeTrigger* bonus);

    float magnetTimer = 0;
    float coinsBonusFactorTimer = 0;
    int baseCoinsFactor = 1;
    int bonusCoinsFactor = 1;
    int coinsCollected = 0;
    std::vector<Ref<BonusTakeTrigger>> affectedByMagnet;
    std::vector<Ref<BonusTakeTrigger>> bonusesForDistanceCheck;
};

} // namespace wr
