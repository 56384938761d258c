#include "game/ui/CarsMenuManager.h"

#include <string>

#include "engine/Log.h"
#include "game/car/TubeCarController.h"
#include "game/flow/GameManager.h"
#include "game/profile/CarsData.h"
#include "game/profile/ProfileManager.h"

namespace wr {

namespace {

// The car shown when the profile's car is unknown.
constexpr int FallbackCarId = 1;

} // namespace

void CarsMenuManager::Awake() {
    Instance = this;
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onUpdateGameState(s); });
}

void CarsMenuManager::OnDestroy() {
    if (Instance.Get() == this)
        Instance = nullptr;
}

TubeCarController* CarsMenuManager::PlayerCar() const {
    return playerCar.Get();
}

GameObject& CarsMenuManager::garageSet() {
    Transform* parent = GetTransform().Parent();
    return parent ? parent->Object() : Object();
}

const CarData* CarsMenuManager::Right() {
    CarsMenuManager* self = Instance.Get();
    return self ? CarsData::Instance().GetCarByID(self->chosenCarId) : nullptr;
}

const CarData* CarsMenuManager::Left() {
    return Right();
}

Routine CarsMenuManager::RotateTo0() {
    co_return;
}

Routine CarsMenuManager::Open() {
    co_return;
}

void CarsMenuManager::Activate() {
    if (CarsMenuManager* self = Instance.Get())
        self->garageSet().SetActive(true);
}

void CarsMenuManager::Deactivate() {
    if (CarsMenuManager* self = Instance.Get())
        self->garageSet().SetActive(false);
}

void CarsMenuManager::onUpdateGameState(GameState state) {
    if (state != GameState::Menu)
        return;
    chosenCarId = ProfileManager::Data() ? ProfileManager::GetCurrentCarId() : FallbackCarId;
    spawn(chosenCarId);
    OnUpdateCar.Raise(chosenCarId);
}

void CarsMenuManager::spawn(int carId) {
    GameObject* spot = carSpawner.Get();
    if (!spot) {
        Log::Error("CarsMenuManager: no car spawn point");
        return;
    }
    // Only one car is ever on display: the old one goes first (it left the spawn point for the run).
    Transform& spawnTransform = spot->GetTransform();
    for (size_t i = spawnTransform.ChildCount(); i-- > 0;)
        GameObject::Destroy(spawnTransform.GetChild(i)->Object());
    if (TubeCarController* previous = playerCar.Get())
        GameObject::Destroy(previous->Object());
    playerCar.Reset();

    const CarsData& cars = CarsData::Instance();
    const CarData* data = cars.GetCarByID(carId);
    if (!data) {
        Log::Warning("CarsMenuManager: no car " + std::to_string(carId) + " in the catalogue; showing car " +
                     std::to_string(FallbackCarId));
        data = cars.GetCarByID(FallbackCarId);
    }
    GameObject* made =
        data ? data->Instantiate(glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &spawnTransform)
             : GameObject::Instantiate("Cars/car_" + std::to_string(FallbackCarId), &spawnTransform);
    TubeCarController* car = made ? made->GetComponent<TubeCarController>() : nullptr;
    if (!car) {
        Log::Error("CarsMenuManager: the car " + std::to_string(carId) + " could not be created");
        return;
    }
    if (data)
        car->SetCarData(*data);
    playerCar = car->Self<TubeCarController>();
    car->InitializePlayer();
    car->modelOnly = true;
}

} // namespace wr
