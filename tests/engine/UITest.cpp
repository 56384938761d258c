/*
 * These tests drive the UI layer as a front end would: they build objects in a fresh world, set
 * the screen size, send pointer and key events, and check the clicks, rectangles and text that
 * result. A fixture supplies the world and one canvas, and makeButton adds controls whose place is
 * known to the unit, so expected positions can be worked out by hand. Screen size, pointers, keys
 * and the text measure are reached through static or free functions rather than through the
 * fixture, so a test that changes one must reckon with the tests after it. Creation order matters
 * too: among siblings, the later one is drawn on top and meets the pointer first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace wr {
namespace {

// GoogleTest builds a new fixture for each test, so the world exists before SetUp runs and
// outlives the test body. The two pointers are only for access; the fixture does not delete what
// they point to.
struct UITest : ::testing::Test {
    World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override {
        // Some tests leave another screen size behind, so it is set again here. At 1280 by 720 the
        // canvas scale is 1, which lets tests use canvas units directly as pointer positions.
        Application::SetScreenSize(1280, 720);
        canvasObject = &GameObject::Create("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
    }

    // A button with an image, placed by its top-left corner and size in canvas units.
    Button& makeButton(const std::string& name, glm::vec2 topLeft, glm::vec2 size,
                       Transform* parent = nullptr) {
        // Without a parent the button becomes the last child of the fixture's canvas, above the
        // buttons made earlier. With one, topLeft counts from the parent's corner.
        GameObject& o = GameObject::Create(name, parent ? parent : &canvasObject->GetTransform());
        // Anchor and pivot both at (0, 0) make the position the element's own top-left corner:
        // (50, 50) with size (100, 100) covers 50 to 150 on both axes.
        o.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, topLeft, size);
        // The image is what catches the pointer; the event then reaches the button on the same
        // object.
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }
};

TEST(Markup, ParsesColourTagsIntoRuns) {
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1);
    struct Case {
        std::string Input;
        std::vector<TextRun> Runs;
    };
    // A run without a colour holds nullopt, and empty input gives no runs rather than one empty
    // run. A closer returns to the enclosing colour, so z is red again after the green y. Eight
    // digits carry alpha last: hex 80 is 128, hence 128/255. When an opening tag is refused, as
    // with the four digits of #FF00, its closer has nothing to close and stays as text too.
    const std::vector<Case> cases = {
        {"plain", {{"plain", std::nullopt}}},
        {"", {}},
        {"a <color=#FF0000>b</color> c", {{"a ", std::nullopt}, {"b", red}, {" c", std::nullopt}}},
        {"<color=#ff0000>x<color=#00FF00>y</color>z</color>", {{"x", red}, {"y", green}, {"z", red}}},
        {"<color=#FF000080>h</color>", {{"h", glm::vec4(1, 0, 0, 128.0f / 255.0f)}}},
        {"<color=#FF0000>open to the end", {{"open to the end", red}}},
        // Malformed tags and stray closers stay as text.
        {"<color=#FF00>x</color>", {{"<color=#FF00>x</color>", std::nullopt}}},
        {"<color=#GG0000>x", {{"<color=#GG0000>x", std::nullopt}}},
        {"a</color>b", {{"a</color>b", std::nullopt}}},
        {"<b>bold</b>", {{"<b>bold</b>", std::nullopt}}},
    };
    for (const Case& c : cases) {
        // Whole lists are compared, so a wrong split fails even if the joined text is right. The
        // input is printed because the loop would otherwise not show which case failed.
        EXPECT_EQ(ParseMarkup(c.Input), c.Runs) << c.Input;
    }
    EXPECT_EQ(StripMarkup("Best: <color=#FFD700>120</color> m"), "Best: 120 m");
}

TEST_F(UITest, TextParsesOnlyWhenItsContentChanges) {
    Text& text = GameObject::Create("t", &canvasObject->GetTransform()).AddComponent<Text>();
    text.SetContent("<color=#00FF00>7</color>");
    // This has to be an ASSERT: the next line indexes the first run, which must exist.
    ASSERT_EQ(text.Runs().size(), 1u);
    EXPECT_EQ(text.Runs()[0].Text, "7");
    EXPECT_FALSE(text.RaycastTarget) << "labels let pointers through to the control below";
}

// A text cut to a width keeps whole characters (Cyrillic ones are two bytes) and ends with an ellipsis;
// one that fits is left as it is. Without a front end's font the widths are estimated from the size.
TEST_F(UITest, AnEllipsizedTextFitsItsWidthAndKeepsWholeCharacters) {
    Text& text = GameObject::Create("t", &canvasObject->GetTransform()).AddComponent<Text>();
    text.FontSize = 20;
    text.Bold = true;
    const std::string ellipsis = "\u2026";
    // The estimate here is 20 * 0.68 = 13.6 per character, so the five visible characters take 68.
    // The same 68 is why "Racer" fits into 100 below and comes back whole.
    EXPECT_FLOAT_EQ(MeasureText(text, "<color=#FF0000>12</color>345"), 5 * 20 * 0.68f)
        << "markup is not drawn";
    EXPECT_EQ(EllipsizeText(text, "Racer", 100), "Racer");
    for (const std::string name :
         {"Maximilian Wolfgang Ritte", "\u0413\u043e\u043d\u0449\u0438\u043a "
                                       "\u0441\u043e \u0441\u0442\u0430\u0436\u0435\u043c"}) {
        SCOPED_TRACE(name);
        // The 25 characters of the Latin name would need 340 at 13.6 each, so all three widths
        // force a cut. The last, 5, is narrower than one character and covers the case where
        // nothing but the ellipsis can remain.
        for (float width : {150.0f, 60.0f, 5.0f}) {
            const std::string cut = EllipsizeText(text, name, width);
            // Stops the test before the subtraction below, which is unsigned and would wrap round
            // if the result were shorter than the ellipsis.
            ASSERT_GE(cut.size(), ellipsis.size());
            EXPECT_EQ(cut.substr(cut.size() - ellipsis.size()), ellipsis);
            const std::string kept = cut.substr(0, cut.size() - ellipsis.size());
            EXPECT_EQ(name.rfind(kept, 0), 0u) << "a prefix of the name";
            // Looks at the first byte that was dropped. In UTF-8 a byte of the form 10xxxxxx
            // continues a character, so finding one there means the cut split it: U+0413 is D0 93,
            // and keeping only D0 would leave 93, where 93 & C0 is 80.
            EXPECT_TRUE(kept.empty() || (static_cast<unsigned char>(name[kept.size()]) & 0xC0) != 0x80)
                << "cut between characters";
            // With nothing kept, the ellipsis stands alone and may itself be wider than the limit,
            // so the width is checked only when some of the name is left.
            if (!kept.empty()) {
                EXPECT_LE(MeasureText(text, cut), width);
            }
        }
    }
    // The front end's measure takes over.
    SetTextMeasure([](const Text&, std::string_view content) { return float(content.size()) * 10; });
    // At 10 per byte, "a" and the three-byte ellipsis take 40, within 45; one more letter would
    // make 50.
    EXPECT_EQ(EllipsizeText(text, "abcdefgh", 45), "a" + ellipsis) << "the ellipsis counts its three bytes";
    // The measure is not part of the fixture, so it has to be put back for later tests. The check
    // above is an EXPECT, so this line runs even when that check fails.
    SetTextMeasure(nullptr);
}

TEST_F(UITest, RectanglesFollowAnchorsOffsetsAndPivot) {
    Rect screen = canvas->CanvasRectangle();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(screen.Width, 1280);

    GameObject& panel = GameObject::Create("panel", &canvasObject->GetTransform());
    RectTransform& pr = panel.AddComponent<RectTransform>();
    pr.Stretch(20); // fills the canvas less 20 on each side
    Rect p = pr.CanvasRect();
    EXPECT_FLOAT_EQ(p.X, 20);
    EXPECT_FLOAT_EQ(p.Y, 20);
    EXPECT_FLOAT_EQ(p.Width, 1240);
    EXPECT_FLOAT_EQ(p.Height, 680);

    // Bottom-right corner anchor, pivot at the element's bottom-right, pulled in by (10, 10).
    GameObject& badge = GameObject::Create("badge", &panel.GetTransform());
    RectTransform& br = badge.AddComponent<RectTransform>();
    // The arguments are anchor, pivot, position and size. The panel's right edge is 20 + 1240 =
    // 1260; 10 inwards and 100 wide puts the left edge at 1150. Downwards it is 700 - 10 - 50 =
    // 640, with y growing towards the bottom.
    br.Place({1, 1}, {1, 1}, {-10, -10}, {100, 50});
    Rect b = br.CanvasRect();
    EXPECT_FLOAT_EQ(b.X, 20 + 1240 - 10 - 100);
    EXPECT_FLOAT_EQ(b.Y, 20 + 680 - 10 - 50);

    // Offsets round-trip through anchored position and size.
    br.SetOffsets({-60, -30}, {-5, -5});
    EXPECT_EQ(br.OffsetMin(), glm::vec2(-60, -30));
    EXPECT_EQ(br.OffsetMax(), glm::vec2(-5, -5));
    // Both anchors are the same point, so SizeDelta is the plain size: -5 - (-60) = 55 and -5 -
    // (-30) = 25.
    EXPECT_EQ(br.SizeDelta, glm::vec2(55, 25));

    // A screen twice the reference size doubles the scale; canvas units stay the same.
    Application::SetScreenSize(2560, 1440);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    // The badge is 55 canvas units wide since SetOffsets, so at scale 2 it takes 110 pixels.
    EXPECT_FLOAT_EQ(br.ScreenRect().Width, 110);
    EXPECT_FLOAT_EQ(pr.CanvasRect().Width, 1240);
}

TEST_F(UITest, CanvasScaleBlendsWidthAndHeight) {
    Application::SetScreenSize(2560, 720); // twice as wide, same height
    canvas->MatchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    canvas->MatchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    canvas->MatchWidthOrHeight = 0.5f;
    // The blend is geometric: the width ratio 2 and height ratio 1 give 2^0.5 * 1^0.5, about
    // 1.414, where a plain average would give 1.5.
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(2.0f), 1e-5);
}

TEST_F(UITest, CanvasGroupsMultiplyAlphaAndGateInteraction) {
    GameObject& outer = GameObject::Create("outer", &canvasObject->GetTransform());
    outer.AddComponent<RectTransform>().Stretch();
    CanvasGroup& outerGroup = outer.AddComponent<CanvasGroup>();
    outerGroup.Alpha = 0.5f;
    Button& button = makeButton("b", {0, 0}, {100, 100}, &outer.GetTransform());
    // The button has a group of its own besides the one on its parent, so the effective alpha is
    // 0.5 * 0.5 = 0.25.
    button.Object().AddComponent<CanvasGroup>().Alpha = 0.5f;
    EXPECT_FLOAT_EQ(GroupAlpha(button.Object()), 0.25f);
    EXPECT_TRUE(button.IsInteractable());
    // Only the parent's group is switched off; the button's own group still allows input, so one
    // refusing group on the way up is enough.
    outerGroup.Interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    int clicks = 0;
    button.Hold(button.OnClick.Subscribe([&] { ++clicks; }));
    button.Press();
    EXPECT_EQ(clicks, 0) << "a group that is not interactable blocks Press()";
    outerGroup.Interactable = true;
    // The same call now counts, which shows that the group alone held back the earlier press.
    button.Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, PointerClicksTheTopmostButtonOnReleaseOverIt) {
    Button& below = makeButton("below", {0, 0}, {200, 200});
    // Made second, so it is drawn over the first. Both cover (100, 100), while (190, 190) and (10,
    // 10) belong only to the lower one.
    Button& above = makeButton("above", {50, 50}, {100, 100});
    std::vector<std::string> events;
    below.Hold(below.OnClick.Subscribe([&] { events.push_back("below.click"); }));
    above.Hold(above.OnClick.Subscribe([&] { events.push_back("above.click"); }));
    above.Hold(above.OnPointerDown.Subscribe([&] { events.push_back("above.down"); }));
    above.Hold(above.OnPointerUp.Subscribe([&] { events.push_back("above.up"); }));

    EXPECT_TRUE(EventSystem::PointerDown(0, {100, 100}));
    EXPECT_TRUE(above.IsHeld());
    EventSystem::PointerUp(0, {100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"above.down", "above.up", "above.click"}));

    // Dragged off before release: released, no click.
    events.clear();
    EventSystem::PointerDown(0, {100, 100});
    // The release point lies inside the lower button, yet that one gets no click either: a click
    // needs press and release on the same control.
    EventSystem::PointerUp(0, {190, 190});
    EXPECT_EQ(events, (std::vector<std::string>{"above.down", "above.up"}));

    // Outside the top button the one below takes it; outside both nothing does.
    events.clear();
    EventSystem::PointerDown(1, {10, 10});
    EventSystem::PointerUp(1, {10, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"below.click"}));
    EXPECT_FALSE(EventSystem::PointerDown(2, {500, 500}));

    // A hidden (alpha 0) or inactive element lets pointers through.
    above.Object().AddComponent<CanvasGroup>().Alpha = 0;
    EXPECT_EQ(EventSystem::ButtonAt({100, 100}), &below);
    // Alpha goes back to 1 first, so that being inactive is the only reason left for the next
    // check.
    above.Object().GetComponent<CanvasGroup>()->Alpha = 1;
    above.Object().SetActive(false);
    EXPECT_EQ(EventSystem::ButtonAt({100, 100}), &below);
}

TEST_F(UITest, ATextOverAButtonPassesThePointerToIt) {
    Button& button = makeButton("b", {0, 0}, {200, 100});
    GameObject& label = GameObject::Create("label", &button.GetTransform());
    label.AddComponent<RectTransform>().Stretch();
    label.AddComponent<Text>().SetContent("Play");
    GameObject& icon = GameObject::Create("icon", &button.GetTransform());
    icon.AddComponent<RectTransform>().Stretch();
    icon.AddComponent<Image>(); // catches pointers, but the event climbs to the button
    // The point lies under both children. The icon is the later sibling and catches it, and its
    // parent button is the answer; the label is no raycast target and does not stand in the way.
    EXPECT_EQ(EventSystem::ButtonAt({100, 50}), &button);
}

TEST_F(UITest, HeldControlsFollowKeysAndLetGoWhenHidden) {
    Button& left = makeButton("left", {0, 0}, {100, 100});
    left.Keys = {"Left", "A"};
    std::vector<std::string> events;
    left.Hold(left.OnPointerDown.Subscribe([&] { events.push_back("down"); }));
    left.Hold(left.OnPointerUp.Subscribe([&] { events.push_back("up"); }));

    EXPECT_TRUE(EventSystem::KeyDown("left")) << "key names match without case";
    EXPECT_FALSE(EventSystem::KeyDown("Left")) << "a key held down repeats nothing";
    EventSystem::KeyUp("Left");
    EXPECT_FALSE(EventSystem::KeyDown("Space"));
    EventSystem::KeyUp("Space");
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

    // Hidden while held: released once, and the later key up does nothing more.
    events.clear();
    EventSystem::KeyDown("A");
    // Deactivating the control sends the "up" itself, so whatever reacts to a held control is not
    // left running. The key up that follows must not add a second one.
    left.Object().SetActive(false);
    EventSystem::KeyUp("A");
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    // The key was let go above, so this is a new press and not a repeat; it is refused because the
    // control is inactive.
    EXPECT_FALSE(EventSystem::KeyDown("A")) << "an inactive control takes no key";
}

// A key goes to the usable controls of the top-most canvas that has any: a screen drawn over another
// keeps its keys from the one below, until it has no usable control for them.
TEST_F(UITest, AKeyGoesToTheTopMostCanvasThatTakesIt) {
    Button& below = makeButton("below", {0, 0}, {100, 100});
    GameObject& overObject = GameObject::Create("over");
    overObject.AddComponent<RectTransform>();
    overObject.AddComponent<Canvas>().SortingOrder = 5;
    Button& above = makeButton("above", {0, 0}, {100, 100}, &overObject.GetTransform());
    // It stands away from the other button on purpose: keys go by canvas and not by position, so
    // both controls of the upper canvas react.
    Button& beside = makeButton("beside", {200, 0}, {100, 100}, &overObject.GetTransform());
    int belowClicks = 0, aboveClicks = 0, besideClicks = 0;
    below.Hold(below.OnClick.Subscribe([&] { ++belowClicks; }));
    above.Hold(above.OnClick.Subscribe([&] { ++aboveClicks; }));
    beside.Hold(beside.OnClick.Subscribe([&] { ++besideClicks; }));
    below.Keys = above.Keys = beside.Keys = {"Escape"};
    auto press = [] {
        EventSystem::KeyDown("Escape");
        EventSystem::KeyUp("Escape");
    };

    press();
    EXPECT_EQ(belowClicks, 0);
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(besideClicks, 1) << "every control of that canvas takes it";
    // The two controls are made unusable in different ways, one not interactable and one inactive.
    // Both must be passed over before the key can fall to the lower canvas.
    above.Interactable = false;
    beside.Object().SetActive(false);
    press();
    EXPECT_EQ(belowClicks, 1) << "a canvas with no usable control for the key lets it through";
    EXPECT_EQ(aboveClicks, 1);
}

// An open modal element takes the keys and the pointers from everything drawn below it, on its own
// canvas and on lower ones, whether or not it uses that key or covers that point; what is drawn above it
// keeps them. A modal element that takes no pointers (closing) or is inactive lets go.
TEST_F(UITest, AnOpenModalElementOwnsTheKeysAndPointersOfEverythingBelowIt) {
    Button& garage = makeButton("garage", {0, 0}, {100, 100});
    garage.Keys = {"Return", "B"};
    GameObject& dialogCanvas = GameObject::Create("dialogs");
    dialogCanvas.AddComponent<RectTransform>();
    dialogCanvas.AddComponent<Canvas>().SortingOrder = 5;
    // Created before the dialog under the same canvas, so it is drawn below it although it shares
    // the sorting order of 5.
    Button& sibling = makeButton("sibling", {300, 0}, {100, 100}, &dialogCanvas.GetTransform());
    sibling.Keys = {"S"};
    GameObject& dialog = GameObject::Create("dialog", &dialogCanvas.GetTransform());
    dialog.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {600, 0}, {200, 200});
    dialog.AddComponent<Modal>();
    CanvasGroup& group = dialog.AddComponent<CanvasGroup>();
    Button& close = makeButton("close", {0, 0}, {50, 50}, &dialog.GetTransform()); // at 600, 0
    close.Keys = {"Escape"};
    GameObject& overlayCanvas = GameObject::Create("overlay");
    overlayCanvas.AddComponent<RectTransform>();
    overlayCanvas.AddComponent<Canvas>().SortingOrder = 100;
    Button& overlay = makeButton("overlay", {1000, 0}, {50, 50}, &overlayCanvas.GetTransform());
    overlay.Keys = {"F3"};
    std::vector<std::string> clicks;
    // The button pointer is captured by value because the loop variable is gone by the time a
    // click arrives; the list is captured by reference so all four buttons add to one record.
    for (Button* b : {&garage, &sibling, &close, &overlay})
        b->Hold(b->OnClick.Subscribe([&clicks, b] { clicks.push_back(b->Object().Name()); }));
    // Reports whether the key was taken. The key up is sent even after a refusal, so that a later
    // press of the same key does not count as a repeat.
    auto press = [](const char* key) {
        const bool taken = EventSystem::KeyDown(key);
        EventSystem::KeyUp(key);
        return taken;
    };
    auto tap = [](glm::vec2 at) {
        const bool taken = EventSystem::PointerDown(0, at);
        EventSystem::PointerUp(0, at);
        return taken;
    };

    ASSERT_EQ(EventSystem::TopModal(), &dialog);
    EXPECT_FALSE(press("Return")) << "the dialog does not use Return, and nothing below gets it";
    EXPECT_FALSE(press("B"));
    EXPECT_FALSE(press("S")) << "a control drawn before the dialog on its own canvas is below it";
    EXPECT_FALSE(tap({50, 50})) << "a point the dialog does not cover";
    EXPECT_FALSE(EventSystem::Tap(garage));
    EXPECT_TRUE(press("F3")) << "a canvas drawn above the dialog keeps its keys";
    EXPECT_TRUE(press("Escape"));
    // The close button starts at its parent's corner, (600, 0), and is 50 wide, so (625, 25) is
    // its centre.
    EXPECT_TRUE(tap({625, 25}));
    // Three inputs got through: F3, Escape and the tap. The refused ones left no click behind.
    EXPECT_EQ(clicks, (std::vector<std::string>{"overlay", "close", "close"}));

    // Closing (no pointers taken) or closed (inactive): the screens below have their input back.
    clicks.clear();
    group.BlocksRaycasts = false;
    EXPECT_EQ(EventSystem::TopModal(), nullptr);
    EXPECT_TRUE(press("Return"));
    // Pointers are blocked again before the dialog is deactivated, so the second way of letting go
    // is tested without the first.
    group.BlocksRaycasts = true;
    dialog.SetActive(false);
    EXPECT_TRUE(press("S"));
    EXPECT_TRUE(tap({50, 50}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"garage", "sibling", "garage"}));
}

// A tap made by code lands as a player's would: only on a control that a pointer at its centre presses.
TEST_F(UITest, ATapPressesOnlyAControlAPointerCouldReach) {
    Button& button = makeButton("button", {0, 0}, {100, 100});
    int clicks = 0;
    button.Hold(button.OnClick.Subscribe([&clicks] { ++clicks; }));
    EXPECT_TRUE(EventSystem::Tap(button));
    EXPECT_EQ(clicks, 1);

    // Made later and 200 units wide and high, it lies over the button's centre at (50, 50).
    Button& cover = makeButton("cover", {0, 0}, {200, 200});
    EXPECT_FALSE(EventSystem::Tap(button)) << "covered";
    // From here on, the previous obstacle is removed before the next is set up, so each refusal
    // has a single cause.
    cover.Object().SetActive(false);
    button.Interactable = false;
    EXPECT_FALSE(EventSystem::Tap(button)) << "not usable";
    button.Interactable = true;
    button.Object().AddComponent<CanvasGroup>().Alpha = 0;
    EXPECT_FALSE(EventSystem::Tap(button)) << "invisible";
    button.Object().GetComponent<CanvasGroup>()->Alpha = 1;
    button.Object().SetActive(false);
    EXPECT_FALSE(EventSystem::Tap(button)) << "hidden";
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsHeld()) << "a refused tap leaves nothing held";
}

TEST_F(UITest, TogglesFlipOnClickAndShowTheirCheckmark) {
    GameObject& o = GameObject::Create("toggle", &canvasObject->GetTransform());
    o.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {0, 0}, {50, 50});
    o.AddComponent<Image>();
    GameObject& mark = GameObject::Create("mark", &o.GetTransform());
    Toggle& toggle = o.AddComponent<Toggle>();
    toggle.Checkmark = mark.Handle();
    // Sets a known start with the mark hidden, before anything is subscribed.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark.ActiveSelf());
    std::vector<bool> values;
    toggle.Hold(toggle.OnValueChanged.Subscribe([&](bool v) { values.push_back(v); }));
    EventSystem::PointerDown(0, {25, 25});
    EventSystem::PointerUp(0, {25, 25});
    // The pointer click turned it on and this direct press turns it off, hence true and then
    // false. Both routes notify.
    toggle.Press();
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    // A subscriber is listening now, yet the list stays at two values: the mark follows the state
    // while the notification is left out.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(mark.ActiveSelf());
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(UITest, RowLaysOutActiveChildrenInSiblingOrder) {
    GameObject& row = GameObject::Create("row", &canvasObject->GetTransform());
    row.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {0, 0}, {400, 60});
    HorizontalLayoutGroup& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.Spacing = 10;
    std::vector<RectTransform*> icons;
    for (const char* name : {"a", "b", "c"}) {
        GameObject& icon = GameObject::Create(name, &row.GetTransform());
        RectTransform& rt = icon.AddComponent<RectTransform>();
        rt.SizeDelta = {50, 50};
        icon.AddComponent<LayoutElement>();
        icons.push_back(&rt);
    }
    auto x = [](RectTransform* rt) { return rt->CanvasRect().X; };

    // Each step is the icon's width plus the spacing, 50 + 10, giving 0, 60 and 120. Vertically,
    // (60 - 50) / 2 leaves 5 above.
    layout.Apply();
    EXPECT_FLOAT_EQ(x(icons[0]), 0);
    EXPECT_FLOAT_EQ(x(icons[1]), 60);
    EXPECT_FLOAT_EQ(x(icons[2]), 120);
    EXPECT_FLOAT_EQ(icons[1]->CanvasRect().Y, 5) << "vertically centred in the row";

    // The last becomes first; an ignored one leaves a gap-free row.
    icons[2]->GetTransform().SetAsFirstSibling();
    // The order is now c, a, b. With a ignored, c takes 0 and b takes 60, as if a were not there.
    icons[0]->GetComponent<LayoutElement>()->IgnoreLayout = true;
    world.Frame(0.02); // the row lays itself out after every update
    EXPECT_FLOAT_EQ(x(icons[2]), 0);
    EXPECT_FLOAT_EQ(x(icons[1]), 60);

    layout.ChildAlignment = HorizontalLayoutGroup::Align::Center;
    layout.Apply();
    // Two icons and one gap take 50 + 10 + 50 = 110, so the first starts at (400 - 110) / 2 = 145.
    EXPECT_FLOAT_EQ(x(icons[2]), (400 - 110) / 2.0f);
}

TEST_F(UITest, SiblingIndexMovesWithoutChangingActivity) {
    GameObject& parent = GameObject::Create("p");
    GameObject& a = GameObject::Create("a", &parent.GetTransform());
    GameObject& b = GameObject::Create("b", &parent.GetTransform());
    GameObject& c = GameObject::Create("c", &parent.GetTransform());
    // The children go from a, b, c to c, a, b: the others keep their order and move up by one.
    c.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(c.GetTransform().GetSiblingIndex(), 0);
    EXPECT_EQ(a.GetTransform().GetSiblingIndex(), 1);
    a.GetTransform().SetAsLastSibling();
    EXPECT_EQ(parent.GetTransform().GetChild(1), &b.GetTransform());
    EXPECT_EQ(parent.GetTransform().GetChild(2), &a.GetTransform());
    // The order before this is c, b, a. An index past the end is clamped to the last place, so 99
    // becomes 2.
    b.GetTransform().SetSiblingIndex(99);
    EXPECT_EQ(b.GetTransform().GetSiblingIndex(), 2);
    // An object without a parent has no siblings to be counted among, and -1 says so.
    EXPECT_EQ(parent.GetTransform().GetSiblingIndex(), -1);
}

} // namespace
} // namespace wr
