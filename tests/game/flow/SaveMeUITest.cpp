#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/flow/RunScreensFixture.h"
#include "game/presentation/QualityManager.h"
#include "game/profile/MoneyType.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/ShopUI.h"
#include "game/ui/WaitForAdv.h"

namespace wr {
namespace {

class SaveMeUITest : public test::RunScreensFixture {
protected:
    bool FreeOffered() { return Offer().saveAdvContainer->ActiveSelf(); }
};

// The "keys" upgrade at its third level allows three paid continues: they cost 1, 2 and 4 keys, the
// offer shows the price and the keys held, and the fourth crash ends the run at once.
TEST_F(SaveMeUITest, ThreePaidContinuesCostOneTwoFourAndTheFourthCrashEndsTheRun) {
    ProfileManager::UpgradeDetail("keys");
    ProfileManager::UpgradeDetail("keys");
    ASSERT_FLOAT_EQ(ProfileManager::GetBonusInfo("keys"), 3.0f);
    ProfileManager::AddKeys(10 - ProfileManager::GetKeysNumber());
    StartRun();
    struct Step {
        const char* price;
        const char* keysShown;
    };
    for (const Step& step : {Step{"1", "10"}, Step{"2", "9"}, Step{"4", "7"}}) {
        SCOPED_TRACE(step.price);
        Crash();
        ASSERT_TRUE(SaveMeUI::IsShowing());
        EXPECT_TRUE(QualityManager::IsDeathEffectOn());
        EXPECT_EQ(TextOf(Offer().price), step.price);
        EXPECT_EQ(TextOf(Offer().keysNumberField), step.keysShown);
        Run(1.0);
        Offer().onClick_Save();
        EXPECT_FALSE(SaveMeUI::IsShowing());
        EXPECT_FALSE(Car()->Dead);
        EXPECT_FALSE(QualityManager::IsDeathEffectOn());
        Run(2.1); // past the revival's shield
        EXPECT_EQ(GameManager::GameState(), GameState::Playing);
    }
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 3);
    EXPECT_EQ(SaveMeEvents(), (std::vector<std::string>{"Keys:1", "Keys:2", "Keys:3"}));

    Crash();
    EXPECT_FALSE(SaveMeUI::IsShowing());
    EXPECT_EQ(GameManager::GameState(), GameState::Finish);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Adv is not ready"));

    // The next run starts with the count at 0 again.
    Finish().onClick_Play();
    RunUntil([] { return GameManager::GameState() == GameState::Playing; }, 5);
    EXPECT_EQ(Offer().UsesCount(), 0);
    EXPECT_EQ(Offer().KeyPrice(), 1);
}

struct OwedAdvert {
    const char* outcome;
    double finishAfter; // seconds after the offer ran out
};
void PrintTo(const OwedAdvert& c, std::ostream* os) {
    *os << c.outcome;
}

class SaveMeFreeTest : public SaveMeUITest, public ::testing::WithParamInterface<OwedAdvert> {};

// The free continue is offered at the first crash of a run only; its advert is shown when the run ends,
// and the finish screen opens when it was watched or when the advert wait gives up.
TEST_P(SaveMeFreeTest, TheFreeContinueIsOfferedOnceAndItsAdvertIsOwedAtTheEnd) {
    Settings::SetString(AdvOutcomeKey, GetParam().outcome);
    StartRun();
    Run(0.1);
    ASSERT_TRUE(AdvController::IsReady());
    Crash();
    EXPECT_TRUE(FreeOffered());
    Offer().onClick_SaveAdv();
    EXPECT_FALSE(Car()->Dead);
    EXPECT_TRUE(Offer().AdvFlag());
    EXPECT_EQ(AdvController::ShownCount(), 0) << "no advert now";
    EXPECT_EQ(SaveMeEvents(), std::vector<std::string>{"Free"});
    Run(2.1);

    ASSERT_TRUE(AdvController::IsReady());
    Crash();
    ASSERT_TRUE(SaveMeUI::IsShowing()) << "the paid continue is still there";
    EXPECT_FALSE(FreeOffered());
    Run(SaveMeUI::SkipSeconds + 0.01);
    EXPECT_FALSE(SaveMeUI::IsShowing());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Adv is ready"));
    EXPECT_EQ(AdvController::source.Get(), "save_me_free");
    EXPECT_TRUE(WaitForAdv::IsShowing());
    EXPECT_EQ(GameManager::GameState(), GameState::Playing) << "the advert comes first";
    const double waited = RunUntil([] { return GameManager::GameState() == GameState::Finish; }, 8);
    EXPECT_NEAR(waited, GetParam().finishAfter, 0.05);
    EXPECT_EQ(AdvController::ShownCount(), std::string(GetParam().outcome) == "failed" ? 0 : 1);
    EXPECT_FALSE(WaitForAdv::IsShowing());
    const int money = ProfileManager::GetMoney(MoneyType::Soft);
    Run(6.0);
    EXPECT_EQ(GameManager::GameState(), GameState::Finish);
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), money) << "the run is paid once";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SaveMeFreeTest,
                         ::testing::Values(OwedAdvert{"finished", 1.0}, OwedAdvert{"failed", 5.0}),
                         [](const auto& info) { return std::string(info.param.outcome); });

// After a paid continue the free one is not offered again, even with an advert ready.
TEST_F(SaveMeUITest, APaidContinueTakesTheFreeOneAway) {
    ProfileManager::UpgradeDetail("keys");
    ProfileManager::AddKeys(5);
    StartRun();
    Run(0.1);
    Crash();
    EXPECT_TRUE(FreeOffered());
    Offer().onClick_Save();
    Run(2.1);
    ASSERT_TRUE(AdvController::IsReady());
    Crash();
    ASSERT_TRUE(SaveMeUI::IsShowing());
    EXPECT_FALSE(FreeOffered());
}

struct ShopVisit {
    const char* what;
    int keysBoughtInShop;
};
void PrintTo(const ShopVisit& c, std::ostream* os) {
    *os << c.what;
}

class SaveMeShopTest : public SaveMeUITest, public ::testing::WithParamInterface<ShopVisit> {};

// The offer runs out after 2.5 s of game time. Without the keys, paying sends the player to the shop
// with the clock frozen; when the shop closes the payment is tried again.
TEST_P(SaveMeShopTest, TheSkipRunsInGameTimeAndStandsStillWhileTheShopIsOpen) {
    const bool revived = GetParam().keysBoughtInShop > 0;
    StartRun();
    ProfileManager::AddKeys(-ProfileManager::GetKeysNumber());
    Crash();
    Run(1.0);
    ASSERT_TRUE(SaveMeUI::IsShowing());

    Offer().onClick_Save();
    EXPECT_TRUE(ShopUI::IsShowing());
    EXPECT_EQ(ShopUI::OpenTab.Get(), ShopUI::ShopTab::Store);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Run(10.0);
    EXPECT_TRUE(SaveMeUI::IsShowing()) << "the 2.5 s do not run in the shop";
    ProfileManager::AddKeys(GetParam().keysBoughtInShop);
    EXPECT_TRUE(ShopUI::IsShowing());
    EXPECT_TRUE(EventSystem::KeyDown("Escape")) << "the shop's close control";
    EventSystem::KeyUp("Escape");
    RunUntil([] { return !ShopUI::IsShowing(); }, 1.0);
    EXPECT_FALSE(ShopUI::IsShowing());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Car()->Dead, !revived);
    EXPECT_EQ(Offer().UsesCount(), revived ? 1 : 0);
    EXPECT_TRUE(SaveMeEvents().empty()) << "the retry after the shop sends no event";
    if (revived) {
        EXPECT_FALSE(SaveMeUI::IsShowing());
        return;
    }
    Run(1.45);
    EXPECT_TRUE(SaveMeUI::IsShowing()) << "the offer goes on with the running clock";
    Run(0.1);
    EXPECT_FALSE(SaveMeUI::IsShowing());
    EXPECT_EQ(GameManager::GameState(), GameState::Finish);
}

INSTANTIATE_TEST_SUITE_P(Shop, SaveMeShopTest,
                         ::testing::Values(ShopVisit{"NoKeysBought", 0}, ShopVisit{"AKeyBought", 1}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace wr
