#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class TubeCarController;

// The spot on the garage platform where the car on display stands. Only one car is ever under it.
class CarSpawner : public Component {
public:
    // The displayed car, or none.
    Ref<TubeCarController> playerCar;

    // Replaces whatever stands here by a still model of the car (the catalogue's start car, with a
    // warning, for an id the catalogue does not know) that becomes the player's car.
    void Spawn(int chosenCarId);
};

} // namespace wr
