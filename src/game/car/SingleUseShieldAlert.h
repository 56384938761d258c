#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/state/GameState.h"

namespace wr {

class Text;

// The in-run hint that a double tap raises a shield, with the number of shields held at the start of
// the run (it is not refreshed as they are used). Shown only while the player holds some.
class SingleUseShieldAlert : public Component {
public:
    // Set in the scene: the hint's text, from the localized "shield_tip" with the count for {0}.
    Ref<Text> count;

    void Awake() override;

private:
    void onChangeGameState(GameState state);
    void showHint();

    // Shields held at the start of the run.
    int held = 0;
    EventToken stateToken;
    EventToken languageToken;
};

} // namespace wr
