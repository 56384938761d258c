#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace wr {

class Light;

// A failing lamp: after 5 s, the light on the object stutters off and on (off 0.05 s, on 0.05 s, off
// 0.15 s, on 0.05 s, off 0.1 s, on 0.05 s, off 0.1 s) and then burns for 5 s, over and over.
class BrokenLighting : public Component {
public:
    // Looked up when the routine starts.
    Ref<Light> l;

    void Start() override;

private:
    Routine blink();
};

} // namespace wr
