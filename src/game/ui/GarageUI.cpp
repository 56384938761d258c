/*
 * Keeps the id from the last car event and recomputes the whole menu state from it and the profile
 * in apply, so the two events may come in either order.
 */
#include "game/ui/GarageUI.h"

#include "engine/UI.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/CarsMenuManager.h"

namespace wr {

void GarageUI::Awake() {
    Instance = Self<GarageUI>();
    carToken = CarsMenuManager::OnUpdateCar.Subscribe([this](int carId) { onUpdateCar(carId); });
    profileToken = ProfileManager::onUpdateProfile.Subscribe([this] { apply(); });
}

void GarageUI::onUpdateCar(int carId) {
    chosenCarId = carId;
    apply();
}

void GarageUI::apply() {
    // Without a loaded profile the car counts as locked.
    const bool go = ProfileManager::Data() && ProfileManager::IsCarPurchased(chosenCarId);
    if (Button* play = playButton.Get()) {
        play->Object().SetActive(true);
        play->Interactable = go;
    }
    if (GameObject* locked = carLockedPanel.Get())
        locked->SetActive(!go);
    if (GameObject* ready = carGoPanel.Get())
        ready->SetActive(go);
}

} // namespace wr
