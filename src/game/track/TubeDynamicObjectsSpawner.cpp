#include "game/track/TubeDynamicObjectsSpawner.h"

namespace wr {

void TubeDynamicObjectsSpawner::Clear() {}

void TubeDynamicObjectsSpawner::Deserialize(const TubeData& /*tubeData*/) {}

} // namespace wr
