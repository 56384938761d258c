#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "game/TapControl.h"
#include "game/flow/MenuUI.h"
#include "game/missions/QuestsManager.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/ContentData.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/ChestModelController.h"
#include "game/ui/ChestRewardUI.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/ProfileInfo.h"
#include "game/ui/ShopFixture.h"

namespace wr {
namespace {

// The chest popup over a chest table of its own: each test starts the game over a copy of the shipped
// resources whose chest table it writes (the loaded configuration is read-only).
class OpenChestUITest : public test::ShopFixture {
protected:
    void SetUp() override {}

    // Starts the game with this chest table.
    void StartWithChestTable(const std::vector<ChestItem>& table) {
        ASSERT_FALSE(resources) << "the game starts once";
        nlohmann::ordered_json content = *Resources::LoadJson(ContentData::Path);
        content["ChestItems"] = table;
        resources = std::make_unique<test::ResourceCopy>();
        resources->Write(std::string(ContentData::Path) + ".json", content.dump());
        resources->Use();
        ShopFixture::SetUp();
    }
    // Starts the game with a chest table of one entry: exactly `amount` of the reward.
    void OnlyReward(RewardType type, int amount, std::string name = {}, int id = 0) {
        ChestItem item;
        item.Type = type;
        item.IdValue = id;
        item.NameValue = std::move(name);
        item.Weight = 1;
        item.ValueMin = amount;
        item.ValueMax = amount;
        StartWithChestTable({item});
    }

    static OpenChestUI& Popup() { return *OpenChestUI::Instance->Get(); }
    static void HoldChests(int count) {
        ProfileManager::AddChests(count - ProfileManager::GetChestsNumber());
    }
    static int Reported(QuestType type) {
        int total = 0;
        for (const auto& r : QuestsManager::Reports())
            if (r.Type == type)
                total += r.Count;
        return total;
    }
    static int Coins() { return ProfileManager::GetMoney(MoneyType::Soft); }
    // Opens the popup and the chest, and waits for the take controls.
    void OpenOne() {
        OpenChestUI::Show();
        Run(0.3);
        ASSERT_TRUE(OpenChestUI::IsShowing());
        Popup().onClick_open();
        Run(0.8);
    }

private:
    std::unique_ptr<test::ResourceCopy> resources;
};

// Opening draws one reward and spends one chest, however often it is pressed; the slot shows the
// reward, and the chest model, loaded in the background, plays "Open".
TEST_F(OpenChestUITest, OpeningDrawsOneRewardAndSpendsOneChest) {
    OnlyReward(RewardType::keys, 3);
    HoldChests(1);
    const int keys = ProfileManager::GetKeysNumber();
    OpenChestUI::Show();
    EXPECT_EQ(ChestModelController::Instance->Get(), nullptr) << "the model loads in the background";
    Run(0.3);
    ChestModelController* model = ChestModelController::Instance->Get();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->Object().ActiveInHierarchy());
    Popup().onClick_open();
    Popup().onClick_open();
    EXPECT_EQ(ProfileManager::GetChestsNumber(), 0);
    EXPECT_EQ(Reported(QuestType::OpenChests), 1);
    ASSERT_EQ(Popup().TakenRewards().size(), 1u);
    EXPECT_EQ(model->chestAnimator->TriggerCount("Open"), 1);
    Run(0.8);
    const glm::quat lid = GameObject::Find("Lid")->GetTransform().LocalRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(lid)), 80.0f, 1.0f) << "the lid swung open";
    const ChestRewardUI& slot = *Popup().rewardsUI[0].Get();
    EXPECT_EQ(slot.icon->Sprite, "key");
    EXPECT_FALSE(slot.icon2->Object().ActiveInHierarchy());
    EXPECT_EQ(slot.count->Content(), "x3");
    EXPECT_EQ(ProfileManager::GetKeysNumber(), keys) << "nothing granted before taking";

    test::TapControl("TakeButton");
    Run(0.3);
    EXPECT_EQ(ProfileManager::GetKeysNumber(), keys + 3);
    EXPECT_EQ(Reported(QuestType::FindKeysInChest), 3);
    EXPECT_EQ(EventTypes("open_chest"), std::vector<std::string>{"x1"});
    EXPECT_FALSE(OpenChestUI::IsShowing());
    EXPECT_FALSE(model->Object().ActiveInHierarchy()) << "the model hides with the popup";
}

// Taking twice after an advert grants the reward twice and reports double; with no advert ready the
// reward is taken once and the missing advert reported.
TEST_F(OpenChestUITest, TakingTwiceNeedsAWatchedAdvert) {
    struct Case {
        const char* what;
        bool advertReady;
        int coins;
        const char* event;
    };
    OnlyReward(RewardType::coins, 30);
    for (const Case& c : {Case{"advert watched", true, 60, "x2"}, Case{"no advert", false, 30, "x1"}}) {
        SCOPED_TRACE(c.what);
        HoldChests(1);
        if (!c.advertReady) {
            Settings::SetInt(AdvReadyDelayKey, 60000);
            AdvController::ShowRewardedAd(nullptr, "test"); // takes the loaded advert
            Run(1.5);
        }
        const int before = Coins();
        const int reportedBefore = Reported(QuestType::FindCoinsInChest);
        OpenOne();
        Popup().onClick_take2x();
        Run(1.5);
        EXPECT_EQ(Coins(), before + c.coins);
        EXPECT_EQ(Reported(QuestType::FindCoinsInChest) - reportedBefore, c.coins);
        EXPECT_EQ(EventTypes("open_chest").back(), c.event);
        EXPECT_FALSE(OpenChestUI::IsShowing());
    }
    EXPECT_EQ(EventTypes("no_adv", "Window"), std::vector<std::string>{"chest_x2"});
    const std::vector<std::string> adverts = EventTypes("adv_complete");
    EXPECT_EQ(std::count(adverts.begin(), adverts.end(), "chest_x2"), 1);
}

// While chests remain the popup comes back for the next one in the garage, not once a restart is
// asked for; a popup closed before taking loses the chest's reward.
TEST_F(OpenChestUITest, ThePopupComesBackWhileChestsRemain) {
    OnlyReward(RewardType::coins, 30);
    HoldChests(3);
    const int coins = Coins();
    OpenOne();
    Popup().panel->hide(); // closed without taking
    Run(0.3);
    EXPECT_EQ(Coins(), coins) << "the reward of a chest not taken is lost";
    EXPECT_TRUE(OpenChestUI::IsShowing()) << "back at once for the next chest";
    EXPECT_FALSE(Popup().Opened());
    EXPECT_TRUE(Popup().TakenRewards().empty());
    Run(0.3);
    EXPECT_NE(Active("OpenChestButton"), nullptr) << "unopened again: the open control shows";
    EXPECT_EQ(Active("TakeButton"), nullptr);
    EXPECT_EQ(ChestModelController::Instance->Get()->chestAnimator->CurrentState(), "Default");

    Popup().onClick_open();
    Run(0.8);
    EXPECT_EQ(ChestModelController::Instance->Get()->chestAnimator->CurrentState(), "Open");
    MenuUI::Restart = true;
    Popup().onClick_take();
    Run(0.3);
    EXPECT_FALSE(OpenChestUI::IsShowing()) << "a restart is pending";
    EXPECT_EQ(ProfileManager::GetChestsNumber(), 1);
}

// Returning to the garage with a chest opens the popup by itself; the restart waits until the chest is
// opened and the popup closed, then starts the run.
TEST_F(OpenChestUITest, TheRestartWaitsForTheChestsToBeOpened) {
    OnlyReward(RewardType::coins, 30);
    HoldChests(1);
    MenuUI::Restart = true;
    GameManager::ResetGameScene();
    Run(1.0);
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    ASSERT_TRUE(OpenChestUI::IsShowing());
    test::TapControl("OpenChestButton");
    Run(0.8);
    test::TapControl("TakeButton");
    Run(0.5);
    EXPECT_EQ(GameManager::GameState(), GameState::Playing);
    EXPECT_FALSE(MenuUI::Restart);
}

// Details of a car show the details icon with the car's icon beside it.
TEST_F(OpenChestUITest, ADetailsRewardShowsTheCarBesideTheDetails) {
    OnlyReward(RewardType::details, 4, {}, 3);
    HoldChests(1);
    OpenOne();
    const ChestRewardUI& slot = *Popup().rewardsUI[0].Get();
    EXPECT_EQ(slot.icon->Sprite, "detail");
    EXPECT_TRUE(slot.icon2->Object().ActiveInHierarchy());
    EXPECT_EQ(slot.icon2->Sprite, "car_3");
    Popup().onClick_take();
    EXPECT_EQ(ProfileManager::GetDetails(3), 4);
    EXPECT_EQ(Reported(QuestType::FindDetailsInChest), 4);
}

// An empty chest table draws nothing: the slot is hidden and taking grants nothing.
TEST_F(OpenChestUITest, AnEmptyChestTableDrawsNothing) {
    StartWithChestTable({});
    HoldChests(1);
    const int coins = Coins();
    OpenOne();
    const ChestRewardUI& slot = *Popup().rewardsUI[0].Get();
    EXPECT_FALSE(slot.icon->Object().ActiveInHierarchy());
    EXPECT_FALSE(slot.count->Object().ActiveInHierarchy());
    Popup().onClick_take();
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(ProfileManager::GetChestsNumber(), 0);
}

// A program start with chests in the stored profile: the first entry to the menu opens the popup, as
// every later one does.
class ChestsAtStartTest : public test::ShopFixture {
protected:
    void SetUp() override {
        ProfileData stored = ProfileData::CreateDefault(1);
        stored.ChestsNumber = 2;
        Settings::SetString(ProfileManager::SettingsKey, stored.ToJson());
        ShopFixture::SetUp();
    }
};

TEST_F(ChestsAtStartTest, ThePopupOpensAtProgramStart) {
    Run(0.5);
    EXPECT_EQ(GameManager::GameState(), GameState::Menu);
    ASSERT_TRUE(OpenChestUI::IsShowing());
    EXPECT_NE(Active("OpenChestButton"), nullptr);
    ASSERT_NE(ChestModelController::Instance->Get(), nullptr);
    EXPECT_TRUE(ChestModelController::Instance->Get()->Object().ActiveInHierarchy());
}

} // namespace
} // namespace wr
