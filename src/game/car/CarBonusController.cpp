/*
 * Credits pickups during a run and times the magnet and coins x2. startRun() readies the state;
 * until it has run, collecting() keeps Trigger(), DeactivateBonus() and FixedUpdate() idle.
 * Trigger() takes a near pickup at once or files it in one of two lists, which FixedUpdate() walks
 * each step. However a pickup is taken, it ends in apply(), which counts it, passes on its effect
 * and raises OnCollected. Taking one can call back into DeactivateBonus() and change a list in
 * mid-loop, so the loops adjust their index afterwards.
 */
#include "game/car/CarBonusController.h"

#include <algorithm>
#include <string>

#include "engine/Physics.h"
#include "engine/World.h"
#include "game/car/ScoreController.h"
#include "game/car/ScoreCounter.h"
#include "game/car/TubeCarController.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/track/BonusController.h"
#include "game/track/BonusTakeTrigger.h"

namespace wr {

namespace {

// Upgrade names of the collector's power-ups (kept as strings: looked up on every pickup).
const std::string MagnetUpgrade = "magnet";
const std::string CoinsUpgrade = "coins_multiplayer";

// The sensor sphere: ahead of the car and wide while the magnet runs, around the car otherwise.
constexpr glm::vec3 MagnetSensorCenter{0.0f, 0.0f, 5.0f};
constexpr float MagnetSensorRadius = 10.0f;
constexpr float SensorRadius = 0.8f;

} // namespace

void CarBonusController::Awake() {
    affectedByMagnet.reserve(64);
    bonusesForDistanceCheck.reserve(8);
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onChangeGameState(s); });
}

void CarBonusController::Start() {
    // The player's car made just after the Playing change (in the frame the run starts) takes part in
    // that run. A bot's car, made during a run, never collects: its set-up would reset the run's HUD.
    const Transform* parent = GetTransform().Parent();
    const TubeCarController* car = parent ? parent->Object().GetComponent<TubeCarController>() : nullptr;
    // setUp is already true if the Playing notice reached this collector, so the same run is not
    // set up twice.
    if (!setUp && car && car->Mode() == TubeCarMode::Player && GameManager::GameState() == GameState::Playing)
        startRun();
}

void CarBonusController::onChangeGameState(GameState state) {
    if (state == GameState::Playing)
        startRun();
}

void CarBonusController::startRun() {
    sensor = GetComponent<SphereCollider>();
    if (Transform* parent = GetTransform().Parent()) {
        carController = parent->Object().GetComponent<TubeCarController>();
        scoreCounter = parent->Object().GetComponent<ScoreCounter>();
    }
    bonusCoinsFactor = 1;
    baseCoinsFactor = ProfileManager::GetDoubleCoinsBonus() ? 2 : 1;
    // Must follow the lookups above, since setMagnet() writes to the car and sensor found there;
    // on a first run it would otherwise find both null and leave the sensor unsized.
    setMagnet(false);
    ScoreController::SetCoinsFactor(coinsFactor());
    affectedByMagnet.clear();
    bonusesForDistanceCheck.clear();
    coinsCollected = 0;
    collected.fill(0);
    ScoreController::SetCoins(0);
    setUp = true;
}

int CarBonusController::Collected(BonusType type) const {
    const auto index = static_cast<size_t>(type);
    // An index past the end of the counters reads as 0 instead of reaching outside the array.
    return index < collected.size() ? collected[index] : 0;
}

// Measures to the pivot, the same transform FixedUpdate() moves, so pulling a pickup shortens this
// distance. A trigger without a parent is measured from its own position.
float CarBonusController::distanceTo(const BonusTakeTrigger& bonus) const {
    const Transform* pivot = bonus.GetTransform().Parent();
    const glm::vec3 at = pivot ? pivot->Position() : bonus.GetTransform().Position();
    return glm::distance(at, GetTransform().Position());
}

bool CarBonusController::contains(const std::vector<Ref<BonusTakeTrigger>>& list,
                                  const BonusTakeTrigger* bonus) {
    return std::any_of(list.begin(), list.end(),
                       [bonus](const Ref<BonusTakeTrigger>& r) { return r == bonus; });
}

// Erases each entry that matches, so the list shrinks by more than one if the pickup was filed
// twice.
void CarBonusController::remove(std::vector<Ref<BonusTakeTrigger>>& list, const BonusTakeTrigger* bonus) {
    std::erase_if(list, [bonus](const Ref<BonusTakeTrigger>& r) { return r == bonus; });
}

void CarBonusController::collect(BonusTakeTrigger& bonus) {
    apply(bonus.Trigger());
}

void CarBonusController::apply(BonusType type) {
    const auto index = static_cast<size_t>(type);
    // Rejected before the counter moves, so such a type is neither counted nor raised as
    // OnCollected.
    if (type == BonusType::Random || index >= collected.size())
        return;
    ++collected[index];
    int value = 1;
    switch (type) {
    case BonusType::Coin: {
        // With the double-coins perk (2), a first booster use (+5) and coins x2 running, one coin
        // is worth (2 + 5) × 2 = 14.
        value = coinsFactor();
        coinsCollected += value;
        ScoreController::SetCoins(coinsCollected);
        break;
    }
    case BonusType::Magnet:
        ActivateMagnet(ProfileManager::GetBonusInfo(MagnetUpgrade));
        // Raised after ActivateMagnet() has set magnetTimer, so listeners receive the new
        // duration.
        TubeCarController::OnPowerUpStarted.Raise(BonusType::Magnet, magnetTimer);
        break;
    case BonusType::Nitro:
        if (carController)
            carController->ActivateNitro();
        break;
    case BonusType::ScoreX2:
        if (scoreCounter)
            scoreCounter->Activate2XFactor();
        break;
    case BonusType::Shield:
        if (carController)
            carController->ActivateShield();
        break;
    case BonusType::CoinsX2:
        // Set to 2, not multiplied, and the timer below is replaced, so a second pickup restarts
        // the time without stacking to x4.
        bonusCoinsFactor = 2;
        coinsBonusFactorTimer = ProfileManager::GetBonusInfo(CoinsUpgrade);
        TubeCarController::OnPowerUpStarted.Raise(BonusType::CoinsX2, coinsBonusFactorTimer);
        ScoreController::SetCoinsFactor(coinsFactor());
        break;
    case BonusType::Chest:
        ProfileManager::AddChests(1);
        break;
    case BonusType::Random:
        break;
    }
    OnCollected.Raise(type, value);
}

bool CarBonusController::collecting() const {
    return setUp && GameManager::GameState() == GameState::Playing;
}

void CarBonusController::Trigger(BonusTakeTrigger* bonus) {
    if (!bonus || !collecting())
        return;
    if (distanceTo(*bonus) <= CollectDistance) {
        collect(*bonus);
    } else if (bonus->AffectedByMagnet()) {
        // Held as a Ref: if the pickup is gone before it arrives, FixedUpdate() reads null and
        // drops the entry.
        affectedByMagnet.push_back(bonus->Self<BonusTakeTrigger>());
        bonus->SetMagnetized(true);
    } else {
        bonusesForDistanceCheck.push_back(bonus->Self<BonusTakeTrigger>());
    }
}

// Credits a pulled pickup whose copy has returned to the pool; a watched one is ignored here. The
// entry is removed before collect(), so a further notice for the same copy fails the contains()
// test and cannot credit it twice.
void CarBonusController::DeactivateBonus(GameObject& t) {
    auto* controller = t.GetComponent<BonusController>();
    BonusTakeTrigger* bonus = controller ? controller->Trigger.Get() : nullptr;
    if (!bonus || !collecting() || !contains(affectedByMagnet, bonus))
        return;
    // The copy is back in its pool already: the second return inside collect() does nothing.
    remove(affectedByMagnet, bonus);
    collect(*bonus);
}

// The raises add up over a run: from a base of 1, uses 1, 2 and 3 give 6, 8 and 11; with the
// double-coins perk they give 7, 9 and 12. Other numbers leave the factor as it is.
void CarBonusController::ActivateSingleUseFactor(int usesCount) {
    switch (usesCount) {
    case 1:
        baseCoinsFactor += 5;
        break;
    case 2:
        baseCoinsFactor += 2;
        break;
    case 3:
        baseCoinsFactor += 3;
        break;
    default:
        break;
    }
    ScoreController::SetCoinsFactor(coinsFactor());
}

void CarBonusController::ActivateMagnet(float seconds) {
    setMagnet(true);
    magnetTimer = seconds;
}

void CarBonusController::setMagnet(bool on) {
    magnetOn = on;
    if (carController)
        carController->setMagnetEffects(on);
    if (sensor) {
        sensor->Center = on ? MagnetSensorCenter : glm::vec3(0.0f);
        sensor->Radius = on ? MagnetSensorRadius : SensorRadius;
    }
}

void CarBonusController::FixedUpdate() {
    if (!collecting())
        return;
    const float dt = Time::DeltaTime();
    // The distance a pulled pickup moves in this step: at speed 20 and a step of 0.02 s, 20 × 1.5
    // × 0.02 = 0.6 units. Without a car it is 0.
    const float pull = (carController ? carController->Speed() : 0.0f) * PullSpeedFactor * dt;

    // Walks from the end, so erasing an entry shifts only those already visited.
    for (size_t i = affectedByMagnet.size(); i-- > 0;) {
        BonusTakeTrigger* bonus = affectedByMagnet[i].Get();
        if (!bonus) {
            affectedByMagnet.erase(affectedByMagnet.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (Transform* pivot = bonus->GetTransform().Parent()) {
            const glm::vec3 towards = GetTransform().Position() - pivot->Position();
            // A zero vector has no direction: normalising it would divide by zero and put NaN into
            // the pivot's position.
            if (glm::length(towards) > 0)
                pivot->TranslateWorld(glm::normalize(towards) * pull);
        }
        if (distanceTo(*bonus) < CollectDistance) {
            // Going back to its pool, a pulled pickup is credited by the pool's notice (DeactivateBonus);
            // it is credited here when that notice went elsewhere and left it in the list.
            const bool pulled = contains(affectedByMagnet, bonus);
            // This call can set off DeactivateBonus(), which removes and credits the entry; the
            // test below then skips apply(). The type is kept so the pickup can still be credited
            // when the entry is left in the list.
            const BonusType type = bonus->Trigger();
            if (!pulled || contains(affectedByMagnet, bonus))
                apply(type);
            remove(affectedByMagnet, bonus);
            remove(bonusesForDistanceCheck, bonus);
            // Several entries may have gone, so the index is pulled back into range. With entries
            // A, B, A and i = 2, removing A leaves one entry, i becomes 1, and the next pass
            // visits B at index 0.
            i = std::min(i, affectedByMagnet.size());
        }
    }

    for (size_t i = bonusesForDistanceCheck.size(); i-- > 0;) {
        BonusTakeTrigger* bonus = bonusesForDistanceCheck[i].Get();
        // A copy that went back to its pool (its segment was recycled) can no longer be taken.
        if (!bonus || !bonus->Object().ActiveInHierarchy()) {
            bonusesForDistanceCheck.erase(bonusesForDistanceCheck.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const float distance = distanceTo(*bonus);
        // From 2 to 25 units, both ends included, neither branch applies and the entry stays for
        // the next step.
        if (distance < CollectDistance) {
            collect(*bonus);
            remove(bonusesForDistanceCheck, bonus);
            i = std::min(i, bonusesForDistanceCheck.size());
        } else if (distance > DropDistance) {
            bonusesForDistanceCheck.erase(bonusesForDistanceCheck.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // A power-up runs until its timer is at 0 or below, tested after each step's count-down: one whose
    // duration was 0 or less ends at the next step.
    if (magnetOn) {
        magnetTimer -= dt;
        if (magnetTimer <= 0)
            setMagnet(false);
    }
    if (bonusCoinsFactor != 1) {
        coinsBonusFactorTimer -= dt;
        if (coinsBonusFactorTimer <= 0) {
            bonusCoinsFactor = 1;
            // The base alone is the full factor here, as the bonus factor has just gone back to 1.
            ScoreController::SetCoinsFactor(baseCoinsFactor);
        }
    }
}

} // namespace wr
