#include "game/car/CarBonusController.h"

#include <algorithm>

#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/track/BonusController.h"
#include "game/track/BonusTakeTrigger.h"

namespace wr {

void CarBonusController::Awake() {
    affectedByMagnet.reserve(64);
    bonusesForDistanceCheck.reserve(8);
}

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

void CarBonusController::remove(std::vector<Ref<BonusTakeTrigger>>& list, const BonusTakeTrigger* bonus) {
    std::erase_if(list, [bonus](const Ref<BonusTakeTrigger>& r) { return r == bonus; });
}

void CarBonusController::collect(BonusTakeTrigger& bonus) {
    if (bonus.Trigger() == BonusType::Coin)
        coinsCollected += coinsFactor();
}

void CarBonusController::Trigger(BonusTakeTrigger* bonus) {
    if (!bonus)
        return;
    if (distanceTo(*bonus) <= CollectDistance) {
        collect(*bonus);
    } else if (bonus->AffectedByMagnet()) {
        affectedByMagnet.push_back(bonus->Self<BonusTakeTrigger>());
        bonus->SetMagnetized(true);
    } else {
        bonusesForDistanceCheck.push_back(bonus->Self<BonusTakeTrigger>());
    }
}

void CarBonusController::DeactivateBonus(GameObject& t) {
    auto* controller = t.GetComponent<BonusController>();
    BonusTakeTrigger* bonus = controller ? controller->Trigger.Get() : nullptr;
    if (!bonus || !contains(affectedByMagnet, bonus))
        return;
    // The copy is back in its pool already; the second return inside collect() does nothing.
    remove(affectedByMagnet, bonus);
    collect(*bonus);
}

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
}

void CarBonusController::ActivateMagnet(float seconds) {
    magnetTimer = seconds;
}

void CarBonusController::FixedUpdate() {
    const float dt = Time::DeltaTime();
    const TubeCarController* car = GetComponentInParent<TubeCarController>();
    const float pull = (car ? car->Speed() : 0.0f) * 1.5f * dt;
    const glm::vec3 here = GetTransform().Position();

    for (size_t i = affectedByMagnet.size(); i-- > 0;) {
        BonusTakeTrigger* bonus = affectedByMagnet[i].Get();
        if (!bonus) {
            affectedByMagnet.erase(affectedByMagnet.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (Transform* pivot = bonus->GetTransform().Parent()) {
            const glm::vec3 towards = here - pivot->Position();
            if (glm::length(towards) > 0)
                pivot->TranslateWorld(glm::normalize(towards) * pull);
        }
        if (distanceTo(*bonus) < CollectDistance) {
            // Going back to its pool, the copy is credited by the pool's notice (DeactivateBonus).
            const bool pulled = contains(affectedByMagnet, bonus);
            if (!pulled)
                collect(*bonus);
            else
                bonus->Trigger();
            remove(affectedByMagnet, bonus);
            remove(bonusesForDistanceCheck, bonus);
            i = std::min(i, affectedByMagnet.size());
        }
    }

    for (size_t i = bonusesForDistanceCheck.size(); i-- > 0;) {
        BonusTakeTrigger* bonus = bonusesForDistanceCheck[i].Get();
        if (!bonus) {
            bonusesForDistanceCheck.erase(bonusesForDistanceCheck.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const float distance = distanceTo(*bonus);
        if (distance < CollectDistance) {
            collect(*bonus);
            bonusesForDistanceCheck.erase(bonusesForDistanceCheck.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (distance > DropDistance) {
            bonusesForDistanceCheck.erase(bonusesForDistanceCheck.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    if (magnetTimer > 0)
        magnetTimer -= dt;
    if (coinsBonusFactorTimer > 0) {
        coinsBonusFactorTimer -= dt;
        if (coinsBonusFactorTimer <= 0)
            bonusCoinsFactor = 1;
    }
}

} // namespace wr
