#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/state/GameState.h"

namespace wr {

class Text;

// A booster button of the in-run panel, bound to one single-use item of the profile. It is offered for
// the first 7 s of a run while the player holds the item. The score and coin boosters can be used three
// times in a run, each use raising the run's base factor (+5, +2, +3); the start nitro and the random
// booster (one of the three others) once.
class SingleUseManager : public Component {
public:
    // Seconds the button is offered from the start of a run.
    static constexpr float OfferSeconds = 7;

    // Set in the scene: the item ("score_multiplayer", "coins_multiplayer", "start_nitro" or "random")
    // and the text that shows how many are held, "x<count>".
    std::string SingleUseName;
    Ref<Text> count;

    // Bound to the button's click.
    void onClick_use();

    int UsesCount() const { return usesCount; }

    void Awake() override;
    void Update() override;

private:
    void onChangeGameState(GameState state);
    // Shows the number held; the button stays only while some are held.
    void refresh();

    int usesCount = 0;
    float disableButtonTimer = 0;
    EventToken stateToken;
};

} // namespace wr
