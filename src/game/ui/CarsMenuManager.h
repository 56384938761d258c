#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/flow/GameState.h"

namespace wr {

struct CarData;
class TubeCarController;

// The garage set shown in the menu. The carousel is not built yet: what stands here is the part a run
// needs. On every Menu entry the previous player car goes and the chosen car (the profile's, else car 1)
// is created at the spawn point as a still model that becomes the player's car. The carousel routines
// end at once and the arrows keep the car.
class CarsMenuManager : public Component {
public:
    static inline PerWorld<CarsMenuManager*> Instance{nullptr};
    // Raised every time the displayed car is (re)placed, with its car id.
    static inline Event<int> OnUpdateCar;

    // Where the displayed car stands, set in the scene.
    Ref<GameObject> carSpawner;

    // The next / previous car of the catalogue; the displayed car's record for now (null when none).
    static const CarData* Right();
    static const CarData* Left();
    // Turns the carousel back to yaw 0; ends when it gets there.
    static Routine RotateTo0();
    // Slides the platform halves apart; ends when they are open.
    static Routine Open();
    // Shows / hides the garage set (the parent object of this component's object).
    static void Activate();
    static void Deactivate();

    void Awake() override;
    void OnDestroy() override;

    // The car on display.
    int ChosenCarId() const { return chosenCarId; }
    TubeCarController* PlayerCar() const;

private:
    void onUpdateGameState(GameState state);
    void spawn(int carId);
    GameObject& garageSet();

    Ref<TubeCarController> playerCar;
    int chosenCarId = 0;
    EventToken stateToken;
};

} // namespace wr
