#include "game/presentation/PanelUI.h"

#include <vector>

#include "engine/Animation.h"

namespace wr {

namespace {

// The controller on the object that plays the panel's triggers: an object may carry others (the in-run
// panel's new-best effect); without one that knows "instaShow", the first.
Animator* findPanelAnimator(const GameObject& object) {
    std::vector<Animator*> all;
    object.GetComponents(all);
    for (Animator* animator : all)
        for (const Animator::Transition& t : animator->Transitions)
            for (const Animator::Condition& c : t.Conditions)
                if (c.Kind == Animator::ConditionKind::Trigger && c.Parameter == "instaShow")
                    return animator;
    return all.empty() ? nullptr : all.front();
}

} // namespace

void PanelUI::Awake() {
    if (Animator* found = findPanelAnimator(Object())) {
        animator = found->Self<Animator>();
        // The first state, hidden, takes hold now rather than at the first frame.
        found->Apply();
        return;
    }
    for (Transform* child : GetTransform().Children())
        child->Object().SetActive(false);
}

void PanelUI::Start() {
    if (showByDefault)
        instaShow();
}

void PanelUI::show() {
    if (isShowing)
        return;
    setTrigger(withoutAnimations ? "instaShow" : "show", true);
    isShowing = true;
}

void PanelUI::hide() {
    if (!isShowing)
        return;
    setTrigger(withoutAnimations ? "instaHide" : "hide", false);
    onHide();
    isShowing = false;
}

void PanelUI::instaShow() {
    if (isShowing)
        return;
    setTrigger("instaShow", true);
    isShowing = true;
}

void PanelUI::instaHide() {
    if (!isShowing)
        return;
    setTrigger("instaHide", false);
    onHide();
    isShowing = false;
}

void PanelUI::setTrigger(const char* trigger, bool contentActive) {
    lastTrigger = trigger;
    ++triggerCount;
    if (Animator* a = animator.Get()) {
        a->SetTrigger(trigger);
        // The state it leads to starts now: an opening panel's content is there at once.
        a->Apply();
        return;
    }
    for (Transform* child : GetTransform().Children())
        child->Object().SetActive(contentActive);
}

} // namespace wr
