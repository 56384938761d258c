#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

class Button;

// Switches the garage menu between the go state (the car on display is owned: play can be pressed) and
// the locked state (play shows but cannot be pressed, the locked panel with the purchase control shows)
// whenever the displayed car changes or the profile changes (a purchase unlocks the car).
class GarageUI : public Component {
public:
    // The garage screen; null while none is awake.
    static inline PerWorld<Ref<GarageUI>> Instance{};
    // Set in the scene.
    Ref<GameObject> carLockedPanel;
    Ref<GameObject> carGoPanel;
    Ref<Button> playButton;

    void Awake() override;

    // The car on display, as last announced.
    int ChosenCarId() const { return chosenCarId; }

private:
    void onUpdateCar(int carId);
    void apply();

    int chosenCarId = 0;
    EventToken carToken;
    EventToken profileToken;
};

} // namespace wr
