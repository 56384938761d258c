#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class TubeController;

// A trigger volume inside a segment, where the player's car has finished with it: when the player's car
// itself (not a bot, not a child collider of the car) enters, the segment is recycled.
class TubeLeaveTrigger : public Component {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<TubeController> tube;
};

} // namespace wr
