#pragma once

#include <glm/glm.hpp>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/state/GameState.h"

namespace wr {

class Camera;
class CarSpawner;
struct CarData;
class GameData;
class TubeCarController;

// The garage set shown in the menu: the car on display stands on a two-part platform that turns like a
// turntable, watched by the garage camera. Browsing the catalogue puts the next or previous car on
// display; an owned car becomes the profile's current car at once, so the car on display is the one the
// next run drives. On every Menu entry the current car is displayed again, the camera snaps to the main
// view and the platform closes. When a run starts the play sequence turns the car to face forward
// (RotateTo0) and slides the platform halves apart (Open) before the car drives down into the tube.
//
// On the turning object of the set (its parent is the whole set, shown and hidden by Activate and
// Deactivate). Every static operation does nothing when no instance exists.
class CarsMenuManager : public Component {
public:
    enum class ViewType { Main = 0, Side = 1 };

    static inline PerWorld<CarsMenuManager*> Instance{nullptr};
    // Raised every time the displayed car is (re)placed, with its car id.
    static inline Event<int> OnUpdateCar;

    // Degrees per second of the turntable, of RotateTo0's turn, and the platform's opening rate (units
    // per second).
    static constexpr float TurnRate = 45;
    static constexpr float RotateTo0Rate = 250;
    static constexpr float OpenRate = 4;
    // Camera transitions last 1 / this many seconds.
    static constexpr float ViewTransitionRate = 3;
    // Window shape (width / height) below which the camera stands back to keep the set in the picture.
    static constexpr float NarrowAspect = 1.25f;

    // --- Set in the scene ---

    // The camera the garage drives while the turntable turns (the game's camera: the chase camera takes
    // it from there).
    Ref<Camera> carMenuCamera;
    Ref<CarSpawner> carSpawner;
    // Camera destinations and look-at points of the two view types.
    Ref<GameObject> mainCameraPosition;
    Ref<GameObject> secondaryCameraPosition;
    Ref<GameObject> mainCameraViewTarget;
    Ref<GameObject> secondaryCameraViewTarget;
    // The halves of the platform, at local position zero while closed.
    Ref<GameObject> platformLeft;
    Ref<GameObject> platformRight;

    // The next / previous car of the catalogue, displayed when it differs from the car on display;
    // the car's record in any case (null when the catalogue has none).
    static const CarData* Right();
    static const CarData* Left();
    // Puts the car on display (after a purchase).
    static void SpawnCar(int carId);
    // Puts the car on display again.
    static void UpdateChosenCar();
    // Starts a camera transition to the view type's anchors; a start call makes the look-at point jump.
    static void SetViewType(ViewType viewType, bool startCall);
    // Turns the set back to yaw 0 the shorter way, stopping the turntable; ends when it gets there.
    static Routine RotateTo0();
    // Slides the platform halves 1 unit apart each; ends when they are open.
    static Routine Open();
    // Shows / hides the garage set (the parent object of this component's object).
    static void Activate();
    static void Deactivate();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The car on display.
    int ChosenCarId() const { return chosenCarId; }
    TubeCarController* PlayerCar() const;
    // The turntable turns and the camera is driven.
    bool IsActive() const { return isActive; }
    // The set's yaw, degrees in [0, 360).
    float Yaw() const;

private:
    void onUpdateGameState(GameState state);
    void updateChosenCar();
    // Displays the catalogue's neighbour of the car on display, when it is another car.
    static const CarData* browse(const CarData* (GameData::*neighbour)(int) const);
    GameObject& garageSet();

    float translateToPositionLerp = 2;
    glm::vec3 translateStartPosition{0.0f};
    // Where the transition has brought the camera (before it stands back for a narrow window).
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 baseCameraPosition{0.0f};
    glm::vec3 startViewTarget{0.0f};
    glm::vec3 viewTarget{0.0f};
    glm::vec3 lerpedViewTarget{0.0f};
    int chosenCarId = 0;
    bool isActive = true;
    EventToken stateToken;
};

} // namespace wr
