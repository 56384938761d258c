/*
 * Runs the turntable, its camera and the choice of car from one instance per world. Entering the
 * Menu state picks the current car, resets the camera and closes the platform; Update then turns
 * the set and moves the camera each frame while isActive holds. Browsing, purchases and menu entry
 * all meet in updateChosenCar, which places the car, stores it in the profile if owned and then
 * announces it. RotateTo0 suspends Update's work until the next Menu entry.
 */
#include "game/ui/CarsMenuManager.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "game/profile/CarData.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/CarSpawner.h"

namespace wr {

namespace {

glm::vec3 positionOf(const Ref<GameObject>& anchor) {
    const GameObject* object = anchor.Get();
    return object ? object->GetTransform().Position() : glm::vec3(0.0f);
}

// The car the garage shows: the profile's current car, or the start car before a profile is loaded.
int currentCarId() {
    return ProfileManager::Data() ? ProfileManager::GetCurrentCarId() : GameData::Instance->StartCarId;
}

bool owned(int carId) {
    return ProfileManager::Data() && ProfileManager::IsCarPurchased(carId);
}

} // namespace

void CarsMenuManager::Awake() {
    Instance = this;
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onUpdateGameState(s); });
}

void CarsMenuManager::OnDestroy() {
    // Clears the pointer only if it still refers to this object, so a newer instance that took
    // over in Awake is kept.
    if (Instance.Get() == this)
        Instance = nullptr;
}

TubeCarController* CarsMenuManager::PlayerCar() const {
    const CarSpawner* spawner = carSpawner.Get();
    return spawner ? spawner->playerCar.Get() : nullptr;
}

float CarsMenuManager::Yaw() const {
    // From where the set's forward points: exact for a set turned only about its vertical axis.
    const glm::vec3 forward = GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // atan2 gives -180 to 180 degrees: a forward of (-1, 0, 0) yields -90, which is returned as
    // 270.
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    return yaw < 0 ? yaw + 360.0f : yaw;
}

GameObject& CarsMenuManager::garageSet() {
    Transform* parent = GetTransform().Parent();
    return parent ? parent->Object() : Object();
}

void CarsMenuManager::updateChosenCar() {
    if (CarSpawner* spawner = carSpawner.Get())
        spawner->Spawn(chosenCarId);
    else
        Log::Error("CarsMenuManager: no car spawner");
    // A car that is merely being looked at is displayed and announced, but not written to the
    // profile.
    if (owned(chosenCarId))
        ProfileManager::SetCurrentCar(chosenCarId);
    OnUpdateCar.Raise(chosenCarId);
}

const CarData* CarsMenuManager::browse(const CarData* (GameData::*neighbour)(int) const) {
    CarsMenuManager* self = Instance.Get();
    if (!self)
        return nullptr;
    const CarData* car = ((*GameData::Instance).*neighbour)(self->chosenCarId);
    // A catalogue that hands back the same car causes no respawn and no event; its record is still
    // returned.
    if (car && car->id != self->chosenCarId) {
        self->chosenCarId = car->id;
        self->updateChosenCar();
    }
    return car;
}

const CarData* CarsMenuManager::Right() {
    return browse(&GameData::GetNextCar);
}

const CarData* CarsMenuManager::Left() {
    return browse(&GameData::GetPrevCar);
}

void CarsMenuManager::SpawnCar(int carId) {
    if (CarsMenuManager* self = Instance.Get()) {
        self->chosenCarId = carId;
        self->updateChosenCar();
    }
}

void CarsMenuManager::UpdateChosenCar() {
    if (CarsMenuManager* self = Instance.Get())
        self->updateChosenCar();
}

void CarsMenuManager::SetViewType(ViewType viewType, bool startCall) {
    CarsMenuManager* self = Instance.Get();
    if (!self)
        return;
    // The old target is saved before it is overwritten, because Update blends the look-at point
    // from it.
    self->startViewTarget = self->viewTarget;
    const bool main = viewType == ViewType::Main;
    self->baseCameraPosition = positionOf(main ? self->mainCameraPosition : self->secondaryCameraPosition);
    self->viewTarget = positionOf(main ? self->mainCameraViewTarget : self->secondaryCameraViewTarget);
    self->translateToPositionLerp = 0;
    // Starting from the camera's present place lets a new transition interrupt an unfinished one
    // without a jump in position.
    self->translateStartPosition = self->cameraPosition;
    if (startCall)
        self->lerpedViewTarget = self->viewTarget;
}

void CarsMenuManager::onUpdateGameState(GameState state) {
    if (state != GameState::Menu)
        return;
    // A car that was browsed to but not bought is dropped here in favour of the current one.
    chosenCarId = currentCarId();
    updateChosenCar();
    // Set ahead of SetViewType, which copies it to startViewTarget: both ends of the look-at blend
    // are then the main target.
    viewTarget = positionOf(mainCameraViewTarget);
    SetViewType(ViewType::Main, true);
    isActive = true;
    // The camera reaches the main view on the next frame, without a visible transition.
    translateToPositionLerp = 1;
    for (const Ref<GameObject>* half : {&platformLeft, &platformRight})
        if (GameObject* object = half->Get())
            object->GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

void CarsMenuManager::Update() {
    if (!isActive)
        return;
    const float dt = Time::DeltaTime();
    GetTransform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), TurnRate * dt);
    Camera* camera = carMenuCamera.Get();
    // A frame of 0.05 s adds 0.15. The value may pass 1, and the clamp then puts the camera
    // exactly at its goal. The test includes 1 so that the value set on menu entry still gets one
    // pass.
    if (translateToPositionLerp <= 1) {
        translateToPositionLerp += dt * ViewTransitionRate;
        const float t = std::clamp(translateToPositionLerp, 0.0f, 1.0f);
        cameraPosition = glm::mix(translateStartPosition, baseCameraPosition, t);
        lerpedViewTarget = glm::mix(startViewTarget, viewTarget, t);
    }
    if (camera) {
        // A window narrower than NarrowAspect sees less to the sides: the camera stands back along its line
        // of sight until the set is as wide in the picture as at that shape.
        const float aspect = Application::ScreenHeight() > 0
                                 ? float(Application::ScreenWidth()) / float(Application::ScreenHeight())
                                 : NarrowAspect;
        // A 1000 by 1600 window has an aspect of 0.625, so the distance doubles; from 1.25 upwards
        // the factor stays 1. cameraPosition itself is not scaled, so the next transition starts
        // from the unscaled place.
        const float pullBack = std::max(1.0f, NarrowAspect / aspect);
        camera->GetTransform().SetPosition(lerpedViewTarget + (cameraPosition - lerpedViewTarget) * pullBack);
        camera->GetTransform().LookAt(lerpedViewTarget);
    }
}

Routine CarsMenuManager::RotateTo0() {
    CarsMenuManager* self = Instance.Get();
    if (!self)
        co_return;
    self->isActive = false;
    float angle = self->Yaw();
    // From 100 degrees the angle falls to 0, from 200 it rises to 360. The clamp lands exactly on
    // either end, which is what stops the loop.
    const float direction = angle < 180 ? -1.0f : 1.0f;
    while (angle > 0 && angle < 360) {
        angle = std::clamp(angle + direction * RotateTo0Rate * Time::DeltaTime(), 0.0f, 360.0f);
        // The routine belongs to whoever awaits it: the set may be gone by the next frame.
        self = Instance.Get();
        if (!self)
            co_return;
        self->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0)));
        co_await NextFrame{};
    }
}

Routine CarsMenuManager::Open() {
    float pos = 0;
    while (pos < 1) {
        // At 4 units per second the move takes about a quarter of a second; the clamp makes the
        // last step land exactly on 1.
        pos = std::clamp(pos + Time::DeltaTime() * OpenRate, 0.0f, 1.0f);
        CarsMenuManager* self = Instance.Get();
        if (!self)
            co_return;
        for (auto [half, x] : {std::pair{&self->platformLeft, pos}, std::pair{&self->platformRight, -pos}})
            if (GameObject* object = half->Get()) {
                Transform& transform = object->GetTransform();
                glm::vec3 position = transform.Position();
                position.x = x;
                transform.SetPosition(position);
            }
        co_await NextFrame{};
    }
}

void CarsMenuManager::Activate() {
    if (CarsMenuManager* self = Instance.Get())
        self->garageSet().SetActive(true);
}

void CarsMenuManager::Deactivate() {
    if (CarsMenuManager* self = Instance.Get())
        self->garageSet().SetActive(false);
}

} // namespace wr
