/*
 * Builds the reusable pieces of the canvas interface as child objects, and gives panels an
 * animated way to appear and disappear. The overloads that take a layout record build on the plain
 * ones or on AddUIElement, then apply the record's colours and placement. Panel movement runs in
 * an Animator whose states share one PanelPose, so opening and closing continue from the same
 * level.
 */
#include "content/UIParts.h"

#include <algorithm>
#include <utility>

#include <memory>

#include "engine/Animation.h"
#include "game/presentation/Bar.h"
#include "game/presentation/UIAudio.h"
#include "game/profile/RequiredAsset.h"
#include "game/ui/TranslateByKey.h"

namespace wr::content {

RectTransform& AddUIElement(GameObject& object) {
    return object.AddComponent<RectTransform>();
}

void TranslateText(Text& text, std::string key) {
    text.Object().AddComponent<TranslateByKey>().key = std::move(key);
}

// Leaves the button's own rectangle unplaced, which is up to the caller or the layout overload.
// The label stretches over the button and so follows its size. With an empty labelKey no
// translator is attached and the label's text is left to the caller.
Button& AddButton(GameObject& parent, std::string name, const std::string& labelKey, const glm::vec4& color,
                  float cornerRadius, float fontSize) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    AddUIElement(object);
    Image& image = object.AddComponent<Image>();
    image.Sprite = "rounded";
    image.Color = color;
    image.CornerRadius = cornerRadius;
    Button& button = object.AddComponent<Button>();
    object.SetTag(UIAudio::ClickTag);
    GameObject& text = GameObject::Create("Label", &object.GetTransform());
    AddUIElement(text).Stretch();
    Text& label = text.AddComponent<Text>();
    label.FontSize = fontSize;
    if (!labelKey.empty())
        TranslateText(label, labelKey);
    return button;
}

Button& AddButton(GameObject& parent, std::string name, const std::string& labelKey,
                  const UiLayout::Button& layout) {
    Button& button =
        AddButton(parent, std::move(name), labelKey, layout.Color, layout.CornerRadius, layout.FontSize);
    layout.ApplyTo(*button.Object().GetComponent<RectTransform>());
    // The tint is a ratio per channel that turns the normal colour into the selected one when
    // multiplied: normal 0.5 and selected 0.25 give 0.5. The floor of 1/255 keeps a channel of 0
    // from dividing by zero.
    if (layout.SelectedColor)
        button.DisabledTint = *layout.SelectedColor / glm::max(layout.Color, glm::vec4(1.0f / 255));
    return button;
}

Text& AddLabel(GameObject& parent, std::string name, float size, TextAnchor align) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    AddUIElement(object);
    Text& text = object.AddComponent<Text>();
    text.FontSize = size;
    text.Bold = true;
    text.Alignment = align;
    text.Wrap = false;
    return text;
}

// Colour, size and placement come from the record, but alignment stays the caller's choice.
Text& AddLabel(GameObject& parent, std::string name, const UiLayout::Label& layout, TextAnchor align) {
    Text& text = AddLabel(parent, std::move(name), layout.FontSize, align);
    text.Color = layout.Color;
    layout.ApplyTo(*text.GetComponent<RectTransform>());
    return text;
}

Image& AddVeil(GameObject& parent, const glm::vec4& color) {
    GameObject& veil = GameObject::Create("Veil", &parent.GetTransform());
    AddUIElement(veil).Stretch();
    Image& image = veil.AddComponent<Image>();
    image.Color = color;
    return image;
}

GameObject& AddBox(GameObject& parent, std::string name, const UiLayout::Box& layout) {
    GameObject& box = GameObject::Create(std::move(name), &parent.GetTransform());
    layout.ApplyTo(AddUIElement(box));
    Image& frame = box.AddComponent<Image>();
    frame.Sprite = "rounded";
    frame.Color = layout.Color;
    frame.CornerRadius = layout.CornerRadius;
    return box;
}

Bar& AddBar(GameObject& parent, std::string name, const UiLayout::Box& layout) {
    GameObject& box = AddBox(parent, std::move(name), layout);
    Image& frame = *box.GetComponent<Image>();
    GameObject& handle = GameObject::Create("Fill", &box.GetTransform());
    RectTransform& handleRect = AddUIElement(handle);
    // With zero offsets the fill's edges lie exactly on its anchors, so moving an anchor resizes
    // it. The upper right anchor is not set here.
    handleRect.AnchorMin = {0.0f, 0.0f};
    handleRect.SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
    Image& fill = handle.AddComponent<Image>();
    fill.Sprite = frame.Sprite;
    fill.Color = frame.Color;
    fill.CornerRadius = frame.CornerRadius;
    // The box's look has moved to the fill, so the frame turns transparent. This must follow the
    // copy of its colour, or the fill would be invisible too.
    frame.Color.w = 0.0f;
    Bar& bar = box.AddComponent<Bar>();
    bar.handler = handleRect.Self<RectTransform>();
    return bar;
}

namespace {

// How far one panel stands between hidden (0) and shown (1), and where it stood when its current
// movement began, so that a close during the opening turns back from there. The level is also the
// controller's float "level", on which a movement that started part of the way ends early.
struct PanelPose {
    UiLayout::PanelAnimation Timing;
    Animator* Controller = nullptr; // owns the states that hold this pose
    float Level = 0;
    // Set on entering "showing" or "hiding"; the steps of those states measure from it.
    float From = 0;

    // Opacity eases out; the size follows it from the hidden scale.
    void Apply(GameObject& panel, float level) {
        // A late frame can carry the level past either end, so it is clamped before the animator's
        // conditions see it.
        Level = std::clamp(level, 0.0f, 1.0f);
        Controller->SetFloat("level", Level);
        // At level 0.5 this gives 0.75; with a hidden scale of 0.8 the panel is then drawn at 0.8
        // + 0.2 * 0.75 = 0.95.
        const float eased = 1.0f - (1.0f - Level) * (1.0f - Level);
        if (auto* group = panel.GetComponent<CanvasGroup>())
            group->Alpha = eased;
        const float scale = Timing.HiddenScale + (1.0f - Timing.HiddenScale) * eased;
        panel.GetTransform().SetLocalScale({scale, scale, 1.0f});
    }
};

// Switches the direct children and not the panel, which carries the animator and has to stay
// active to be shown again. A child that other code switched off comes back on with the next
// showing.
void setContentActive(GameObject& panel, bool active) {
    for (Transform* child : panel.GetTransform().Children())
        child->Object().SetActive(active);
}

void setUsable(GameObject& panel, bool usable) {
    if (auto* group = panel.GetComponent<CanvasGroup>()) {
        group->Interactable = usable;
        group->BlocksRaycasts = usable;
    }
}

} // namespace

// The panel is driven by the triggers "show", "hide", "instaShow" and "instaHide". Children are
// looked up when a state is entered, so they may be added after this call. A movement ends when
// the level reaches its end or when its full duration has passed, whichever comes first.
void AddPanelAnimation(GameObject& panel) {
    // The state callbacks hold the pose by shared pointer, so it outlives this function and lasts
    // as long as they do.
    auto pose = std::make_shared<PanelPose>();
    pose->Timing = RequireAsset<UiLayout>(UiLayout::Path)->Panels;
    const float showSeconds = pose->Timing.ShowSeconds;
    const float hideSeconds = pose->Timing.HideSeconds;

    panel.AddComponent<CanvasGroup>();
    Animator& animator = panel.AddComponent<Animator>();
    // Panels keep moving while game time is slowed or stopped.
    animator.UnscaledTime = true;
    animator.SetFloat("level", 0);
    pose->Controller = &animator;
    using Kind = Animator::ConditionKind;
    animator.States = {
        {"hidden",
         [pose](GameObject& o) {
             pose->Apply(o, 0);
             setUsable(o, false);
             setContentActive(o, false);
         },
         nullptr},
        {"showing",
         [pose](GameObject& o) {
             // Reopening at level 0.4 starts from 0.4, so only 0.6 of showSeconds remains.
             pose->From = pose->Level;
             setContentActive(o, true);
             setUsable(o, true);
         },
         [pose, showSeconds](GameObject& o, float t) { pose->Apply(o, pose->From + t / showSeconds); }},
        {"shown",
         [pose](GameObject& o) {
             // Repeats the work of "showing" because "instaShow" can lead here without passing
             // through it.
             setContentActive(o, true);
             setUsable(o, true);
             pose->Apply(o, 1);
         },
         nullptr},
        {"hiding",
         [pose](GameObject& o) {
             pose->From = pose->Level;
             // Input stops as soon as closing begins, while the children stay active so that the
             // fade is visible; "hidden" switches them off.
             setUsable(o, false);
         },
         [pose, hideSeconds](GameObject& o, float t) { pose->Apply(o, pose->From - t / hideSeconds); }},
    };
    // A movement that starts part of the way ends as soon as it gets there.
    animator.Transitions = {
        {"", "shown", {{Kind::Trigger, "instaShow"}}},
        {"", "hidden", {{Kind::Trigger, "instaHide"}}},
        {"", "showing", {{Kind::Trigger, "show"}}},
        {"", "hiding", {{Kind::Trigger, "hide"}}},
        {"showing", "shown", {{Kind::Greater, "level", 0.9999f}}},
        {"showing", "shown", {}, showSeconds},
        {"hiding", "hidden", {{Kind::Less, "level", 0.0001f}}},
        {"hiding", "hidden", {}, hideSeconds},
    };
}

} // namespace wr::content
