#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class Animator;

// A screen that opens and closes over the scene. It keeps a logical showing flag, so repeated calls are
// harmless and the closing hook runs once per close, and plays its opening and closing through the
// animation controller on its object, by the triggers "show", "hide", "instaShow" and "instaHide".
// The controller's states belong to content; their hidden end state leaves the panel's content (its
// child objects) inactive. The panel's own object stays active, so its components keep running while it
// is hidden. A panel without a controller jumps to the end states itself.
class PanelUI : public Component {
public:
    // Shows itself instantly before its first frame.
    bool showByDefault = false;
    // show and hide use the instant triggers.
    bool withoutAnimations = false;

    // Subclasses call it first from their own.
    void Awake() override;
    void Start() override;

    virtual void show();
    virtual void hide();
    void instaShow();
    void instaHide();
    // Stores the value in withoutAnimations: true makes later show and hide calls instant.
    void SetWithAnimation(bool value) { withoutAnimations = value; }

    bool IsShowing() const { return isShowing; }
    // The trigger set by the last call that changed the state, or null; and how many were set in all.
    const char* LastTrigger() const { return lastTrigger; }
    int TriggerCount() const { return triggerCount; }
    // The animation controller on the panel's object, or null.
    Animator* PanelAnimator() const { return animator.Get(); }

protected:
    // The closing hook, called on every close before the flag clears; empty here.
    virtual void onHide() {}

private:
    void setTrigger(const char* trigger, bool contentActive);

    bool isShowing = false;
    const char* lastTrigger = nullptr;
    int triggerCount = 0;
    Ref<Animator> animator;
};

} // namespace wr
