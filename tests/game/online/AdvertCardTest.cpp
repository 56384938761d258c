/*
 * Plays a rewarded advert on the game scene's card and checks its countdown, its reward and an
 * early close. The settings are written before the controller is created, and a short run follows
 * so that an advert is loaded before the game opens.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/GameFixture.h"
#include "game/TapControl.h"
#include "game/online/AdvController.h"
#include "game/online/AdvertCard.h"
#include "game/ui/PanelUI.h"
#include "platform/Advertising.h"

namespace wr {
namespace {

// The game scene with the advert controller; adverts load at once and run 3 s on the card.
class AdvertCardTest : public test::GameFixture {
protected:
    void SetUp() override {
        // Both settings are in milliseconds.
        Settings::SetInt(AdvReadyDelayKey, 0);
        Settings::SetInt(AdvLengthKey, 3000);
        GameObject::Create("Services").AddComponent<AdvController>();
        Run(0.02);
        LoadGame();
    }

    // Searches the scene on each call, so use it only after LoadGame() has created the card.
    static AdvertCard& Card() {
        AdvertCard* card = FindObjectOfType<AdvertCard>();
        EXPECT_NE(card, nullptr);
        return *card;
    }
    static std::string Countdown() { return Card().countdown->Content(); }

    int rewards = 0;
};

TEST_F(AdvertCardTest, AnAdvertCountsDownOnTheCardAndFinishesAtItsEnd) {
    AdvController::ShowRewardedAd([this] { ++rewards; }, "finish_x2");
    ASSERT_TRUE(Card().IsPlaying());
    EXPECT_TRUE(Card().panel->IsShowing());
    EXPECT_EQ(Countdown(), "The advert ends in 3 s");
    Run(1.5);
    // 1.5 s remain and the text says 2: the countdown rounds up.
    EXPECT_EQ(Countdown(), "The advert ends in 2 s");
    EXPECT_EQ(rewards, 0);
    // Its length is game time: with the clock stopped the advert stands still.
    Time::SetTimeScale(0);
    Run(5.0);
    EXPECT_TRUE(Card().IsPlaying());
    EXPECT_EQ(Countdown(), "The advert ends in 2 s");
    Time::SetTimeScale(1);
    // 1.5 s before the stop and 1.6 s now make 3.1 s, just past the end.
    Run(1.6);
    EXPECT_FALSE(Card().IsPlaying());
    EXPECT_FALSE(Card().panel->IsShowing());
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdvertCardTest, ClosingTheCardBeforeTheEndSkipsTheAdvert) {
    AdvController::ShowRewardedAd([this] { ++rewards; }, "finish_x2");
    Run(1.0);
    test::TapControl("AdvertCloseButton");
    EXPECT_FALSE(Card().IsPlaying());
    EXPECT_EQ(Card().Remaining(), 0);
    // Passes the moment the advert would have ended, to show that no late reward arrives.
    Run(3.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Log::Contains("The ad was skipped before reaching the end."));
}

} // namespace
} // namespace wr
