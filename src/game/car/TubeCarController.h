#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/car/TubeCarMode.h"
#include "game/profile/BonusType.h"
#include "game/profile/CarTuning.h"
#include "game/track/PlayerCar.h"

namespace wr {

class Animator;
class CarAudio;
class CarBonusController;
class Collider;
class RigidBody;
class ScoreCounter;
struct CarData;

// Drives one car, the player's or a bot's, along the inside wall of the tube (axis = world z). The car's
// place is an angle around the axis at `radius`, plus its z; the speed along +z goes into the physics
// body every physics step, so that the physics world moves the car and reports its contacts. Steering
// turns the angle; the speed rises in steps over a run and jumps with nitro. Each frame the body and the
// wheels are animated. On the root object of a car template, with the car's RigidBody, its trigger
// collider, CarAudio and ScoreCounter; the pickup collector sits on a child.
//
// A contact with an obstacle knocks the piece away or shatters it, for every car. The player's car is
// protected while its shield runs, while nitro runs and for the 2 s after nitro ends; otherwise the hit
// crashes it: the explosion shows, the body goes out of sight and the continue offer opens. A continue
// revives it where it stopped, with 2 s of shield.
//
// The car calls no one above it: what happens to the player's car is raised as events, and the mission
// tracking, the screen effects and the continue offer listen.
class TubeCarController : public Component, public PlayerCar {
public:
    // The player's car: set by InitializePlayer; empty while there is none.
    static inline PerWorld<Ref<TubeCarController>> Player{};

    // The steps of the player car's crash that happen above the car, raised in this order after the
    // crash sound whoever subscribed first: the continue offer opens (with no continue left it ends the
    // run at once), then the death is reported to the missions, then the death effect comes on.
    enum class CrashStep { Offer, Report, Effect };
    static constexpr CrashStep CrashSteps[] = {CrashStep::Offer, CrashStep::Report, CrashStep::Effect};
    // The player's car crashed: raised once for each step of CrashSteps.
    static inline Event<CrashStep> OnCrashed;
    // A continue made the player's car whole again.
    static inline Event<> OnRevived;
    // The player's car hit an obstacle and got through, protected by its shield or nitro.
    static inline Event<> OnObstacleSurvived;
    // The player's car made a full circle around the tube without letting go of the steering.
    static inline Event<> OnFullCircle;
    // A power-up of the player's car started with its duration in seconds (again: restarted), or a
    // shield was used up by a hit. The run HUD's timer icons listen.
    static inline Event<BonusType, float> OnPowerUpStarted;
    static inline Event<BonusType> OnPowerUpEnded;
    // The nitro of a car that is not a bot started (true) or ended (false).
    static inline Event<bool> OnNitro;
    // Every frame of a car that is not a bot: its speed as a share of its top speed.
    static inline Event<float> OnSpeedShare;

    // --- Template content, set by the car's template ---

    // Speeds, accelerations, turning rate and radius: the car's tuning asset, read when the car wakes.
    CarTuning Tuning;

    // Explosion effect, inactive until a crash.
    Ref<GameObject> explosion;
    // Nitro flames; optional.
    Ref<GameObject> nitroParticles;
    // Magnet and shield bubbles, each with a bool parameter "Active"; optional.
    Ref<Animator> magnetAnimator;
    Ref<Animator> shieldAnimator;
    // Every wheel, spun each frame about wheelAxis (their own axes).
    std::vector<Ref<GameObject>> wheels;
    glm::vec3 wheelAxis{1.0f, 0.0f, 0.0f};
    // The front wheels, turned with the steering about fWheelAxis.
    std::vector<Ref<GameObject>> fWheels;
    glm::vec3 fWheelAxis{0.0f, 1.0f, 0.0f};
    // The visible body, yawed with the steering.
    Ref<GameObject> carBody;
    // The body's parent, rolled with the steering.
    Ref<GameObject> carBodyContainer;
    // Children of the car that give the camera's pose at speed 0 and at maxSpeed.
    Ref<GameObject> CameraDirSlow;
    Ref<GameObject> CameraDirFast;

    // --- State read and written by other components ---

    // The car has crashed.
    bool Dead = false;
    // A still model (on the garage carousel): no motion, no animation, no collisions.
    bool modelOnly = false;

    float Speed() const override { return speed; }
    // The angle around the tube axis (radians, 0 at the top) and the smoothed steering (-1 .. 1), as the
    // next physics step starts from them (CarMotion).
    float Angle() const { return angle; }
    float Steer() const { return steerAcceleration; }
    float MaxSpeed() const override { return Tuning.maxSpeed; }
    // The speed the car accelerates to now; rises in steps up to MaxSpeed.
    float CurrentSpeedThreshold() const { return currentSpeedThreshold; }
    bool IsNitro() const { return nitroTimer > 0; }
    bool IsShield() const { return shieldTimer > 0; }
    // Nitro ended less than NitroAfterglowSeconds ago: the car still slows down, and is still protected.
    bool IsSlowDownAfterNitro() const { return nitroTimer > -NitroAfterglowSeconds; }
    static constexpr float NitroAfterglowSeconds = 2;
    TubeCarMode Mode() const { return mode; }
    // The pickup collector among the car's descendants, and the score counter on the car; null without.
    CarBonusController* BonusController() const { return bonusController; }
    wr::ScoreCounter* ScoreCounter() const { return scoreCounter; }
    // The catalogue record the car was made from; null until SetCarData.
    const CarData* GetCarData() const { return carData; }
    // The track's view of the car.
    GameObject& CarObject() override { return Object(); }
    bool IsDead() const override { return Dead; }
    PickupCollector* Collector() override;

    // Creates the car from the record's template as a child of `container`, at `position` and `rotation`
    // relative to the container, and hands it the record. Null (the engine logs the missing template)
    // when no template has that path.
    static GameObject* Spawn(const CarData& data, const glm::vec3& position, const glm::quat& rotation,
                             Transform* container);

    // --- Operations ---

    // Makes this car the player's: a "World pivot" 10 units ahead for the world bending, the camera's
    // target, time scale 1.
    void InitializePlayer();
    // Makes this car a bot: no speed steps of its own, ten units behind the player's car, looking out
    // for obstacles and the player's car; released at once.
    void InitializeBot();
    void SetCarData(const CarData& data) { carData = &data; }
    // Takes the car off the carousel and down onto the bottom of the tube; ends when it is there.
    Routine GoToStartPosition();
    // Releases the car: it drives from the next physics step on, heading +z.
    void Go();

    // Power-ups. A nitro or shield pickup sets its timer to the upgrade's duration only when that is
    // longer than what is left.
    void ActivateNitro();
    void ActivateShield();
    // The double-tap shield: 20 s, without the bubble; nothing while dead.
    void ActivateSingleUseShield();
    // The start-nitro booster: 20 s of nitro and 21 s of shield.
    void ActivateStartNitro();
    // A continue after a crash: the car is whole again where it stopped, with 2 s of shield.
    void ActivateSaveMe();
    // The garage car's short nitro burst (0.4 s); a press during a burst restarts the effects only.
    void SecretAction();
    // The magnet bubble.
    void setMagnetEffects(bool active);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;

private:
    friend struct TubeCarControllerAccess; // tests set the motion state directly

    // A line the bot looks along.
    struct BotRay {
        glm::vec3 Origin{0.0f};
        glm::vec3 Direction{0.0f, 0.0f, 1.0f};
    };

    // A bot's decisions, first action of its physics step: the speed threshold from the player's (more
    // while it has not got ahead yet), and the steering: to its random side while anything is ahead in
    // one of its three lanes, straight when the way is clear.
    void botLogic();
    // Full-circle mission check, last action of a physics step of the player's car.
    void checkFullCircle(float angle0, float steer0);
    // The shield bubble.
    void setShieldEffects(bool active);
    // Nitro flames and sound.
    void setNitroEffects(bool active);
    // The obstacle piece of a contact gives way: shattered (its chunks pushed ahead) or hidden.
    void knockAway(GameObject& piece);
    void crash();
    Routine secretNitroBurst();

    TubeCarMode mode = TubeCarMode::None;
    float speed = 0;
    float currentSpeedThreshold = 0; // starts at Tuning.currentSpeedThreshold
    float increaseSpeedTimer = 0;
    float angle = 0; // radians; 0 = top of the tube (y = +radius), pi = bottom
    float steerInput = 0;
    float steerAcceleration = 0;
    float nitroTimer = 0;
    float shieldTimer = 0;
    float oneSideTurnAngle = 0;
    bool fullCircleTriggered = false;
    glm::vec3 bodyStartPosition{0.0f};
    glm::quat targetBodyRotation{1, 0, 0, 0};
    glm::quat targetBodyContainerRotation{1, 0, 0, 0};
    glm::quat wheelsTargetRotation{1, 0, 0, 0};
    float startRotation = 0; // local yaw of carBody, degrees
    RoutineHandle disableSecretNitroCor;
    // A bot's look-ahead: from its position, one lane to its right and one to its left; the layers they
    // see; the side it dodges to (+1 or -1).
    BotRay botForwardRay1, botForwardRay2, botForwardRay3;
    uint32_t obstaclesMask = 0;
    float randomSteerInput = 1;

    RigidBody* rb = nullptr;                       // on the same object
    CarAudio* carAudio = nullptr;                  // on the same object
    CarBonusController* bonusController = nullptr; // on a descendant
    wr::ScoreCounter* scoreCounter = nullptr;      // on the same object
    const CarData* carData = nullptr;
};

} // namespace wr
