#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

// Teaches a new player to steer: while a run is played on a profile without a score yet, its object
// (the hint's text) shows, until the player first steers; from then on it stays hidden.
class SteerHint : public Component {
public:
    // The object shown and hidden; set in the scene.
    Ref<GameObject> hint;

    void Update() override;

    bool HasSteered() const { return steered; }

private:
    bool steered = false;
};

} // namespace wr
