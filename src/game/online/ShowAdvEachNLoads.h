#pragma once

#include "engine/PerWorld.h"

namespace wr {

// Counts menu loads and decides when an interstitial advert is due. Not built yet: the flag is only
// set by hand (tests).
class ShowAdvEachNLoads {
public:
    // An interstitial advert is due.
    static inline PerWorld<bool> IsAdsNeeded{false};
};

} // namespace wr
