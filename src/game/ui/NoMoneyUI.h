#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/ProfileManager.h"

namespace wr {

class Button;
class Text;
struct Price;

// The dialog shown when a purchase or an upgrade fails for lack of money: it names the missing currency
// and offers the ways out that fit it (an advert for coins, an advert for a chest, the shop's store or
// its boosters tab). Taking any offer closes it at once, before an advert's result is known.
class NoMoneyUI : public PanelUI {
public:
    // Coins granted for the coins advert.
    static constexpr int AdvertCoins = 500;

    // The last created dialog.
    static inline PerWorld<Ref<NoMoneyUI>> Instance{};

    // Set in the scene.
    Ref<Text> message;            // names the missing currency
    Ref<Button> advCoinsBtn;      // an advert for AdvertCoins coins
    Ref<Button> advChestBtn;      // an advert for a chest, opened at once
    Ref<Button> openBankBtn;      // the shop on its store tab
    Ref<Button> openBankItemsBtn; // the shop on its boosters tab

    // Opens the dialog for the price that could not be paid; nothing without a live dialog. A price of a
    // type that names no currency leaves the message and the offers as they were.
    static void Show(const Price& price);
    // What a buying control does with the result of spending `price`: true when it was paid; when the
    // money was not enough the dialog opens for the price (none without one); any other refusal does
    // nothing more.
    static bool Paid(MoneyStatus status, const Price* price);

    void Awake() override;

    void onClick_OpenBank();
    void onClick_OpenBankItems();
    void onClick_WatchVideoCoins();
    void onClick_WatchVideoChest();

private:
    // The advert rewards; they run even when the dialog is gone by then.
    static void onWatchCoins(const Ref<NoMoneyUI>& dialog);
    static void onWatchChest(const Ref<NoMoneyUI>& dialog);
    void setCoinsOfferInteractable(bool value);
    void showMessage();

    // The key of the message shown; empty before the first price.
    std::string messageKey;
    EventToken languageToken;
};

} // namespace wr
