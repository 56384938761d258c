#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/state/GameState.h"

namespace wr {

class PanelUI;

// The main menu: opens the menu when the game scene starts, puts the menu back on every Menu entry, and
// owns the two sequences that start a run: the play sequence behind the play button (turn and open the
// carousel, drive the car down into the tube, release it, show the in-run panel, start the world
// bending) and the restart sequence that presses play by itself after "play again".
class MenuUI : public Component {
public:
    // The main menu of the game scene; null while none is awake.
    static inline PerWorld<Ref<MenuUI>> Instance{};
    // The next Menu entry starts a new run by itself; cleared by the restart sequence as it starts it.
    static inline PerWorld<bool> Restart{false};

    // Set in the scene: the menu panel (play button, car arrows) and the in-run panel.
    Ref<PanelUI> mainPanel;
    Ref<PanelUI> inGamePanel;

    void onClick_play();
    void onClick_leftCar();
    void onClick_rightCar();
    void onClick_carSecret();

    void Awake() override;
    void Start() override;

private:
    void onUpdateGameState(GameState state);
    Routine playSequence();
    Routine restartSequence();

    EventToken stateToken;
};

} // namespace wr
