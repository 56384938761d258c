#pragma once

#include "engine/Object.h"
#include "engine/World.h"

namespace wr::desktop {

// Calls `visit(T&)` for every enabled component of kind T on a live, active object of `world`, in the
// world's order. The one place the renderer finds the components it draws (camera, lights, mesh
// renderers, particle emitters).
template <class T, class Visit>
void ForEachEnabled(const World& world, Visit&& visit) {
    for (const auto& object : world.Objects()) {
        if (object->IsDestroying() || !object->ActiveInHierarchy())
            continue;
        for (const auto& component : object->Components())
            if (auto* found = dynamic_cast<T*>(component.get()); found && found->Enabled())
                visit(*found);
    }
}

} // namespace wr::desktop
