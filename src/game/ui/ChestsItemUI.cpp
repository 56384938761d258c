/*
 * Presents one chest pack and handles its sale, looking the pack up by shopItemId each time. Start
 * writes the price once, while the caption is rebuilt whenever the language changes. A click pays
 * first and grants the rewards only when the payment went through.
 */
#include "game/ui/ChestsItemUI.h"

#include <string>

#include "engine/UI.h"
#include "game/missions/QuestsManager.h"
#include "game/online/AnalyticsController.h"
#include "game/profile/GameData.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/NoMoneyUI.h"

namespace wr {

void ChestsItemUI::Start() {
    if (Text* field = priceField.Get())
        field->SetContent(std::to_string(GameData::Instance->GetChestsPackProduct(shopItemId).price.Count));
    showCaption();
    languageToken = Localizator::onLanguageUpdated.Subscribe([this] { showCaption(); });
}

void ChestsItemUI::showCaption() {
    Text* field = CaptionField.Get();
    if (!field)
        return;
    std::string caption;
    for (const Reward& reward : GameData::Instance->GetChestsPackProduct(shopItemId).rewards) {
        // The break goes in only once there is text before it, so the caption neither starts nor
        // ends with an empty line.
        if (!caption.empty())
            caption += "\n";
        caption += Localizator::Format(Localizator::Get(std::string("reward_") + ToString(reward.Type)),
                                       std::to_string(reward.NumberValue));
    }
    field->SetContent(caption);
}

void ChestsItemUI::onClick_purchase() {
    // Packs are sold for coins or for keys alike: whatever currency the pack's price names.
    const ShopItem& pack = GameData::Instance->GetChestsPackProduct(shopItemId);
    // The payment and the pack's rewards are stored together.
    ProfileManager::OneCommit commit;
    // Leaving here skips the rewards, the quest progress and the analytics event alike.
    if (!NoMoneyUI::Paid(ProfileManager::SpendMoney(pack.price), &pack.price))
        return;
    for (const Reward& reward : pack.rewards) {
        reward.Take();
        // A chests reward of 5 passes 5 to the quest, not 1 per purchase.
        if (reward.Type == RewardType::chests)
            QuestsManager::Trigger(QuestType::PurchaseChests, reward.NumberValue, 0);
    }
    AnalyticsController::SendPlayerEvent("get_chest", {{"Type", "purchase_" + std::to_string(shopItemId)}});
}

} // namespace wr
