#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/UI.h"
#include "game/TapControl.h"
#include "game/flow/MenuUI.h"
#include "game/missions/QuestsManager.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/ShopFixture.h"
#include "game/ui/ShopUI.h"
#include "game/ui/SingleUseItemUI.h"

namespace wr {
namespace {

class ShopUITest : public test::ShopFixture {
protected:
    static ShopUI& Shop() { return *ShopUI::Instance->Get(); }
    static PanelUI& Panel() { return *Shop().GetTransform().Parent()->Object().GetComponent<PanelUI>(); }
    // The tab on show: "store", "items", or "none".
    static std::string Tab() {
        const bool store = Shop().StorePanel->ActiveInHierarchy(),
                   items = Shop().ItemsPanel->ActiveInHierarchy();
        return store && !items ? "store" : items && !store ? "items" : "none";
    }
    void Close() {
        Panel().hide();
        Run(0.3);
    }
    static int Reported(QuestType type, const std::string& text = {}) {
        int total = 0;
        for (const auto& r : QuestsManager::Reports())
            if (r.Type == type && r.StringValue == text)
                total += r.Count;
        return total;
    }
    // A profile with exactly these coins and keys.
    static void SetMoney(int coins, int keys) {
        ProfileManager::AddMoney(coins - ProfileManager::GetMoney(MoneyType::Soft), MoneyType::Soft);
        ProfileManager::AddKeys(keys - ProfileManager::GetKeysNumber());
    }
};

// The shop opens on the asked tab, switches tabs in place, and falls back to the store after a close,
// also when its panel is opened some other way.
TEST_F(ShopUITest, TabsOpenSwitchInPlaceAndFallBackToTheStore) {
    int hides = 0;
    EventToken token = ShopUI::onHide.Subscribe([&hides] { ++hides; });
    EXPECT_FALSE(ShopUI::IsShowing());
    ShopUI::Show(ShopUI::ShopTab::Store);
    Run(0.3);
    ASSERT_TRUE(ShopUI::IsShowing());
    EXPECT_EQ(Tab(), "store");
    EXPECT_FALSE(Shop().StoreButton->Interactable);
    EXPECT_TRUE(Shop().ItemsButton->Interactable);

    const int triggers = Panel().TriggerCount();
    ShopUI::Show(ShopUI::ShopTab::SingleUse);
    EXPECT_EQ(Tab(), "items");
    EXPECT_EQ(Panel().TriggerCount(), triggers) << "switched without closing and reopening";
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(Shop().StoreButton->Interactable);
    EXPECT_FALSE(Shop().ItemsButton->Interactable);

    Close();
    EXPECT_FALSE(ShopUI::IsShowing());
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(ShopUI::OpenTab.Get(), ShopUI::ShopTab::Store);
    Panel().show();
    Run(0.3);
    EXPECT_EQ(Tab(), "store") << "opened another way, the shop shows the tab left by the last close";
    Close();
    EXPECT_EQ(hides, 2);
}

// Closing the shop in the garage with chests held opens the chest popup; not during a run, and not
// while the menu is about to restart a run.
TEST_F(ShopUITest, ClosingInTheGarageWithChestsOpensThePopup) {
    struct Case {
        const char* what;
        GameState state;
        bool restart;
        bool popup;
    };
    for (const Case& c :
         {Case{"garage", GameState::Menu, false, true}, Case{"restart pending", GameState::Menu, true, false},
          Case{"during a run", GameState::Playing, false, false}}) {
        SCOPED_TRACE(c.what);
        ProfileManager::AddChests(2 - ProfileManager::GetChestsNumber());
        if (OpenChestUI::IsShowing()) {
            OpenChestUI::Instance->Get()->panel->instaHide();
            Run(0.1);
        }
        ShopUI::Show(ShopUI::ShopTab::Store);
        Run(0.3);
        MenuUI::Restart = c.restart;
        if (c.state == GameState::Playing)
            GameManager::OnStartPlaying(); // the last case: it stays there
        Close();
        EXPECT_EQ(OpenChestUI::IsShowing(), c.popup);
        MenuUI::Restart = false;
    }
}

// A booster bought pays its price and adds one; the mission counter hears its name in lower case.
// Without the money the not-enough-money dialog opens and nothing changes.
TEST_F(ShopUITest, BuyingABoosterPaysOrOpensTheNotEnoughMoneyDialog) {
    SetMoney(300, 0);
    const int shields = ProfileManager::GetSingleUse("shield");
    ShopUI::Show(ShopUI::ShopTab::SingleUse);
    Run(0.3);
    test::TapControl("Item_shieldBuyButton");
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 50);
    EXPECT_EQ(ProfileManager::GetSingleUse("shield"), shields + 1);
    EXPECT_EQ(Reported(QuestType::PurchaseSingleUse, "shield"), 1);
    EXPECT_FALSE(NoMoneyUI::Instance->Get()->IsShowing());

    test::TapControl("Item_shieldBuyButton");
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 50);
    EXPECT_EQ(ProfileManager::GetSingleUse("shield"), shields + 1);
    EXPECT_EQ(Reported(QuestType::PurchaseSingleUse, "shield"), 1);
    EXPECT_TRUE(NoMoneyUI::Instance->Get()->IsShowing());
    EXPECT_EQ(NoMoneyUI::Instance->Get()->message->Content(), "Not enough coins");
    NoMoneyUI::Instance->Get()->hide();
    Close();

    // The same purchase made by code through the widget, with the shop closed.
    SetMoney(250, 0);
    ASSERT_EQ(Shop().SingleUseItem("random_name"), nullptr);
    Shop().SingleUseItem("shield")->onClick_purchase();
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 0);
    EXPECT_EQ(ProfileManager::GetSingleUse("shield"), shields + 2);
}

// A chest pack grants its rewards in order, reports the chests to the missions and sends its id; the
// chests bought open when the shop closes. A pack priced in keys is bought with keys.
TEST_F(ShopUITest, BuyingAChestPackGrantsItsRewardsAndOpensTheChestsOnClose) {
    SetMoney(700, 25);
    ProfileManager::AddChests(-ProfileManager::GetChestsNumber());
    ShopUI::Show(ShopUI::ShopTab::Store);
    Run(0.3);
    ASSERT_NE(Shop().ChestsPack(1), nullptr);
    test::TapControl("Pack1BuyButton"); // 600 coins: 1 chest
    test::TapControl("Pack3BuyButton"); // 20 keys: 12 chests and 3 keys
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 100);
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 8);
    EXPECT_EQ(ProfileManager::GetChestsNumber(), 13);
    EXPECT_EQ(Reported(QuestType::PurchaseChests), 13);
    EXPECT_EQ(EventTypes("get_chest"), (std::vector<std::string>{"purchase_1", "purchase_3"}));

    test::TapControl("Pack3BuyButton");
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 8) << "not enough keys: nothing changes";
    EXPECT_EQ(ProfileManager::GetChestsNumber(), 13);
    EXPECT_EQ(NoMoneyUI::Instance->Get()->message->Content(), "Not enough keys");
    NoMoneyUI::Instance->Get()->hide();
    Run(0.3);

    EXPECT_FALSE(OpenChestUI::IsShowing());
    EXPECT_TRUE(EventSystem::KeyDown("Escape"));
    EventSystem::KeyUp("Escape");
    Run(0.3);
    EXPECT_FALSE(ShopUI::IsShowing());
    EXPECT_TRUE(OpenChestUI::IsShowing()) << "the chests bought open at once";
}

// From the garage's header through the UI's pointer input: the shop button opens the store, the tab
// control switches to the boosters.
TEST_F(ShopUITest, TheHeaderOpensTheShopByTap) {
    test::TapControl("ShopButton");
    Run(0.3);
    ASSERT_TRUE(ShopUI::IsShowing());
    EXPECT_EQ(Tab(), "store");
    test::TapControl("ItemsTabButton");
    EXPECT_EQ(Tab(), "items");
    test::TapControl("ShopCloseButton");
    Run(0.3);
    EXPECT_FALSE(ShopUI::IsShowing());
}

} // namespace
} // namespace wr
