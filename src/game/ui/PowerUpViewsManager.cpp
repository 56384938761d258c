/*
 * Passes each frame's time to the listed icons, up to the number listed at Awake.
 */
#include "game/ui/PowerUpViewsManager.h"

#include "engine/World.h"
#include "game/ui/PowerUpView.h"

namespace wr {

void PowerUpViewsManager::Awake() {
    limit = views.size();
}

void PowerUpViewsManager::Update() {
    const float dt = Time::DeltaTime();
    // The second bound covers a list that has become shorter since then.
    for (size_t i = 0; i < limit && i < views.size(); ++i)
        if (PowerUpView* view = views[i].Get())
            view->UpdateView(dt);
}

} // namespace wr
