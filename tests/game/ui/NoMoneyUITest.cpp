#include <string>

#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "engine/UI.h"
#include "game/TapControl.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/ShopFixture.h"
#include "game/ui/ShopUI.h"

namespace wr {
namespace {

class NoMoneyUITest : public test::ShopFixture {
protected:
    static NoMoneyUI& Dialog() { return *NoMoneyUI::Instance->Get(); }
    static std::string Message() { return Dialog().message->Content(); }
    // Which offers show, in the order coins advert, chest advert, store, boosters tab.
    static std::string Offers() {
        std::string shown;
        for (const Ref<Button>* b : {&Dialog().advCoinsBtn, &Dialog().advChestBtn, &Dialog().openBankBtn,
                                     &Dialog().openBankItemsBtn})
            shown += (*b)->Object().ActiveInHierarchy() ? '1' : '0';
        return shown;
    }
};

// Each currency names itself and offers its own ways out; a type that names no currency changes
// nothing of what the dialog last said.
TEST_F(NoMoneyUITest, TheMessageAndOffersFollowTheMissingCurrency) {
    struct Case {
        MoneyType type;
        const char* message;
        const char* offers;
    };
    for (const Case& c :
         {Case{MoneyType::Soft, "Not enough coins", "1010"}, Case{MoneyType::Keys, "Not enough keys", "0110"},
          Case{MoneyType::Details, "Not enough car details", "0101"},
          Case{static_cast<MoneyType>(1), "Not enough car details", "0101"}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        NoMoneyUI::Show(Price{100, c.type, 3});
        Run(0.3);
        EXPECT_TRUE(Dialog().IsShowing());
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Offers(), c.offers);
        Dialog().hide();
        Run(0.3);
    }
}

// The coins advert closes the dialog at once, holds the coins offer back until it pays, and pays
// exactly 500 coins.
TEST_F(NoMoneyUITest, TheCoinsAdvertPaysFiveHundredCoins) {
    const int coins = ProfileManager::GetMoney(MoneyType::Soft);
    NoMoneyUI::Show(Price{99999, MoneyType::Soft, 0});
    Run(0.3);
    test::TapControl("AdvCoinsButton");
    EXPECT_FALSE(Dialog().IsShowing());
    EXPECT_FALSE(Dialog().advCoinsBtn->Interactable);
    EXPECT_EQ(AdvController::source.Get(), "no_money_coins");
    Run(1.5);
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), coins + 500);
    EXPECT_TRUE(Dialog().advCoinsBtn->Interactable);
    EXPECT_EQ(EventTypes("adv_complete"), std::vector<std::string>{"no_money_coins"});
}

// The chest advert grants one chest and reports it; a skipped advert grants nothing, and the coins
// offer is usable again at the next opening.
TEST_F(NoMoneyUITest, TheChestAdvertGrantsAChestOnlyWhenWatched) {
    const int chests = ProfileManager::GetChestsNumber();
    Settings::SetString(AdvOutcomeKey, "skipped");
    NoMoneyUI::Show(Price{50, MoneyType::Keys, 0});
    Run(0.3);
    Dialog().onClick_WatchVideoChest();
    EXPECT_FALSE(Dialog().IsShowing());
    EXPECT_FALSE(Dialog().advCoinsBtn->Interactable);
    EXPECT_TRUE(Dialog().advChestBtn->Interactable);
    Run(1.5);
    EXPECT_EQ(ProfileManager::GetChestsNumber(), chests);

    Settings::SetString(AdvOutcomeKey, "finished");
    Run(0.1);
    NoMoneyUI::Show(Price{50, MoneyType::Keys, 0});
    EXPECT_TRUE(Dialog().advCoinsBtn->Interactable);
    Run(0.3);
    Dialog().onClick_WatchVideoChest();
    EXPECT_EQ(AdvController::source.Get(), "no_money_chest");
    Run(1.5);
    EXPECT_EQ(ProfileManager::GetChestsNumber(), chests + 1);
    EXPECT_EQ(EventTypes("get_chest"), std::vector<std::string>{"no_money"});
}

// The shop offers open the shop on their tab and close the dialog.
TEST_F(NoMoneyUITest, TheShopOffersOpenTheirTab) {
    struct Case {
        MoneyType type;
        const char* control;
        ShopUI::ShopTab tab;
    };
    for (const Case& c : {Case{MoneyType::Soft, "OpenBankButton", ShopUI::ShopTab::Store},
                          Case{MoneyType::Details, "OpenBankItemsButton", ShopUI::ShopTab::SingleUse}}) {
        SCOPED_TRACE(c.control);
        NoMoneyUI::Show(Price{100, c.type, 3});
        Run(0.3);
        test::TapControl(c.control);
        EXPECT_FALSE(Dialog().IsShowing());
        EXPECT_TRUE(ShopUI::IsShowing());
        EXPECT_EQ(ShopUI::OpenTab.Get(), c.tab);
        EventSystem::KeyDown("Escape"); // closes the shop
        EventSystem::KeyUp("Escape");
        Run(0.3);
        EXPECT_FALSE(ShopUI::IsShowing());
    }
}

} // namespace
} // namespace wr
