#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/GameFixture.h"
#include "game/TapControl.h"
#include "game/online/AdvController.h"
#include "game/presentation/PanelUI.h"
#include "game/ui/AdvertCard.h"
#include "platform/Advertising.h"

namespace wr {
namespace {

// The game scene with the advert controller; adverts load at once and run 3 s on the card.
class AdvertCardTest : public test::GameFixture {
protected:
    void SetUp() override {
        Settings::SetInt(AdvReadyDelayKey, 0);
        Settings::SetInt(AdvLengthKey, 3000);
        GameObject::Create("Services").AddComponent<AdvController>();
        Run(0.02);
        LoadGame();
    }

    static AdvertCard& Card() {
        AdvertCard* card = FindObjectOfType<AdvertCard>();
        EXPECT_NE(card, nullptr);
        return *card;
    }
    static std::string Countdown() { return Card().Countdown->Content(); }

    int rewards = 0;
};

// The card counts down in real time while the game's clock stands still under it; at the end the clock
// runs again.
TEST_F(AdvertCardTest, AnAdvertCountsDownOnTheCardAndFinishesAtItsEnd) {
    const double gameTime = Time::GameTime();
    AdvController::ShowRewardedAd([this] { ++rewards; }, "finish_x2");
    ASSERT_TRUE(Card().IsPlaying());
    EXPECT_TRUE(Card().panel->IsShowing());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(Countdown(), "The advert ends in 3 s");
    Run(1.5);
    EXPECT_EQ(Countdown(), "The advert ends in 2 s");
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Time::GameTime(), gameTime);
    Run(1.6);
    EXPECT_FALSE(Card().IsPlaying());
    EXPECT_FALSE(Card().panel->IsShowing());
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_GT(Time::GameTime(), gameTime);
}

// The card's stop composes with the others: an advert shown over the paused game (or the shop visited
// from the continue offer) gives back a clock that is still stopped, and a pause that ends under the
// advert leaves it stopped until the advert ends.
TEST_F(AdvertCardTest, TheCardsStopOfTheClockComposesWithOtherStops) {
    for (bool outerEndsFirst : {false, true}) {
        SCOPED_TRACE(outerEndsFirst ? "the other stop ends under the advert" : "the advert ends first");
        Run(1.1); // the next advert loads
        TimeStop paused = Time::Stop();
        AdvController::ShowRewardedAd([this] { ++rewards; }, "no_money_coins");
        ASSERT_TRUE(Card().IsPlaying());
        if (outerEndsFirst) {
            paused.Release();
            EXPECT_EQ(Time::TimeScale(), 0.0f) << "the advert still holds the clock";
        }
        Run(3.1);
        EXPECT_FALSE(Card().IsPlaying()) << "real time ran the advert out";
        EXPECT_EQ(Time::TimeScale(), outerEndsFirst ? 1.0f : 0.0f);
        paused.Release();
        EXPECT_EQ(Time::TimeScale(), 1.0f);
    }
    EXPECT_EQ(rewards, 2);
}

TEST_F(AdvertCardTest, ClosingTheCardBeforeTheEndSkipsTheAdvert) {
    AdvController::ShowRewardedAd([this] { ++rewards; }, "finish_x2");
    Run(1.0);
    test::TapControl("AdvertCloseButton");
    EXPECT_FALSE(Card().IsPlaying());
    EXPECT_EQ(Card().Remaining(), 0);
    Run(3.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Log::Contains("The ad was skipped before reaching the end."));
}

} // namespace
} // namespace wr
