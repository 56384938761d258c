#pragma once

#include <functional>

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace wr {

class CanvasGroup;

// The full-screen fade panel: fades its scene in when the scene starts (showOnStart) and fades to
// opaque before a change (Transition). Everything on the panel follows its object's canvas group.
class SceneTransition : public Component {
public:
    // The most recently created fade panel.
    static inline PerWorld<Ref<SceneTransition>> Instance{};

    // Set in the scene: fade the scene in when it starts.
    bool showOnStart = false;
    // Set in the scene: the panel's opacity (0 transparent, 1 opaque).
    Ref<CanvasGroup> Group;

    // Fades the current panel to opaque, then runs the callback; with no panel nothing happens and the
    // callback is not run. A fade-in still running stops where it stands.
    static void Transition(std::function<void()> callback);

    // The panel's opacity; 0 without its canvas group.
    float Alpha() const;

    void Awake() override;
    void Start() override;

private:
    void setAlpha(float alpha);
    Routine fadeIn();
    Routine fadeOut(std::function<void()> callback);
};

} // namespace wr
