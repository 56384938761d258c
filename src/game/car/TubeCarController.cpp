#include "game/car/TubeCarController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/Animation.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Shatter.h"
#include "engine/World.h"
#include "game/car/BotsManager.h"
#include "game/car/CameraController.h"
#include "game/car/CarAudio.h"
#include "game/car/CarBonusController.h"
#include "game/car/InputController.h"
#include "game/car/ScoreCounter.h"
#include "game/profile/CarData.h"
#include "game/profile/ProfileManager.h"
#include "game/track/CarMotion.h"
#include "game/track/CurveLevelController.h"

namespace wr {

namespace {

// Interpolation toward `to`; factors above 1 reach the target at once.
glm::quat towards(const glm::quat& from, const glm::quat& to, float factor) {
    return glm::slerp(from, to, std::clamp(factor, 0.0f, 1.0f));
}

// The sign used by the steering smoothing: 0 counts as positive.
float signOf(float value) {
    return value < 0 ? -1.0f : 1.0f;
}

// Upgrade names of the car's power-ups (kept as strings: looked up on every pickup).
const std::string NitroUpgrade = "nitro";
const std::string ShieldUpgrade = "shield";

// Protection of the boosters, a continue and the double-tap shield, seconds.
constexpr float StartNitroSeconds = 20;
constexpr float StartNitroShieldSeconds = 21;
constexpr float SingleUseShieldSeconds = 20;
constexpr float SaveMeShieldSeconds = 2;
// What a shield keeps after it took a hit, at most: enough to clear the rest of the obstacle.
constexpr float ShieldAfterHitSeconds = 0.5f;
// Where the body goes while the explosion plays: far out of sight.
constexpr glm::vec3 HiddenBodyPosition{0.0f, 0.0f, -2000.0f};
// Length of the garage car's nitro burst, seconds.
constexpr double SecretNitroSeconds = 0.4;
// One full turn around the tube, radians.
constexpr float FullCircle = 6.2831855f;

// The motion model.
// A crashed car rolls to a stop at this many times its acceleration.
constexpr float DeadDecelerationFactor = 3;
// A car's speed never falls below this while it is alive.
constexpr float LowestLiveSpeed = 1;

// The frame animation: degrees, and interpolation rates per second.
constexpr float WheelSpinDegreesPerSecond = -3000;
constexpr float FrontWheelSteerDegrees = 10;
constexpr float FrontWheelTurnRate = 20;
constexpr float BodyYawDegrees = 4;
constexpr float BodyRollDegrees = 4;
constexpr float BodyTurnRate = 8;
// A body yawed further than this at rest faces backwards on its model: its roll is mirrored.
constexpr float BackwardsBodyYaw = 90;

// A bot picks its side for the next obstruction from the sign of a draw in -BotSideDraw..BotSideDraw.
constexpr float BotSideDraw = 5;

// The world bends around a point this far ahead of the player's car.
constexpr float WorldPivotAhead = 10;

// The move from the carousel down onto the wall: the start rate of the interpolation, and its growth per
// second.
constexpr float StartMoveRate = 0.05f;
constexpr float StartMoveRateGrowth = 5;

// How the chunks of a shattered obstacle fly: pushed harder the closer they are (the push factor falls
// from ChunkPushNear at the car to 1 at ChunkPushNear - 1 units and beyond), by a random share, forward
// with an outward tilt, spinning up to half a turn a second about each axis.
constexpr float ChunkPushNear = 4;
constexpr float ChunkPushRandomMin = 1.1f;
constexpr float ChunkPushRandomMax = 1.5f;
constexpr float ChunkOutwardTilt = 0.05f;

} // namespace

void TubeCarController::Awake() {
    carAudio = GetComponent<CarAudio>();
    rb = GetComponent<RigidBody>();
    bonusController = GetComponentInChildren<CarBonusController>(true);
    scoreCounter = GetComponent<wr::ScoreCounter>();
    if (GameObject* body = carBody.Get())
        bodyStartPosition = body->GetTransform().LocalPosition();
    currentSpeedThreshold = Tuning.currentSpeedThreshold;
    Dead = false;
}

void TubeCarController::Start() {
    if (GameObject* body = carBody.Get())
        startRotation = body->GetTransform().LocalEulerAngles().y;
    if (GameObject* particles = nitroParticles.Get())
        particles->SetActive(false);
}

void TubeCarController::OnDestroy() {
    Time::SetTimeScale(1);
}

void TubeCarController::InitializePlayer() {
    GameObject& pivot = GameObject::Create("World pivot", &GetTransform());
    pivot.GetTransform().SetLocalPosition({0.0f, 0.0f, WorldPivotAhead});
    CurveLevelController::SetTarget(pivot);
    CameraController::SetTarget(this);
    Time::SetTimeScale(1);
    mode = TubeCarMode::Player;
    Player = Self<TubeCarController>();
    PlayerCar::Instance = Ref<PlayerCar>(Player.Get());
}

PickupCollector* TubeCarController::Collector() {
    // Looked up again while missing: a collector may be added after the car woke.
    if (!bonusController)
        bonusController = GetComponentInChildren<CarBonusController>(true);
    return bonusController;
}

GameObject* TubeCarController::Spawn(const CarData& data, const glm::vec3& position,
                                     const glm::quat& rotation, Transform* container) {
    GameObject* car = GameObject::Instantiate(data.TemplatePath(), container);
    if (!car)
        return nullptr;
    Transform& transform = car->GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    if (auto* controller = car->GetComponent<TubeCarController>())
        controller->SetCarData(data);
    return car;
}

void TubeCarController::InitializeBot() {
    mode = TubeCarMode::Bot;
    Tuning.increaseSpeedEachNSeconds = Tuning.Bot.increaseSpeedEachNSeconds;
    const TubeCarController* player = Player->Get();
    const glm::vec3 behind(0.0f, 0.0f, -Tuning.Bot.StartBehind);
    GetTransform().SetPosition((player ? player->GetTransform().Position() : glm::vec3(0.0f)) + behind);
    obstaclesMask = Layers::GetMask({"Obstacles", "Player"});
    Go();
}

void TubeCarController::botLogic() {
    if (const TubeCarController* player = Player->Get()) {
        const bool ahead =
            GetTransform().Position().z - Tuning.Bot.LeadDistance > player->GetTransform().Position().z;
        currentSpeedThreshold = player->currentSpeedThreshold + (ahead ? 0.0f : Tuning.Bot.CatchUpSpeed);
    }

    const Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::vec3 forward = transform.Forward();
    const glm::vec3 right = transform.Right() * Tuning.Bot.LaneOffset;
    botForwardRay1 = {position, forward};
    botForwardRay2 = {position + right, forward};
    botForwardRay3 = {position - right, forward};
    RaycastHit hit;
    bool blocked = false;
    for (const BotRay* ray : {&botForwardRay1, &botForwardRay2, &botForwardRay3})
        if (Physics::Raycast(ray->Origin, ray->Direction, Tuning.Bot.LookAhead, hit, obstaclesMask)) {
            blocked = true;
            break;
        }
    if (blocked) {
        steerInput = randomSteerInput;
    } else {
        steerInput = 0;
        randomSteerInput = signOf(Random::Range(-BotSideDraw, BotSideDraw));
    }
}

Routine TubeCarController::GoToStartPosition() {
    Transform& transform = GetTransform();
    transform.SetParent(nullptr);
    co_await NextFrame{};

    angle = glm::pi<float>();
    const glm::vec3 start = transform.Position();
    const glm::vec3 target(0.0f, -Tuning.radius, start.z);
    float lerp = 0;
    float timeFactor = StartMoveRate;
    // Starts slowly and speeds up: the rate itself grows by 5 per second.
    do {
        const glm::vec3 next = glm::mix(start, target, lerp);
        transform.Translate(next - transform.Position());
        lerp += Time::DeltaTime() * timeFactor;
        timeFactor += Time::DeltaTime() * StartMoveRateGrowth;
        co_await NextFrame{};
    } while (lerp < 1);
}

void TubeCarController::Go() {
    modelOnly = false;
    GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    if (rb)
        rb->SetKinematic(false);
}

void TubeCarController::FixedUpdate() {
    if (modelOnly)
        return;
    if (mode == TubeCarMode::Bot)
        botLogic();
    const float angle0 = angle;
    const float steer0 = steerInput;
    const float dt = Time::FixedDeltaTime();

    if (Dead) {
        steerInput = 0;
        speed = std::clamp(speed - DeadDecelerationFactor * Tuning.acceleration * dt, 0.0f,
                           currentSpeedThreshold);
    } else {
        if (shieldTimer > 0 && shieldTimer - dt <= 0)
            setShieldEffects(false);
        nitroTimer -= dt;
        shieldTimer -= dt;

        increaseSpeedTimer += dt;
        // The timer sums float steps of 0.02 s, which fall a hair short of the interval after exactly
        // N seconds; the tolerance keeps the steps on whole seconds (every 250 physics steps, not 251).
        constexpr float timerTolerance = 1e-4f;
        if (increaseSpeedTimer >= Tuning.increaseSpeedEachNSeconds - timerTolerance &&
            currentSpeedThreshold < Tuning.maxSpeed) {
            currentSpeedThreshold += Tuning.speedStep;
            increaseSpeedTimer = 0;
        }

        if (nitroTimer > 0)
            speed = std::clamp(speed + Tuning.nitroAcceleration * dt, LowestLiveSpeed,
                               Tuning.nitroSpeedThreshold);
        else if (speed > currentSpeedThreshold)
            speed -= Tuning.nitroAcceleration * dt;
        else
            speed = std::clamp(speed + Tuning.acceleration * dt, LowestLiveSpeed, currentSpeedThreshold);
        if (mode == TubeCarMode::Player)
            steerInput = InputController::SteeringValue;
    }

    Transform& transform = GetTransform();
    const glm::vec3 forward = transform.Forward();
    if (rb)
        rb->SetVelocity(forward * speed);

    // Steering is weaker at low speed and full from 2/3 of maxSpeed up.
    steerAcceleration = CarMotion::NextSteer(steerAcceleration, steerInput, dt);
    angle += CarMotion::AngleStep(Tuning, speed, steerAcceleration, dt);

    // On the wall: x and y from the angle, z as the body moved it; wheels toward the wall.
    const float z = transform.Position().z;
    const glm::vec3 position = CarMotion::WallPosition(Tuning, angle, z);
    transform.SetPosition(position);
    transform.LookAt(position + forward, glm::vec3(0.0f, 0.0f, z) - position);

    checkFullCircle(angle0, steer0);
}

void TubeCarController::Update() {
    if (modelOnly)
        return;
    const float dt = Time::DeltaTime();

    for (const Ref<GameObject>& wheel : wheels)
        if (GameObject* w = wheel.Get())
            w->GetTransform().Rotate(wheelAxis * (WheelSpinDegreesPerSecond * dt));

    wheelsTargetRotation = EulerRotation(fWheelAxis * (steerInput * FrontWheelSteerDegrees));
    for (const Ref<GameObject>& wheel : fWheels)
        if (GameObject* w = wheel.Get()) {
            Transform& t = w->GetTransform();
            t.SetLocalRotation(towards(t.LocalRotation(), wheelsTargetRotation, dt * FrontWheelTurnRate));
        }

    const float side = startRotation > BackwardsBodyYaw ? -1.0f : 1.0f;
    targetBodyRotation = EulerRotation({0.0f, steerInput * BodyYawDegrees + startRotation, 0.0f});
    targetBodyContainerRotation = EulerRotation({0.0f, 0.0f, steerInput * side * BodyRollDegrees});
    if (GameObject* body = carBody.Get()) {
        Transform& t = body->GetTransform();
        t.SetLocalRotation(towards(t.LocalRotation(), targetBodyRotation, dt * BodyTurnRate));
    }
    if (GameObject* container = carBodyContainer.Get()) {
        Transform& t = container->GetTransform();
        t.SetLocalRotation(towards(t.LocalRotation(), targetBodyContainerRotation, dt * BodyTurnRate));
    }

    // The screen effects follow the player's car alone: a bot driving beside it would fight over them.
    const bool drivesScreenEffects = mode != TubeCarMode::Bot;
    if (GameObject* particles = nitroParticles.Get()) {
        const bool active = particles->ActiveSelf();
        if (nitroTimer > 0 && !active) {
            setNitroEffects(true);
            if (drivesScreenEffects)
                OnNitro.Raise(true);
        } else if (nitroTimer <= 0 && active) {
            setNitroEffects(false);
            if (drivesScreenEffects)
                OnNitro.Raise(false);
        }
    }

    const float speedNormalized = speed / Tuning.maxSpeed;
    if (carAudio)
        carAudio->UpdateEngineSound(speedNormalized);
    if (drivesScreenEffects)
        OnSpeedShare.Raise(speedNormalized);
}

void TubeCarController::setNitroEffects(bool active) {
    if (GameObject* particles = nitroParticles.Get())
        particles->SetActive(active);
    if (carAudio)
        carAudio->SetActiveNitro(active);
}

} // namespace wr

namespace wr {

void TubeCarController::ActivateNitro() {
    const float seconds = ProfileManager::GetBonusInfo(NitroUpgrade);
    if (seconds <= nitroTimer)
        return;
    nitroTimer = seconds;
    OnPowerUpStarted.Raise(BonusType::Nitro, seconds);
}

void TubeCarController::ActivateShield() {
    const float seconds = ProfileManager::GetBonusInfo(ShieldUpgrade);
    if (seconds <= shieldTimer)
        return;
    shieldTimer = seconds;
    setShieldEffects(true);
    OnPowerUpStarted.Raise(BonusType::Shield, shieldTimer);
}

void TubeCarController::ActivateSingleUseShield() {
    if (Dead)
        return;
    shieldTimer = SingleUseShieldSeconds;
    OnPowerUpStarted.Raise(BonusType::Shield, SingleUseShieldSeconds);
}

void TubeCarController::ActivateStartNitro() {
    nitroTimer = StartNitroSeconds;
    shieldTimer = StartNitroShieldSeconds;
    OnPowerUpStarted.Raise(BonusType::Nitro, StartNitroSeconds);
}

void TubeCarController::ActivateSaveMe() {
    if (GameObject* blast = explosion.Get())
        blast->SetActive(false);
    if (GameObject* body = carBody.Get())
        body->GetTransform().SetLocalPosition(bodyStartPosition);
    shieldTimer = SaveMeShieldSeconds;
    Dead = false;
    if (mode == TubeCarMode::Player)
        OnRevived.Raise();
}

void TubeCarController::SecretAction() {
    setNitroEffects(true);
    if (!disableSecretNitroCor.IsRunning())
        disableSecretNitroCor = StartRoutine(secretNitroBurst());
}

Routine TubeCarController::secretNitroBurst() {
    co_await WaitForSeconds(SecretNitroSeconds);
    setNitroEffects(false);
    disableSecretNitroCor = RoutineHandle();
}

void TubeCarController::setShieldEffects(bool active) {
    if (Animator* animator = shieldAnimator.Get())
        animator->SetBool("Active", active);
}

void TubeCarController::setMagnetEffects(bool active) {
    if (Animator* animator = magnetAnimator.Get())
        animator->SetBool("Active", active);
}

void TubeCarController::OnTriggerEnter(Collider& other) {
    if (modelOnly || !other.Object().CompareTag("Obstacle"))
        return;
    knockAway(other.Object());
    if (mode == TubeCarMode::Bot)
        ++BotsManager::Made->ObstacleHits;
    if (mode != TubeCarMode::Player || Dead)
        return;
    if (shieldTimer > 0 || IsSlowDownAfterNitro()) {
        if (carAudio)
            carAudio->PlayCrashSound();
        // A shield is used up by one hit; nitro (and the slow-down after it) protects on its own.
        if (nitroTimer <= 0) {
            shieldTimer = std::min(ShieldAfterHitSeconds, shieldTimer);
            OnPowerUpEnded.Raise(BonusType::Shield);
        }
        OnObstacleSurvived.Raise();
        return;
    }
    crash();
}

void TubeCarController::knockAway(GameObject& piece) {
    Shatter* shatter = piece.GetComponent<Shatter>();
    if (!shatter) {
        piece.SetActive(false);
        return;
    }
    shatter->Release();
    const glm::vec3 carPosition = GetTransform().Position();
    for (size_t i = 0; i < shatter->ChunkCount(); ++i) {
        RigidBody* body = shatter->ChunkBody(i);
        if (!body)
            continue;
        const glm::vec3 at = body->GetTransform().Position();
        const glm::vec2 out(at.x, at.y);
        const glm::vec3 radial =
            glm::length(out) > 0 ? glm::vec3(glm::normalize(out), 0.0f) : glm::vec3(0.0f);
        // Forward with a slight outward tilt, harder for the chunks close to the car.
        const glm::vec3 direction = glm::normalize(glm::vec3(0.0f, 0.0f, 1.0f) + ChunkOutwardTilt * radial);
        const float distance = glm::distance(at, carPosition);
        const float push = speed * std::clamp(ChunkPushNear - distance, 1.0f, ChunkPushNear) *
                           Random::Range(ChunkPushRandomMin, ChunkPushRandomMax);
        body->AddImpulse(direction * push);
        const float a = Random::Range(-1.0f, 1.0f);
        const float b = Random::Range(-1.0f, 1.0f);
        const float c = Random::Range(-1.0f, 1.0f);
        body->SetAngularVelocity(glm::vec3(a, b, c) * glm::pi<float>());
    }
}

void TubeCarController::crash() {
    Dead = true;
    if (GameObject* blast = explosion.Get())
        blast->SetActive(true);
    if (GameObject* body = carBody.Get())
        body->GetTransform().SetLocalPosition(HiddenBodyPosition);
    if (carAudio)
        carAudio->PlayCrashSound();
    for (CrashStep step : CrashSteps)
        OnCrashed.Raise(step);
}

void TubeCarController::checkFullCircle(float angle0, float steer0) {
    if (mode != TubeCarMode::Player)
        return;
    if (steerInput != steer0 || steerInput == 0 || fullCircleTriggered) {
        oneSideTurnAngle = 0;
        fullCircleTriggered = false;
        return;
    }
    oneSideTurnAngle += std::abs(angle - angle0);
    if (oneSideTurnAngle >= FullCircle) {
        OnFullCircle.Raise();
        fullCircleTriggered = true;
    }
}

} // namespace wr
