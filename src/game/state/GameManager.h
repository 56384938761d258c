#pragma once

#include <cstdint>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "game/state/GameState.h"

namespace wr {

// Holds the game state and broadcasts every change of it. All members are static; the component in the
// scene carries no data. Each operation stores the new state first and then raises OnChangeGameState,
// also when the state does not change (a Menu -> Menu change runs every menu reaction again).
class GameManager : public Component {
public:
    // The current state; Menu when the program starts.
    static wr::GameState GameState() { return state.Get(); }
    // Raised after every state assignment, with the stored state; subscribers run in subscription order.
    static inline Event<wr::GameState> OnChangeGameState;
    // The number of the current state period: it grows by one at every state assignment (before the
    // event), so work that noted it can tell whether the run, the finish screen or the menu visit it
    // belongs to is still the current one.
    static uint64_t Period() { return period.Get(); }

    // Menu; called by the main menu before its first frame.
    static void OnOpenMenu();
    // Playing; called by the play button.
    static void OnStartPlaying();
    // Finish; called by the finish screen.
    static void OnFinishPlaying();
    // Menu; called by the restart and garage buttons of the pause and finish screens.
    static void ResetGameScene();

private:
    static void set(wr::GameState value);
    static inline PerWorld<wr::GameState> state{wr::GameState::Menu};
    static inline PerWorld<uint64_t> period{0};
};

} // namespace wr
