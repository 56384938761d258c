/*
 * Turns a reward record into one profile operation chosen by its type, which does the saving and
 * announcing itself. Taking several rewards therefore saves once for each that grants something.
 */
#include "game/profile/Reward.h"

#include "game/profile/ProfileManager.h"

namespace wr {

void Reward::Take() const {
    switch (Type) {
    case RewardType::car:
        ProfileManager::AddCar(IdValue);
        break;
    case RewardType::details:
        // Amount first, car id second: both are integers, so the compiler would accept them
        // swapped.
        ProfileManager::AddDetails(NumberValue, IdValue);
        break;
    case RewardType::coins:
        ProfileManager::AddMoney(NumberValue, MoneyType::Soft);
        break;
    case RewardType::keys:
        ProfileManager::AddKeys(NumberValue);
        break;
    case RewardType::single_use:
        ProfileManager::AddSingleUse(NameValue, NumberValue);
        break;
    case RewardType::chests:
        ProfileManager::AddChests(NumberValue);
        break;
    case RewardType::double_coins:
        ProfileManager::ActivateDoubleCoinsBonus();
        break;
    case RewardType::noads:
        ProfileManager::DisableAds();
        break;
    default:
        // A type outside the list grants nothing.
        break;
    }
}

} // namespace wr
