/*
 * Clears the display spot, builds the chosen car under it and makes that the player's car in
 * model-only form. The handle is reset before the new car is made, so after a failed spawn
 * playerCar is empty and does not refer to the old car.
 */
#include "game/ui/CarSpawner.h"

#include <string>

#include "engine/Log.h"
#include "game/car/TubeCarController.h"
#include "game/profile/CarsData.h"
#include "game/profile/GameData.h"

namespace wr {

void CarSpawner::Spawn(int chosenCarId) {
    // The previous car goes first: the one under the spot, and the one that left it for a run.
    Transform& spot = GetTransform();
    // Runs from the last child down, so the remaining indices stay valid even if a destroyed child
    // leaves the list at once.
    for (size_t i = spot.ChildCount(); i-- > 0;)
        GameObject::Destroy(spot.GetChild(i)->Object());
    if (TubeCarController* previous = playerCar.Get())
        GameObject::Destroy(previous->Object());
    playerCar.Reset();

    const CarData* data = GameData::Instance->GetCarByID(chosenCarId);
    if (!data) {
        const int fallback = GameData::Instance->StartCarId;
        Log::Warning("CarSpawner: no car " + std::to_string(chosenCarId) + " in the catalogue; showing car " +
                     std::to_string(fallback));
        // The start car may be unknown as well; data then stays null, nothing is spawned and the
        // error below is logged.
        data = GameData::Instance->GetCarByID(fallback);
    }
    GameObject* made =
        data ? TubeCarController::Spawn(*data, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &spot) : nullptr;
    TubeCarController* car = made ? made->GetComponent<TubeCarController>() : nullptr;
    if (!car) {
        Log::Error("CarSpawner: the car " + std::to_string(chosenCarId) + " could not be created");
        return;
    }
    playerCar = car->Self<TubeCarController>();
    car->InitializePlayer();
    car->modelOnly = true;
}

} // namespace wr
