#pragma once

#include "engine/Object.h"
#include "game/track/TubeData.h"

namespace wr {

// Fills a tube segment with the obstacles and pickups of a layout, borrowed from the object pools. Not
// built yet: a segment stays empty.
class TubeDynamicObjectsSpawner : public Component {
public:
    // Returns every object of the previous fill to its pool.
    void Clear();
    // Gives the tube body a random surface and places the layout's objects over the next physics steps.
    void Deserialize(const TubeData& tubeData);
};

} // namespace wr
