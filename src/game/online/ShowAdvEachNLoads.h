#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "game/state/GameState.h"

namespace wr {

// Shows an interstitial advert every N returns to the menu, N from the title data. The returns since the
// last interstitial are counted in the settings store, so the count survives application restarts.
class ShowAdvEachNLoads : public Component {
public:
    // Returns to the menu in this application run.
    static inline PerWorld<int> SessionScriptLoadsNumber{0};

    // An interstitial is due: adverts are on in the profile, this run has returned to the menu at least
    // twice, and the stored count has reached N.
    static bool IsAdsNeeded();
    // Returns to the menu since the last interstitial (settings key "ShowAdvEachNLoads").
    static int ScriptLoadsNumber();
    static void SetScriptLoadsNumber(int value);

    void Awake() override;

private:
    void onUpdateGameState(GameState state);

    EventToken stateToken;
};

} // namespace wr
