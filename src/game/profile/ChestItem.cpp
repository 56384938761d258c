#include "game/profile/ChestItem.h"

#include <cstdint>

#include "engine/Random.h"

namespace wr {

ChestItem ChestItem::RollReward() const {
    int n = Random::Range(ValueMin, ValueMax);
    // The remainder truncates toward zero: a positive amount is rounded down to a multiple of Round.
    if (Round != 0)
        n -= int(int64_t(n) % Round);
    ChestItem reward = *this;
    reward.NumberValue = n;
    return reward;
}

} // namespace wr
