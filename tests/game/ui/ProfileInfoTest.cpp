#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "engine/UI.h"
#include "game/TapControl.h"
#include "game/online/AuthController.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/BankUI.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/ProfileInfo.h"
#include "game/ui/ShopFixture.h"
#include "game/ui/ShopUI.h"

namespace wr {
namespace {

class ProfileInfoTest : public test::ShopFixture {
protected:
    static ProfileInfo& Header() { return *ProfileInfo::Instance->Get(); }
    static bool Shown(const Ref<Button>& button) { return button->Object().ActiveInHierarchy(); }
};

// The header shows the profile's numbers and redraws on every change; the best score shows once there
// is one. The chest controls: the free chest with none held and an advert ready, else the open control.
TEST_F(ProfileInfoTest, TheHeaderFollowsTheProfile) {
    ProfileManager::AddChests(-ProfileManager::GetChestsNumber());
    ProfileManager::AddMoney(1234 - ProfileManager::GetMoney(MoneyType::Soft), MoneyType::Soft);
    ProfileManager::AddKeys(7 - ProfileManager::GetKeysNumber());
    EXPECT_EQ(Header().softMoneyField->Content(), "1234");
    EXPECT_EQ(Header().keysField->Content(), "7");
    EXPECT_EQ(Header().chestsField->Content(), "0");
    EXPECT_FALSE(Header().highScoreContainer->ActiveInHierarchy());
    ASSERT_TRUE(AdvController::IsReady());
    EXPECT_TRUE(Shown(Header().getFreeChest));
    EXPECT_FALSE(Shown(Header().openChest));

    ProfileManager::SetHighScore(950);
    ProfileManager::AddChests(2);
    EXPECT_TRUE(Header().highScoreContainer->ActiveInHierarchy());
    EXPECT_EQ(Header().highScoreFields[1]->Content(), "950");
    EXPECT_EQ(Header().chestsField->Content(), "2");
    EXPECT_FALSE(Shown(Header().getFreeChest));
    EXPECT_TRUE(Shown(Header().openChest));

    AuthController::SetProfileName("Racer");
    EXPECT_EQ(Header().playerNameField->Content(), "Racer");
}

// The name, keys and coins texts take 0.45 of the header's height, the best-score texts 0.35.
TEST_F(ProfileInfoTest, TextsSizeWithTheHeader) {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& strip = GameObject::Create("Strip", &canvas.GetTransform());
    RectTransform& rect = strip.AddComponent<RectTransform>();
    rect.SizeDelta = {600, 100};
    auto text = [&strip](const char* name) {
        GameObject& o = GameObject::Create(name, &strip.GetTransform());
        o.AddComponent<RectTransform>();
        return o.AddComponent<Text>().Self<Text>();
    };
    ProfileInfo& info = strip.AddComponent<ProfileInfo>();
    info.header = rect.Self<RectTransform>();
    info.playerNameField = text("name");
    info.keysField = text("keys");
    info.softMoneyField = text("coins");
    info.chestsField = text("chests");
    info.highScoreFields = {text("caption"), text("best")};
    info.chestsField->FontSize = 20;
    Frames(3, 0.01);
    for (const Ref<Text>* field : {&info.playerNameField, &info.keysField, &info.softMoneyField})
        EXPECT_EQ((*field)->FontSize, 45);
    for (const Ref<Text>& field : info.highScoreFields)
        EXPECT_EQ(field->FontSize, 35);
    EXPECT_EQ(info.chestsField->FontSize, 20) << "the chests text keeps its size";
}

// The free chest, tapped: the advert wait shows, the watched advert grants a chest, the popup opens
// and the chest is reported.
TEST_F(ProfileInfoTest, TheFreeChestComesWithAWatchedAdvert) {
    ProfileManager::AddChests(-ProfileManager::GetChestsNumber());
    Run(0.1);
    test::TapControl("FreeChestButton");
    EXPECT_FALSE(Header().getFreeChest->Interactable);
    EXPECT_EQ(AdvController::source.Get(), "garage_free_chest");
    Run(1.5);
    EXPECT_EQ(ProfileManager::GetChestsNumber(), 1);
    EXPECT_TRUE(OpenChestUI::IsShowing());
    EXPECT_TRUE(Header().getFreeChest->Interactable);
    EXPECT_EQ(EventTypes("get_chest"), std::vector<std::string>{"free"});
}

// A free-chest advert that is not watched to the end grants nothing and leaves the control dead while the
// player stays in the garage; the next return to the garage brings it back, and it works again.
TEST_F(ProfileInfoTest, TheFreeChestComesBackOnTheNextReturnToTheGarageAfterASkippedAdvert) {
    for (const char* outcome : {"skipped", "failed"}) {
        SCOPED_TRACE(outcome);
        ProfileManager::AddChests(-ProfileManager::GetChestsNumber());
        Settings::SetString(AdvOutcomeKey, outcome);
        Run(0.1);
        test::TapControl("FreeChestButton");
        Run(6.5); // the advert, then the wait dialog's own end
        EXPECT_EQ(ProfileManager::GetChestsNumber(), 0);
        EXPECT_FALSE(OpenChestUI::IsShowing());
        ASSERT_TRUE(Shown(Header().getFreeChest));
        EXPECT_FALSE(Header().getFreeChest->Interactable);

        // A run and back to the garage.
        Menu().onClick_play();
        Run(1.0);
        GameManager::ResetGameScene();
        Run(1.0);
        ASSERT_EQ(GameManager::GameState(), GameState::Menu);
        ASSERT_TRUE(Shown(Header().getFreeChest));
        EXPECT_TRUE(Header().getFreeChest->Interactable);

        Settings::SetString(AdvOutcomeKey, "finished");
        test::TapControl("FreeChestButton");
        Run(1.5);
        EXPECT_EQ(ProfileManager::GetChestsNumber(), 1);
        EXPECT_TRUE(OpenChestUI::IsShowing());
        OpenChestUI::Instance->Get()->panel->hide();
        ProfileManager::AddChests(-1);
        Run(0.5);
    }
    EXPECT_EQ(EventTypes("get_chest"), (std::vector<std::string>{"free", "free"}));
}

// The coins open the bank, whose shop control leads on to the shop.
TEST_F(ProfileInfoTest, TheCoinsOpenTheBankAndTheBankTheShop) {
    test::TapControl("CoinsButton");
    Run(0.3);
    ASSERT_TRUE(BankUI::Instance->Get()->IsShowing());
    test::TapControl("BankShopButton");
    Run(0.3);
    EXPECT_FALSE(BankUI::Instance->Get()->IsShowing());
    EXPECT_TRUE(ShopUI::IsShowing());
}

} // namespace
} // namespace wr
