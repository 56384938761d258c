/*
 * Works the purchase confirmation and the bank through taps and key presses, with short runs of
 * game time in between so the dialogs can react.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/TapControl.h"
#include "game/ui/BankUI.h"
#include "game/ui/PurchaseUI.h"

namespace wr {
namespace {

// The game scene's dialogs, used through the UI's pointer and key input.
class DialogsInputTest : public test::GameFixture {
protected:
    void SetUp() override { LoadGame(); }
};

TEST_F(DialogsInputTest, TheConfirmationRunsOnlyTheCallbackOfTheTapThatAccepted) {
    int accepted = 0;
    PurchaseUI::Show([&accepted] { ++accepted; });
    Run(0.3);
    test::TapControl("DeclineButton");
    Run(0.3);
    EXPECT_FALSE(PurchaseUI::Instance->Get()->IsShowing());
    // This callback adds 10 where the declined one adds 1, so the total tells which ran: 10 means
    // this one alone, 11 would mean both.
    PurchaseUI::Show([&accepted] { accepted += 10; });
    Run(0.3);
    test::TapControl("AcceptButton");
    EXPECT_EQ(accepted, 10) << "the declined callback was dropped";
    EXPECT_FALSE(PurchaseUI::Instance->Get()->IsShowing());
}

TEST_F(DialogsInputTest, EscapeClosesTheBank) {
    BankUI::Show();
    Run(0.3);
    ASSERT_TRUE(BankUI::Instance->Get()->IsShowing());
    EXPECT_TRUE(EventSystem::KeyDown("Escape"));
    EventSystem::KeyUp("Escape");
    EXPECT_FALSE(BankUI::Instance->Get()->IsShowing());
}

} // namespace
} // namespace wr
