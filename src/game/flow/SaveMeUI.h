#pragma once

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

// The continue offer that opens when the player's car crashes. The offer itself (paid and free
// continues) is not built yet: for now every crash goes straight to the end of the run.
class SaveMeUI : public Component {
public:
    static inline PerWorld<Ref<SaveMeUI>> Instance{};

    // Called by the player's car as it crashes; nothing while no offer exists in the scene.
    static void Show();

    void Awake() override;

private:
    // The run cannot be continued: the finish screen opens.
    void endOfRun();
};

} // namespace wr
