#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class TubeDynamicObjectsSpawner;
class TubeLevelGenerator;

// One segment of the tube ring, on the segment's root object. Under it: the tube body (first child), the
// content root carrying the spawner, and the leave trigger.
class TubeController : public Component {
public:
    void Awake() override;

    // Stores the segment's slot in the ring.
    void Initialize(int index);
    // Recycles the segment: moves it beyond the farthest one, gives it a random whole-degree roll about
    // the tube axis, and refills it with the layout for the current fill number.
    void Recreate();

    int Index() const { return index; }

private:
    Ref<TubeLevelGenerator> levelController;
    Ref<TubeDynamicObjectsSpawner> currentDynamic;
    int index = 0;
};

} // namespace wr
