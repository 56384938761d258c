/*
 * Drives animated panels on a bare canvas and checks what show, hide and their instant forms do to
 * the animator's triggers, the alpha and scale, the content's active flag, the taps that get
 * through and the closing hook. Time moves only when a test runs frames, so an expectation placed
 * right after a call checks what the call did by itself. The durations come from the layout asset,
 * and most waits are fractions of them plus a small margin. The last two tests turn to the static
 * Show calls of the bank and purchase dialogs, which depend on a live instance.
 */
#include <string>

#include <gtest/gtest.h>

#include "content/UIParts.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/presentation/PanelUI.h"
#include "game/profile/RequiredAsset.h"
#include "game/ui/BankUI.h"
#include "game/ui/PurchaseUI.h"

namespace wr {
namespace {

// A panel that counts its closes.
class CountingPanel : public PanelUI {
public:
    int Hides = 0;

protected:
    void onHide() override { ++Hides; }
};

// An animated panel as the game's screens have it, on a canvas, with one button in its content; the
// animation's timing is the shipped layout's.
class PanelUITest : public ::testing::Test {
protected:
    // Must stay the first member: members are built in order of declaration, so the world exists
    // before the asset below is read and before the constructor makes the canvas, and it is
    // destroyed after them.
    World world;
    GameObject* canvas = nullptr;
    const content::UiLayout::PanelAnimation timing =
        RequireAsset<content::UiLayout>(content::UiLayout::Path)->Panels;

    // The screen size fixes the point that TapReachesTheButton uses: half of 1280 by 720 is (640,
    // 360).
    PanelUITest() {
        Application::SetScreenSize(1280, 720);
        canvas = &GameObject::Create("Canvas");
        content::AddUIElement(*canvas);
        canvas->AddComponent<Canvas>();
    }

    // Builds a panel of type P with a button of 200 by 100 in the middle, under the screen's
    // centre. Calling it again adds another panel to the same canvas, with its own counts. The
    // content is handed out only to callers that pass a pointer for it.
    template <class P = CountingPanel>
    P& MakePanel(GameObject** contentOut = nullptr) {
        GameObject* content = nullptr;
        P& panel = content::AddPanel<P>(*canvas, "Panel", content);
        content::AddButton(*content, "Button", "", {1, 1, 1, 1})
            .Object()
            .GetComponent<RectTransform>()
            ->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        if (contentOut)
            *contentOut = content;
        return panel;
    }

    // Counts add up over the panel's life and do not fall when the animator acts on a trigger, so
    // expectations must include earlier calls.
    static int Triggers(PanelUI& panel, const char* name) {
        return panel.PanelAnimator()->TriggerCount(name);
    }
    static float Alpha(PanelUI& panel) { return panel.GetComponent<CanvasGroup>()->Alpha; }
    static float Scale(PanelUI& panel) { return panel.GetTransform().LocalScale().x; }
    // The button in the panel's content, if a tap at the screen's centre reaches it.
    static bool TapReachesTheButton() {
        // The result is null when no button is hit, hence the check before the name is read.
        // Comparing the name keeps another button at that point from passing.
        Button* hit = EventSystem::ButtonAt({640, 360});
        return hit && hit->Object().Name() == "Button";
    }
    // Real-time frames of 0.01 s.
    void Frames(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest count: 0.3 s gives 30 frames even if
        // the division lands just below 30. Less than 0.005 s runs none.
        for (int i = 0; i < static_cast<int>(seconds / 0.01 + 0.5); ++i)
            world.Frame(0.01);
    }
};

TEST_F(PanelUITest, CallsInTheStateTheyWouldProduceSetNoTriggerAndCloseRunsOnHideOnce) {
    CountingPanel& panel = MakePanel();
    world.Frame(0.01);
    panel.hide();
    panel.instaHide();
    EXPECT_EQ(panel.Hides, 0) << "a hidden panel does not close again";
    EXPECT_EQ(Triggers(panel, "hide") + Triggers(panel, "instaHide"), 0);

    // No frame runs between these calls. The panel counts as showing from the call and not from
    // the end of the animation, so the repeats find nothing to do and set no trigger.
    panel.show();
    panel.show();
    panel.instaShow();
    EXPECT_EQ(Triggers(panel, "show"), 1);
    EXPECT_EQ(Triggers(panel, "instaShow"), 0);
    EXPECT_TRUE(panel.IsShowing());
    // The same rule the other way: hide takes effect although the opening has not advanced, and
    // the instaHide after it neither sets a trigger nor runs the hook again.
    panel.hide();
    panel.hide();
    panel.instaHide();
    EXPECT_EQ(Triggers(panel, "hide"), 1);
    EXPECT_EQ(panel.Hides, 1);
    EXPECT_FALSE(panel.IsShowing());
}

// SetWithAnimation stores its value in withoutAnimations: true makes show and hide instant.
TEST_F(PanelUITest, WithoutAnimationsShowAndHideAreInstantAndInstaShowAlwaysIs) {
    struct Case {
        bool withoutAnimations;
        const char* showTrigger;
        const char* hideTrigger;
    };
    for (Case c : {Case{true, "instaShow", "instaHide"}, Case{false, "show", "hide"}}) {
        SCOPED_TRACE(c.withoutAnimations ? "without animations" : "animated");
        GameObject* content = nullptr;
        CountingPanel& panel = MakePanel(&content);
        panel.SetWithAnimation(c.withoutAnimations);
        EXPECT_EQ(panel.withoutAnimations, c.withoutAnimations);
        panel.show();
        EXPECT_EQ(Triggers(panel, c.showTrigger), 1);
        EXPECT_FLOAT_EQ(Alpha(panel), c.withoutAnimations ? 1.0f : 0.0f)
            << "fully there at once, or fading in";
        panel.hide();
        EXPECT_EQ(Triggers(panel, c.hideTrigger), 1);
        EXPECT_EQ(content->ActiveSelf(), !c.withoutAnimations) << "gone at once, or fading out";
        // The 0.02 s are two spare frames, so that rounding in the frame count cannot end the wait
        // just before the animation does.
        Frames(timing.HideSeconds + 0.02);
        EXPECT_FALSE(content->ActiveSelf());
        panel.instaShow();
        // Without animations the show above has already set this trigger once, so the total is 2;
        // in the animated case this is the first.
        EXPECT_EQ(Triggers(panel, "instaShow"), c.withoutAnimations ? 2 : 1);
        EXPECT_FLOAT_EQ(Alpha(panel), 1.0f);
        panel.instaHide();
        EXPECT_FALSE(content->ActiveSelf());
        // One close from hide and one from instaHide, whichever trigger each of them used.
        EXPECT_EQ(panel.Hides, 2);
    }
}

TEST_F(PanelUITest, ShowFadesAndGrowsInAndHideLeavesTheContentInactiveAtItsEnd) {
    GameObject* content = nullptr;
    CountingPanel& panel = MakePanel(&content);
    world.Frame(0.01);
    EXPECT_FALSE(content->ActiveSelf()) << "hidden from the start";
    EXPECT_FLOAT_EQ(Alpha(panel), 0.0f);

    // The game clock stands still (a pause): panels still animate, on real time.
    Time::SetTimeScale(0);
    // The call itself puts the panel in its starting pose, so the first frame drawn cannot flash a
    // full-size panel.
    panel.show();
    EXPECT_TRUE(content->ActiveSelf()) << "the content is there as the opening starts";
    EXPECT_FLOAT_EQ(Alpha(panel), 0.0f);
    EXPECT_FLOAT_EQ(Scale(panel), timing.HiddenScale);
    // Halfway, only bounds are checked, not exact values, which leaves the animation's curve free
    // to change.
    Frames(timing.ShowSeconds / 2);
    EXPECT_GT(Alpha(panel), 0.3f);
    EXPECT_LT(Alpha(panel), 1.0f);
    EXPECT_GT(Scale(panel), timing.HiddenScale);
    EXPECT_LT(Scale(panel), 1.0f);
    Frames(timing.ShowSeconds / 2 + 0.02);
    EXPECT_FLOAT_EQ(Alpha(panel), 1.0f);
    EXPECT_FLOAT_EQ(Scale(panel), 1.0f);
    EXPECT_EQ(panel.PanelAnimator()->CurrentState(), "shown");
    EXPECT_TRUE(GroupInteractable(*content));
    EXPECT_TRUE(TapReachesTheButton());

    panel.hide();
    Frames(timing.HideSeconds / 2);
    EXPECT_TRUE(content->ActiveSelf()) << "still fading out";
    EXPECT_LT(Alpha(panel), 1.0f);
    EXPECT_GT(Alpha(panel), 0.0f);
    EXPECT_LT(Scale(panel), 1.0f);
    EXPECT_FALSE(GroupBlocksRaycasts(*content)) << "pointers pass through a closing panel";
    EXPECT_FALSE(TapReachesTheButton());
    Frames(timing.HideSeconds / 2 + 0.02);
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(panel), 0.0f);
    EXPECT_EQ(panel.PanelAnimator()->CurrentState(), "hidden");
    EXPECT_FALSE(TapReachesTheButton());
    EXPECT_EQ(panel.Hides, 1);
}

TEST_F(PanelUITest, AHideDuringTheOpeningTurnsBackFromWhereThePanelStands) {
    GameObject* content = nullptr;
    CountingPanel& panel = MakePanel(&content);
    world.Frame(0.01);
    panel.show();
    // Stops the opening part of the way; the two assertions below end the test if the panel is not
    // between its ends, since the rest would prove nothing then.
    Frames(timing.ShowSeconds * 0.3);
    const float opened = Alpha(panel);
    ASSERT_GT(opened, 0.0f);
    ASSERT_LT(opened, 1.0f);

    panel.hide();
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_EQ(panel.Hides, 1);
    // One frame is enough to tell: a closing that started from the full panel would have an alpha
    // near 1 here, above the value noted before.
    world.Frame(0.01);
    EXPECT_LT(Alpha(panel), opened) << "it closes from where it stood, without a flash of the full panel";
    EXPECT_FALSE(TapReachesTheButton());
    // Less than a whole closing: the panel was only part of the way open.
    Frames(timing.HideSeconds * 0.6);
    EXPECT_EQ(panel.PanelAnimator()->CurrentState(), "hidden");
    EXPECT_FALSE(content->ActiveSelf());
    // Waits out a whole opening and closing, to show that the interrupted opening does not resume
    // and the hook does not run late.
    Frames(timing.ShowSeconds + timing.HideSeconds);
    EXPECT_EQ(panel.Hides, 1) << "one close, one closing hook";
    EXPECT_FALSE(content->ActiveSelf());
}

TEST_F(PanelUITest, InstantCallsJumpToTheEndStatesAtOnce) {
    GameObject* content = nullptr;
    CountingPanel& panel = MakePanel(&content);
    panel.showByDefault = true;
    // A frame of zero length starts the panel without advancing any animation, so an alpha of 1
    // means that the default showing is instant. The flag has to be set before this frame.
    world.Frame(0.0);
    EXPECT_TRUE(panel.IsShowing()) << "shown by default before the first frame";
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(panel), 1.0f);
    panel.instaHide();
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(panel), 0.0f);
    // Showing again while the close animation runs starts the opening from there.
    panel.show();
    panel.hide();
    panel.show();
    // A fixed time, not one taken from the layout: it has to cover the whole opening, so a longer
    // ShowSeconds needs a longer wait here.
    Frames(0.3);
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(panel), 1.0f);
}

TEST_F(PanelUITest, BankShowNeedsALiveInstance) {
    BankUI::Show();
    BankUI& bank = MakePanel<BankUI>();
    EXPECT_FALSE(bank.IsShowing()) << "Show before the instance existed did nothing";
    BankUI::Show();
    EXPECT_TRUE(bank.IsShowing());
    // The frame after Destroy lets the removal finish. The Show that follows has no expectation;
    // the test passes by getting through it.
    GameObject::Destroy(bank.Object());
    world.Frame(0.01);
    BankUI::Show(); // nothing to show
}

TEST_F(PanelUITest, PurchaseRunsOnlyTheCallbackOfTheDialogThatWasAccepted) {
    // The callbacks hold references to these locals, so none may stay stored past the test; the
    // slot is empty again by its end.
    int first = 0, second = 0;
    PurchaseUI::Show([&first] { ++first; });
    PurchaseUI& dialog = MakePanel<PurchaseUI>();
    EXPECT_FALSE(dialog.IsShowing());
    EXPECT_FALSE(PurchaseUI::acceptCallback.Get()) << "dropped without an instance";

    PurchaseUI::Show([&first] { ++first; });
    EXPECT_TRUE(dialog.IsShowing());
    dialog.hide(); // declined
    // The callback slot is static and holds one entry. Declining leaves the first callback unrun,
    // and this Show puts the second in its place, so accepting raises second to 1 and leaves first
    // at 0.
    PurchaseUI::Show([&second] { ++second; });
    dialog.onClick_accept();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(dialog.IsShowing());
    EXPECT_FALSE(PurchaseUI::acceptCallback.Get());

    // Calling show on the instance opens the dialog without storing a callback, which the static
    // Show would do.
    dialog.show();
    dialog.onClick_accept(); // no callback: it only closes
    EXPECT_FALSE(dialog.IsShowing());
    EXPECT_EQ(second, 1);
}

} // namespace
} // namespace wr
