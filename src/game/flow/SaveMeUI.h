#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/state/GameState.h"

namespace wr {

class PanelUI;
class Text;

// The continue offer that opens when the player's car crashes: pay keys to drive on (the price doubles
// with every paid continue of the run, up to the number the "keys" upgrade allows), or once per run
// drive on for free against a rewarded advert that is shown when the run finally ends. Taking neither
// within 2.5 s of game time, or a crash with no continue left, ends the run on the finish screen.
class SaveMeUI : public Component {
public:
    // Game seconds the offer waits before the run ends.
    static constexpr double SkipSeconds = 2.5;

    static inline PerWorld<Ref<SaveMeUI>> Instance{};

    // Set in the scene: the keys the player owns, the price of the next paid continue, and the holder
    // of the free continue's control.
    Ref<Text> keysNumberField;
    Ref<Text> price;
    Ref<GameObject> saveAdvContainer;

    // Called by the player's car as it crashes: the offer, or straight to the end of the run. Nothing
    // while no offer exists in the scene.
    static void Show();
    // The offer is on screen.
    static bool IsShowing();

    // Pay keys; without enough of them the player goes to the shop with the clock frozen.
    void onClick_Save();
    // The free continue; its advert is owed at the end of the run.
    void onClick_SaveAdv();
    // Turn the offer down: the run ends now.
    void onClick_Skip();

    // Keys the next paid continue costs: 2 to the power of the paid continues taken.
    int KeyPrice() const;
    // Paid continues taken in this run, and whether the free one was.
    int UsesCount() const { return usesCount; }
    bool AdvFlag() const { return advFlag; }

    void Awake() override;

private:
    PanelUI* panel() const { return panelRef.Get(); }
    void show();
    Routine skip();
    // Hides the offer and stops its routines.
    void close();
    // The run cannot or will not be continued: the finish screen, after the owed advert.
    void endOfRun();
    void revive();
    void onBackFromShopUI();
    void onChangeGameState(GameState state);

    Ref<PanelUI> panelRef;
    int usesCount = 0;
    bool advFlag = false;
    EventToken stateToken;
    EventToken shopToken;
    EventToken crashToken;
    // The game clock's stop held while the player is in the shop for keys.
    TimeStop shopStop;
};

} // namespace wr
