#pragma once

#include "engine/Object.h"
#include "engine/Routine.h"

namespace wr {

// The first scene's one job: loads the initialization scene in the background and switches to it once
// it is ready (plus ActivationDelaySeconds).
class PreloadScene : public Component {
public:
    void Start() override;

private:
    static Routine load();
};

} // namespace wr
