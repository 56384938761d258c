#include <gtest/gtest.h>

#include <string>

#include "engine/Physics.h"
#include "game/car/RunFixture.h"
#include "game/online/AnalyticsController.h"
#include "game/profile/CarsData.h"
#include "game/profile/EditedProfile.h"
#include "game/profile/MoneyType.h"
#include "support/FakeGameBackend.h"

namespace wr {
namespace {

// Shipped pickup template ids.
constexpr int Coin = 1, Magnet = 2, Nitro = 3, ScoreX2 = 4, CoinsX2 = 5, Shield = 6, Chest = 7;

// The player's car standing still at the bottom of the tube (its collector at (0, -4.7, 0)), with the
// shipped pickup pools and a HUD. Pickups are placed by their pivots, relative to the collector.
class CarBonusControllerTest : public test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        BuildPools();
        BuildHud();
        car->modelOnly = true; // the car stays where it is; its speed is set by hand
    }
    // The default offset of 1 unit lies within the 2 units at which a pickup is collected on the
    // spot, so Collect works without moving the car or stepping the world.
    GameObject& Near(int id, glm::vec3 offset = {0.0f, 0.0f, 1.0f}) {
        return PlaceBonus(id, CollectorAt() + offset);
    }
    void HandOver(GameObject& bonus) { collector->Trigger(Take(bonus)); }
    void Collect(int id) { HandOver(Near(id)); }
    int CoinValue() {
        const int before = collector->CoinsCollected();
        Collect(Coin);
        return collector->CoinsCollected() - before;
    }
};

TEST_F(CarBonusControllerTest, ACoinIsWorthTheBaseFactorTimesTheBonusFactor) {
    struct Case {
        const char* what;
        bool perk;
        bool coinsX2;
        int boosterUses;
        int value;
    };
    const Case cases[] = {
        {"plain", false, false, 0, 1},
        {"with the double-coins perk", true, false, 0, 2},
        {"perk and coins x2", true, true, 0, 4},
        {"perk, coins x2 and one coin booster", true, true, 1, 14},
        {"three coin boosters", false, false, 3, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.perk)
            ProfileManager::ActivateDoubleCoinsBonus();
        else if (ProfileManager::GetDoubleCoinsBonus())
            test::LoadEditedProfile([](ProfileData& p) { p.doubleCoinsBonus = false; });
        StartRun();
        if (c.coinsX2)
            Collect(CoinsX2);
        for (int use = 1; use <= c.boosterUses; ++use)
            collector->ActivateSingleUseFactor(use);
        EXPECT_EQ(CoinValue(), c.value);
        EXPECT_EQ(ReportedCounts(QuestType::CollectCoins).back(), c.value)
            << "the mission hears the coin's value";
        EXPECT_EQ(ScoreController::Coins(), collector->CoinsCollected());
    }
}

TEST_F(CarBonusControllerTest, EveryPickupAppliesItsEffectAndReportsItsName) {
    FakeGameBackend::InstallSignedIn(); // events go out only while signed in
    StartRun();
    const int chests = ProfileManager::GetChestsNumber();
    Collect(Magnet);
    Collect(Nitro);
    Collect(ScoreX2);
    Collect(Shield);
    Collect(CoinsX2);
    // The chest comes last because the event check below reads the newest sent event.
    Collect(Chest);
    EXPECT_TRUE(collector->IsMagnet());
    EXPECT_TRUE(car->IsNitro());
    EXPECT_TRUE(counter->IsScoreBonus());
    EXPECT_TRUE(car->IsShield());
    EXPECT_TRUE(collector->IsCoinsBonus());
    EXPECT_EQ(ProfileManager::GetChestsNumber(), chests + 1);
    for (const char* name : {"magnet", "nitro", "score2x", "shield", "coins2x", "chest"})
        EXPECT_EQ(Reports(QuestType::CollectBonuses, name), 1) << name;
    ASSERT_FALSE(AnalyticsController::SentEvents().empty());
    const auto& event = AnalyticsController::SentEvents().back();
    EXPECT_EQ(event.Name, "get_chest");
    EXPECT_EQ(event.Data, nlohmann::ordered_json({{"Type", "game"}}));
    // Only the five timed power-ups are looked up here: the HUD row has no icon for a chest, and
    // View throws for a type without one.
    for (BonusType type :
         {BonusType::Magnet, BonusType::Nitro, BonusType::ScoreX2, BonusType::Shield, BonusType::CoinsX2}) {
        EXPECT_TRUE(View(type).IsActive()) << ToString(type);
        EXPECT_EQ(collector->Collected(type), 1);
    }
}

TEST_F(CarBonusControllerTest, MagnetAndCoinsX2AlwaysRestartTheirFullTime) {
    StartRun();
    struct Case {
        int id;
        const char* upgrade;
        bool (CarBonusController::*running)() const;
    };
    for (const Case& c : {Case{Magnet, "magnet", &CarBonusController::IsMagnet},
                          Case{CoinsX2, "coins_multiplayer", &CarBonusController::IsCoinsBonus}}) {
        SCOPED_TRACE(c.upgrade);
        const float full = ProfileManager::GetBonusInfo(c.upgrade);
        ASSERT_GT(full, 3.0f);
        Collect(c.id);
        Steps(static_cast<int>((full - 3.0f) / 0.02f));
        Collect(c.id); // 3 s were left: the full time again
        // Half a second before the renewed time is up the effect must still run, and 50 steps (1
        // s) later it must be over. Had the new time been added to the 3 s left, 2.5 s would still
        // remain at that point.
        Steps(static_cast<int>((full - 0.5f) / 0.02f));
        EXPECT_TRUE((collector->*c.running)());
        Steps(50);
        EXPECT_FALSE((collector->*c.running)());
    }
    EXPECT_EQ(CoinValue(), 1) << "coins x2 over: back to the base value";
}

TEST_F(CarBonusControllerTest, TheMagnetWidensTheSensorAheadOfTheCarAndShowsTheBubble) {
    StartRun();
    auto* sensor = collector->GetComponent<SphereCollider>();
    ASSERT_NE(sensor, nullptr);
    EXPECT_FLOAT_EQ(sensor->Radius, 0.8f);
    Collect(Magnet);
    EXPECT_EQ(sensor->Center, glm::vec3(0, 0, 5));
    EXPECT_FLOAT_EQ(sensor->Radius, 10.0f);
    EXPECT_TRUE(car->magnetAnimator->GetBool("Active"));
    Steps(static_cast<int>(ProfileManager::GetBonusInfo("magnet") / 0.02f) + 2);
    EXPECT_EQ(sensor->Center, glm::vec3(0));
    EXPECT_FLOAT_EQ(sensor->Radius, 0.8f);
    EXPECT_FALSE(car->magnetAnimator->GetBool("Active"));
}

TEST_F(CarBonusControllerTest, AHandedOverPickupIsTakenPulledOrWatchedByItsDistance) {
    StartRun();
    struct Case {
        const char* what;
        int id;
        float distance;
        bool collectedAtOnce, pulled;
    };
    // No magnet is on here: a coin beyond 2 units is pulled anyway, while a shield at the same
    // distance waits for the car to come near. The limit of 2 itself counts as near.
    const Case cases[] = {
        {"exactly 2 units away: collected at once", Shield, 2.0f, true, false},
        {"a coin 2.5 away: pulled in", Coin, 2.5f, false, true},
        {"a shield 2.5 away: watched", Shield, 2.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& bonus = Near(c.id, {0.0f, 0.0f, c.distance});
        HandOver(bonus);
        EXPECT_EQ(!bonus.ActiveSelf(), c.collectedAtOnce);
        EXPECT_EQ(Take(bonus)->Magnetized(), c.pulled);
        PoolsManager::DeactivateBonus(bonus.GetComponent<BonusController>()->id, bonus);
    }
}

TEST_F(CarBonusControllerTest, PulledPickupsFlyAtOneAndAHalfTimesTheCarsSpeed) {
    StartRun();
    struct Case {
        float carSpeed;
        float perStep;
    };
    // The pull follows the car's speed: 40 * 1.5 = 60 units/s, or 1.2 units in a step of 0.02 s. A
    // standing car draws nothing closer.
    for (const Case& c : {Case{40, 60 * 0.02f}, Case{0, 0}}) {
        SCOPED_TRACE(c.carSpeed);
        A::speed(*car) = c.carSpeed;
        GameObject& coin = Near(Coin, {0.0f, 0.0f, 20.0f});
        HandOver(coin);
        const float before = glm::distance(PivotOf(coin), CollectorAt());
        Steps(1);
        EXPECT_NEAR(before - glm::distance(PivotOf(coin), CollectorAt()), c.perStep, 1e-4f);
        PoolsManager::DeactivateBonus(Coin, coin);
    }
    // At 40 units/s the pull closes 1.2 units a step: a coin 20 away arrives within 16 steps.
    A::speed(*car) = 40;
    GameObject& coin = Near(Coin, {0.0f, 0.0f, 20.0f});
    HandOver(coin);
    // Counted after the loop, because returning a pulled coin to the pool credits it: the two
    // coins above are already in the total.
    const int coins = collector->CoinsCollected();
    Steps(16);
    EXPECT_FALSE(coin.ActiveSelf());
    EXPECT_EQ(collector->CoinsCollected(), coins + 1) << "credited once, through the pool's notice";
}

TEST_F(CarBonusControllerTest, APulledPickupIsCreditedWhenItsSegmentIsRecycledFirst) {
    StartRun();
    GameObject& coin = Near(Coin, {0.0f, 0.0f, 10.0f});
    HandOver(coin);
    EXPECT_EQ(collector->CoinsCollected(), 0);
    // The segment's Clear returns every copy it placed.
    PoolsManager::DeactivateBonus(Coin, coin);
    // The credit comes with the deactivation itself, without a step. The steps after it check that
    // the collector has let go of the coin and does not credit it twice.
    EXPECT_EQ(collector->CoinsCollected(), 1);
    Steps(5);
    EXPECT_EQ(collector->CoinsCollected(), 1);
}

TEST_F(CarBonusControllerTest, AWatchedPickupIsDroppedOnceItIsMoreThan25Away) {
    StartRun();
    GameObject& shield = Near(Shield, {0.0f, 0.0f, 3.0f});
    HandOver(shield);
    // The shield stands 3 ahead, so moving back 23 makes 26. Moving 25 forward afterwards leaves
    // it 3 - 2 = 1 away, where a pickup still being watched would be collected.
    car->GetTransform().SetPosition(Position() + glm::vec3(0, 0, -23));
    Steps(1);
    EXPECT_TRUE(shield.ActiveSelf()) << "26 away: dropped, not collected";
    car->GetTransform().SetPosition(Position() + glm::vec3(0, 0, 25));
    Steps(1);
    EXPECT_TRUE(shield.ActiveSelf()) << "dropped pickups are not watched any more, even 1 away";
    EXPECT_FALSE(car->IsShield());

    // A watched pickup that the car comes within 2 units of is collected.
    GameObject& nitro = Near(Nitro, {0.0f, 0.0f, 3.0f});
    HandOver(nitro);
    car->GetTransform().SetPosition(Position() + glm::vec3(0, 0, 1.5f));
    Steps(1);
    EXPECT_FALSE(nitro.ActiveSelf());
    EXPECT_TRUE(car->IsNitro());
}

// One frame starts the components, but no run begins. The 100 steps are 2 s, twice the magnet's
// time, and at speed 40 a pulled coin 5 away would arrive within a few steps, so a collector that
// was working would fail both checks.
TEST_F(CarBonusControllerTest, BeforeTheFirstRunAStepDoesNothing) {
    world.Frame(0);
    collector->ActivateMagnet(1);
    GameObject& coin = Near(Coin, {0.0f, 0.0f, 5.0f});
    HandOver(coin);
    A::speed(*car) = 40;
    Steps(100);
    EXPECT_TRUE(collector->IsMagnet()) << "the magnet's clock stands still";
    EXPECT_TRUE(coin.ActiveSelf()) << "nothing is pulled";
}

// The finish screen pays the coins collected until it opens. The dead car rolls on after it and may
// reach more pickups, and pulled ones are still in flight: none of them is taken or counted by the
// missions any more, so the coins the missions count are the coins paid.
TEST_F(CarBonusControllerTest, OnceTheRunHasEndedNothingMoreIsCollectedOrCounted) {
    BuildFinish();
    StartRun();
    const int money = ProfileManager::GetMoney(MoneyType::Soft);
    Collect(Coin);
    A::speed(*car) = 40;
    GameObject& arriving = Near(Coin, {0.0f, 0.0f, 10.0f});
    HandOver(arriving);
    GameObject& farAway = Near(Coin, {0.0f, 0.0f, 60.0f});
    HandOver(farAway);
    FinishUI::Show();
    ASSERT_EQ(GameManager::GameState(), GameState::Finish);
    ASSERT_EQ(ProfileManager::GetMoney(MoneyType::Soft) - money, 1);

    GameObject& rolledOver = Near(Coin);
    HandOver(rolledOver);
    HandOver(Near(Shield));
    Steps(20); // long enough for the nearer pulled coin to arrive
    // The next Menu rebuilds the ring: its copies go back to their pools.
    PoolsManager::DeactivateBonus(Coin, farAway);
    EXPECT_EQ(collector->CoinsCollected(), 1);
    EXPECT_TRUE(rolledOver.ActiveSelf());
    EXPECT_FALSE(car->IsShield());
    int counted = 0;
    for (int count : ReportedCounts(QuestType::CollectCoins))
        counted += count;
    EXPECT_EQ(counted, ProfileManager::GetMoney(MoneyType::Soft) - money);
    EXPECT_EQ(Reports(QuestType::CollectBonuses), 0);
}

// The shipped catalogue with the power-ups of every car lasting 0 s (as when no durations are known for
// the car); level 0 of every upgrade adds nothing. The content registered by the fixture has loaded the
// catalogue already, so the test edits it in place: the shared asset holds its own copy of the record,
// which only this test changes.
class ZeroDurationTest : public CarBonusControllerTest {
protected:
    void SetUp() override {
        for (CarData& data : const_cast<CarsData&>(*CarsData::Instance).Cars)
            data.upgrades = CarUpgrade{};
        CarBonusControllerTest::SetUp();
    }
};

TEST_F(ZeroDurationTest, APowerUpOfNoDurationEndsAtTheNextTick) {
    StartRun();
    for (const char* upgrade : {"magnet", "coins_multiplayer", "score_multiplayer"})
        ASSERT_EQ(ProfileManager::GetBonusInfo(upgrade), 0.0f) << upgrade;
    auto* sensor = collector->GetComponent<SphereCollider>();
    ASSERT_NE(sensor, nullptr);

    Collect(Magnet);
    Collect(CoinsX2);
    Collect(ScoreX2);
    // Timers run out in a step and not on activation, so even a duration of 0 doubles a coin taken
    // before that step.
    EXPECT_EQ(CoinValue(), 2) << "coins x2 holds until the next step";
    Steps(1);
    world.Frame(0.02); // the score counter counts its timer in frames
    EXPECT_FALSE(collector->IsMagnet());
    EXPECT_FLOAT_EQ(sensor->Radius, 0.8f) << "the magnet's sensor is back to its size";
    EXPECT_EQ(sensor->Center, glm::vec3(0));
    EXPECT_FALSE(car->magnetAnimator->GetBool("Active"));
    EXPECT_EQ(CoinValue(), 1);
    EXPECT_FALSE(collector->IsCoinsBonus());
    EXPECT_EQ(counter->ScoreFactor(), 1);
    EXPECT_FALSE(counter->IsScoreBonus());

    // A magnet switched on for a negative time goes off at the next step too.
    collector->ActivateMagnet(-1);
    EXPECT_FLOAT_EQ(sensor->Radius, 10.0f);
    Steps(1);
    EXPECT_FLOAT_EQ(sensor->Radius, 0.8f);
}

} // namespace
} // namespace wr
