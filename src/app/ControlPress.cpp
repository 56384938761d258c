/*
 * Taps a button until a tap lands or the allowed frames run out, and finds buttons by name under
 * an object.
 */
#include "app/ControlPress.h"

#include <vector>

#include "engine/UI.h"

namespace wr {

bool PressControl(Button* control, const std::function<void()>& frame, int frames) {
    // Held as a Ref because frame() runs between tries and the button may be gone afterwards;
    // Get() then gives null.
    const Ref<Button> target = control ? control->Self<Button>() : Ref<Button>();
    for (int waited = 0;; ++waited) {
        Button* live = target.Get();
        if (!live)
            return false;
        if (EventSystem::Tap(*live))
            return true;
        // Tested after the tap, so frames = 0 still tries once.
        if (waited >= frames)
            return false;
        frame();
    }
}

Button* FindControl(const GameObject& under, std::string_view name) {
    std::vector<Button*> controls;
    under.GetComponentsInChildren<Button>(controls, true);
    for (Button* control : controls)
        if (control->Object().Name() == name)
            return control;
    return nullptr;
}

} // namespace wr
