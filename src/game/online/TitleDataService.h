#pragma once

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

// The game's remote settings, read from the backend's title data.
struct TitleData {
    // Returns to the menu between two interstitial adverts.
    int GarageAdvEachNLoads = 10;
};

// Holds the title data of this application run. Reading it from the backend is not built yet: Data keeps
// its defaults until then.
class TitleDataService : public Component {
public:
    // Exists from application start with the defaults.
    static inline PerWorld<TitleData> Data{};
    static inline PerWorld<Ref<TitleDataService>> Instance{};

    void Awake() override;
};

} // namespace wr
