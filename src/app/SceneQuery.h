#pragma once

#include "engine/World.h"

namespace wr {

// The first component of type T on a live object of the running world, in creation order; null when
// none. A linear scan: for set-up code and tests, not for every frame.
template <class T>
T* FindObjectOfType() {
    for (const auto& object : World::Current().Objects())
        if (!object->IsDestroying())
            if (T* found = object->GetComponent<T>())
                return found;
    return nullptr;
}

} // namespace wr
