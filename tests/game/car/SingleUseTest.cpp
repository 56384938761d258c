/*
 * Exercises the single-use items through the in-run panel: a test stocks the profile, starts a
 * run, then presses a booster's button or sends a frame of touches. Results are read back from
 * several places that have to agree: the count label, whether the button is still active, the
 * car's nitro and shield timers, the score and coin factors, and the count left in the profile. A
 * button can go for different reasons (a limit per run, an empty stock, the end of its time on
 * offer), so the stocked amounts are chosen to tell these apart.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Random.h"
#include "game/car/CarTestAccess.h"
#include "game/car/HudFixture.h"
#include "game/car/ScoreCounter.h"
#include "game/car/SingleUseManager.h"
#include "game/profile/EditedProfile.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"

namespace wr {
namespace {

using A = TubeCarControllerAccess;

// The game scene with the in-run panel's booster buttons and shield hint; the items are put in the
// profile before the run starts.
class SingleUseTest : public test::HudFixture {
protected:
    // The panel's buttons are named after the profile's item keys, so one string finds the button
    // and its stock.
    static GameObject& Booster(const std::string& item) { return InPanel("Boosters/Booster_" + item); }
    static std::string CountOf(const std::string& item) {
        return Booster(item).GetTransform().Find("Count")->Object().GetComponent<Text>()->Content();
    }
    // Presses the component without looking at whether the button is shown, which lets a test
    // press a booster that is already hidden.
    static void Use(const std::string& item) { Booster(item).GetComponent<Button>()->Press(); }
    static std::string CoinsBadge() { return InPanel<Text>("CoinsFactorGroup/CoinsFactor").Content(); }
    static int BaseScoreFactor() { return Car()->ScoreCounter()->BaseScoreFactor; }
    // One entry per finger: {2, 2} is two fingers that each begin their second tap in the same
    // frame. The touches are cleared after the frame, so a later frame does not see them begin
    // again.
    void Tap(std::vector<int> tapCounts) {
        std::vector<Touch> touches;
        for (size_t i = 0; i < tapCounts.size(); ++i)
            touches.push_back({static_cast<int>(i), TouchPhase::Began, tapCounts[i], {100.0f, 100.0f}});
        Input::SetTouches(touches);
        world.Frame(0.01);
        Input::ClearTouches();
    }
};

TEST_F(SingleUseTest, TheScoreBoosterServesThreeUsesARunShowingWhatIsLeft) {
    ProfileManager::AddSingleUse("score_multiplayer", 5);
    StartRunWithPanel();
    // Read after the run has started, so the check below measures only what the boosters add.
    const int base = BaseScoreFactor();
    EXPECT_TRUE(Booster("score_multiplayer").ActiveSelf());
    EXPECT_EQ(CountOf("score_multiplayer"), "x5");
    const std::array<const char*, 2> left = {"x4", "x3"};
    for (const char* count : left) {
        Use("score_multiplayer");
        EXPECT_EQ(CountOf("score_multiplayer"), count);
        EXPECT_TRUE(Booster("score_multiplayer").ActiveSelf());
    }
    // Two items are still held after this press (5 - 3), so the button goes because of the limit
    // per run and not because the stock is empty.
    Use("score_multiplayer");
    EXPECT_FALSE(Booster("score_multiplayer").ActiveSelf()) << "gone after the third use";
    // The 10 is the sum of all three uses, not the gain of one.
    EXPECT_EQ(BaseScoreFactor(), base + 10);
    EXPECT_EQ(ProfileManager::GetSingleUse("score_multiplayer"), 2);
}

TEST_F(SingleUseTest, TheCoinBoosterRaisesTheCoinValueAndGoesWithTheLastItem) {
    ProfileManager::AddSingleUse("coins_multiplayer", 2);
    StartRunWithPanel();
    Use("coins_multiplayer");
    EXPECT_EQ(CoinsBadge(), "x6");
    Use("coins_multiplayer");
    EXPECT_EQ(CoinsBadge(), "x8");
    EXPECT_FALSE(Booster("coins_multiplayer").ActiveSelf()) << "none held: the refresh takes it away";
    // With nothing held, a further press must leave the badge at x8.
    Use("coins_multiplayer");
    EXPECT_EQ(CoinsBadge(), "x8");
}

TEST_F(SingleUseTest, AButtonIsOfferedForSevenSecondsAndOnlyWhileTheItemIsHeld) {
    ProfileManager::AddSingleUse("start_nitro", 1);
    StartRunWithPanel();
    EXPECT_FALSE(Booster("random").ActiveSelf()) << "no random booster held";
    // 27 frames of 0.25 s make 6.75 s, just inside the offer; the next frame brings it to 7 s and
    // the button goes.
    Frames(27, 0.25);
    EXPECT_TRUE(Booster("start_nitro").ActiveSelf());
    Frames(1, 0.25);
    EXPECT_FALSE(Booster("start_nitro").ActiveSelf());
    EXPECT_EQ(ProfileManager::GetSingleUse("start_nitro"), 1) << "nothing spent";
}

TEST_F(SingleUseTest, StartNitroGivesTwentySecondsOfNitroAndTwentyOneOfShield) {
    ProfileManager::AddSingleUse("start_nitro", 3);
    StartRunWithPanel();
    Use("start_nitro");
    // Two of the three items remain, so only the once-a-run rule can have hidden the button.
    EXPECT_FALSE(Booster("start_nitro").ActiveSelf()) << "once a run";
    EXPECT_FLOAT_EQ(A::nitroTimer(*Car()), 20.0f);
    EXPECT_FLOAT_EQ(A::shieldTimer(*Car()), 21.0f);
}

TEST_F(SingleUseTest, TheRandomBoosterIsOneOfTheOtherThree) {
    // A seed for each draw of 0, 1, 2.
    std::array<uint64_t, 3> seeds{};
    std::array<bool, 3> found{};
    // Tries seeds in rising order and keeps the first that gives each draw. The bound of 1000 ends
    // the search even if some draw never turns up.
    for (uint64_t seed = 1; !(found[0] && found[1] && found[2]) && seed < 1000; ++seed) {
        Random::Seed(seed);
        const int draw = Random::Range(0, 3);
        if (!found[static_cast<size_t>(draw)]) {
            found[static_cast<size_t>(draw)] = true;
            seeds[static_cast<size_t>(draw)] = seed;
        }
    }
    for (int draw = 0; draw < 3; ++draw) {
        SCOPED_TRACE(draw);
        GameManager::ResetGameScene(); // a fresh car for each run
        ProfileManager::AddSingleUse("random", 1);
        ProfileManager::AddSingleUse("coins_multiplayer", 1);
        StartRunWithPanel();
        Use("coins_multiplayer"); // a coin booster earlier in the run does not change what random adds
        const int base = BaseScoreFactor();
        // Seeded directly before the press, so the booster's first draw repeats the one found
        // above. A random call between the two lines would shift it.
        Random::Seed(seeds[static_cast<size_t>(draw)]);
        Use("random");
        EXPECT_FALSE(Booster("random").ActiveSelf());
        EXPECT_EQ(A::nitroTimer(*Car()) == 20.0f, draw == 0);
        // The coin booster has already brought the badge to x6; draw 1 adds 5 and gives x11, and
        // the other draws leave it alone.
        EXPECT_EQ(CoinsBadge(), draw == 1 ? "x11" : "x6");
        EXPECT_EQ(BaseScoreFactor(), draw == 2 ? base + 5 : base);
    }
}

TEST_F(SingleUseTest, TheShieldHintShowsTheCountAtTheRunStart) {
    ProfileManager::AddSingleUse("shield", 3);
    StartRunWithPanel();
    GameObject& hint = InPanel("ShieldHint");
    EXPECT_TRUE(hint.ActiveSelf());
    // The expected text is built from the localized pattern, so the test does not depend on the
    // wording of the tip.
    const std::string shown = Localizator::Format(Localizator::Get("shield_tip"), "3");
    EXPECT_EQ(hint.GetComponent<Text>()->Content(), shown);
    Tap({2});
    EXPECT_EQ(ProfileManager::GetSingleUse("shield"), 2);
    EXPECT_EQ(hint.GetComponent<Text>()->Content(), shown) << "not refreshed during the run";

    GameManager::ResetGameScene();
    test::LoadEditedProfile([](ProfileData& p) { p.SingleUseProducts["shield"] = 0; });
    StartRunWithPanel();
    EXPECT_FALSE(hint.ActiveSelf());
}

TEST_F(SingleUseTest, ADoubleTapInARunSpendsOneShieldOnTheCar) {
    ProfileManager::AddSingleUse("shield", 5);
    Tap({1});
    Tap({2});
    EXPECT_EQ(ProfileManager::GetSingleUse("shield"), 5) << "outside a run nothing is spent";

    StartRunWithPanel();
    Tap({1});
    Tap({2});
    Tap({3});
    // Of the tap counts 1, 2 and 3 only the 2 spends an item, so a triple tap costs one shield: 5
    // becomes 4.
    EXPECT_EQ(ProfileManager::GetSingleUse("shield"), 4) << "a triple tap spends one, on its second tap";
    EXPECT_FLOAT_EQ(A::shieldTimer(*Car()), 20.0f);
    Tap({2, 2});
    EXPECT_EQ(ProfileManager::GetSingleUse("shield"), 2) << "two fingers, two shields";

    Car()->Dead = true;
    // Zeroed so that any time found after the tap could only have come from that tap.
    A::shieldTimer(*Car()) = 0;
    Tap({2});
    EXPECT_EQ(ProfileManager::GetSingleUse("shield"), 1) << "spent while dead";
    EXPECT_FLOAT_EQ(A::shieldTimer(*Car()), 0.0f) << "and no protection";

    test::LoadEditedProfile([](ProfileData& p) { p.SingleUseProducts["shield"] = 0; });
    Car()->Dead = false;
    Tap({2});
    EXPECT_FLOAT_EQ(A::shieldTimer(*Car()), 0.0f) << "no item, no shield";
}

} // namespace
} // namespace wr
