#pragma once

#include "engine/Object.h"

namespace wr {

// A screen that opens and closes over the scene. It keeps a logical showing flag, so repeated calls are
// harmless and the closing hook runs once per close. The open and close animations are not made yet:
// each call records the animation trigger it would set ("show", "hide", "instaShow", "instaHide") and
// switches the panel's content (its child objects) active or inactive at once. The panel's own object
// stays active, so its components keep running while it is hidden.
class PanelUI : public Component {
public:
    // Shows itself instantly before its first frame.
    bool showByDefault = false;
    // show and hide use the instant triggers.
    bool withoutAnimations = false;

    void Awake() override;
    void Start() override;

    virtual void show();
    virtual void hide();
    void instaShow();
    void instaHide();
    void SetWithAnimation(bool value) { withoutAnimations = value; }

    bool IsShowing() const { return isShowing; }
    // The trigger set by the last call that changed the state, or null; and how many were set in all.
    const char* LastTrigger() const { return lastTrigger; }
    int TriggerCount() const { return triggerCount; }

protected:
    // The closing hook, called on every close before the flag clears; empty here.
    virtual void onHide() {}

private:
    void setTrigger(const char* trigger, bool contentActive);

    bool isShowing = false;
    const char* lastTrigger = nullptr;
    int triggerCount = 0;
};

} // namespace wr
