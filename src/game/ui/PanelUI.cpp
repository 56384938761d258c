/*
 * Keeps a panel's showing flag in step with the active state of its children. The four show and
 * hide methods return early when the state already matches, and otherwise go through setTrigger.
 * The flag changes last, so content being switched and onHide still see the previous value of
 * IsShowing.
 */
#include "game/ui/PanelUI.h"

namespace wr {

void PanelUI::Awake() {
    // Hidden until shown: the content starts inactive.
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
    // Counted before the children are switched, because a child's OnEnable may read the count to
    // tell a real showing from the scene build.
    ++triggerCount;
    for (Transform* child : GetTransform().Children())
        child->Object().SetActive(contentActive);
}

} // namespace wr
