#include "game/online/TitleDataService.h"

#include "engine/World.h"

namespace wr {

void TitleDataService::Awake() {
    Instance = Self<TitleDataService>();
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
}

} // namespace wr
