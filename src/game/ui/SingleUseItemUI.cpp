/*
 * Shows an item's price whenever the widget is enabled and, on purchase, charges it, adds the item
 * and reports the purchase to the missions.
 */
#include "game/ui/SingleUseItemUI.h"

#include <algorithm>
#include <cctype>

#include "engine/UI.h"
#include "game/missions/QuestsManager.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/NoMoneyUI.h"

namespace wr {

void SingleUseItemUI::OnEnable() {
    if (Text* field = PriceField.Get())
        field->SetContent(std::to_string(GameData::Instance->GetSingleUseProduct(ItemName).Prices.Count));
}

void SingleUseItemUI::onClick_purchase() {
    const Price& price = GameData::Instance->GetSingleUseProduct(ItemName).Prices;
    // The payment and the booster are stored together.
    ProfileManager::OneCommit commit;
    // An unpaid purchase ends here, with no item added and no mission progress.
    if (!NoMoneyUI::Paid(ProfileManager::SpendMoney(price), &price))
        return;
    ProfileManager::AddSingleUse(ItemName, 1);
    std::string lower = ItemName;
    // std::tolower needs a value in the unsigned char range, hence the parameter type; "Shield"
    // would become "shield".
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    QuestsManager::Trigger(QuestType::PurchaseSingleUse, 1, 0, lower);
}

} // namespace wr
