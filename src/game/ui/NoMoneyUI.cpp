/*
 * Turns a failed payment into the dialog that names the missing currency and offers what can be
 * done about it. Buying code hands the spending result to Paid, which calls Show only on a
 * shortage; Show reaches the dialog through Instance, so Awake must have run first. The price's
 * type picks an Offers row, which sets both the message key and the visible buttons. The click
 * handlers hide the dialog at once, and an advert's reward arrives later through a static
 * callback.
 */
#include "game/ui/NoMoneyUI.h"

#include "engine/UI.h"
#include "game/online/AdvController.h"
#include "game/online/AnalyticsController.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/ShopUI.h"

namespace wr {

namespace {

// What the dialog says and offers for one currency.
struct Offers {
    const char* MessageKey;
    bool CoinsAdvert;
    bool ChestAdvert;
    bool Store;
    bool StoreItems;
};

// Returns a pointer to one of three static rows, so it stays valid after the call, or null for a
// type without a row. For example, Keys gives "not_enough_keys" with the chest advert and the
// store button.
const Offers* offersFor(MoneyType type) {
    static constexpr Offers soft{"not_enough_coins", true, false, true, false};
    static constexpr Offers keys{"not_enough_keys", false, true, true, false};
    static constexpr Offers details{"not_enough_details", false, true, false, true};
    switch (type) {
    case MoneyType::Soft:
        return &soft;
    case MoneyType::Keys:
        return &keys;
    case MoneyType::Details:
        return &details;
    }
    return nullptr;
}

void setShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.Get())
        b->Object().SetActive(shown);
}

} // namespace

void NoMoneyUI::Awake() {
    PanelUI::Awake();
    Instance = Self<NoMoneyUI>();
    // The text is looked up again when a table is read, so an open dialog changes language without
    // being shown again.
    languageToken = Localizator::onLanguageUpdated.Subscribe([this] { showMessage(); });
}

void NoMoneyUI::showMessage() {
    if (Text* text = message.Get(); text && !messageKey.empty())
        text->SetContent(Localizator::Get(messageKey));
}

bool NoMoneyUI::Paid(MoneyStatus status, const Price* price) {
    if (status == MoneyStatus::NotEnoughMoney && price)
        Show(*price);
    // Opening the dialog does not change the answer: a shortage still returns false, so the caller
    // must not hand over the goods.
    return status == MoneyStatus::Success;
}

void NoMoneyUI::Show(const Price& price) {
    NoMoneyUI* dialog = Instance->Get();
    if (!dialog)
        return;
    if (const Offers* offers = offersFor(price.Type)) {
        dialog->messageKey = offers->MessageKey;
        dialog->showMessage();
        setShown(dialog->advCoinsBtn, offers->CoinsAdvert);
        setShown(dialog->advChestBtn, offers->ChestAdvert);
        setShown(dialog->openBankBtn, offers->Store);
        setShown(dialog->openBankItemsBtn, offers->StoreItems);
    }
    dialog->show();
    // Watching an advert disables this button and only the reward callback enables it again.
    // Resetting it on each showing keeps it usable after an advert that gave no reward.
    dialog->setCoinsOfferInteractable(true);
}

void NoMoneyUI::onClick_OpenBank() {
    ShopUI::Show(ShopUI::ShopTab::Store);
    hide();
}

void NoMoneyUI::onClick_OpenBankItems() {
    ShopUI::Show(ShopUI::ShopTab::SingleUse);
    hide();
}

void NoMoneyUI::onClick_WatchVideoCoins() {
    setCoinsOfferInteractable(false);
    // The callback holds a Ref instead of `this`, because the dialog may be destroyed before the
    // advert ends.
    AdvController::ShowRewardedAd([dialog = Self<NoMoneyUI>()] { onWatchCoins(dialog); }, "no_money_coins");
    hide();
}

void NoMoneyUI::onClick_WatchVideoChest() {
    // The coins offer is the one held back here too: the chest offer stays usable.
    setCoinsOfferInteractable(false);
    AdvController::ShowRewardedAd([dialog = Self<NoMoneyUI>()] { onWatchChest(dialog); }, "no_money_chest");
    hide();
}

void NoMoneyUI::onWatchCoins(const Ref<NoMoneyUI>& dialog) {
    if (NoMoneyUI* live = dialog.Get())
        live->setCoinsOfferInteractable(true);
    ProfileManager::AddMoney(AdvertCoins, MoneyType::Soft);
}

void NoMoneyUI::onWatchChest(const Ref<NoMoneyUI>& dialog) {
    if (NoMoneyUI* live = dialog.Get())
        live->setCoinsOfferInteractable(true);
    // The chest is added before the popup is shown, since opening it there spends one from the
    // profile.
    ProfileManager::AddChests(1);
    OpenChestUI::Show();
    AnalyticsController::SendPlayerEvent("get_chest", {{"Type", "no_money"}});
}

void NoMoneyUI::setCoinsOfferInteractable(bool value) {
    if (Button* button = advCoinsBtn.Get())
        button->Interactable = value;
}

} // namespace wr
