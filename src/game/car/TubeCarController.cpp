#include "game/car/TubeCarController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/Physics.h"
#include "engine/World.h"
#include "game/car/CameraController.h"
#include "game/car/CarAudio.h"
#include "game/car/InputController.h"
#include "game/presentation/QualityManager.h"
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

} // namespace

void TubeCarController::Awake() {
    carAudio = GetComponent<CarAudio>();
    rb = GetComponent<RigidBody>();
    if (GameObject* body = carBody.Get())
        bodyStartPosition = body->GetTransform().LocalPosition();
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
    pivot.GetTransform().SetLocalPosition({0.0f, 0.0f, 10.0f});
    CurveLevelController::SetTarget(pivot);
    CameraController::SetTarget(this);
    Time::SetTimeScale(1);
    mode = TubeCarMode::Player;
    Player = Self<TubeCarController>();
}

Routine TubeCarController::GoToStartPosition() {
    Transform& transform = GetTransform();
    transform.SetParent(nullptr);
    co_await NextFrame{};

    angle = glm::pi<float>();
    const glm::vec3 start = transform.Position();
    const glm::vec3 target(0.0f, -radius, start.z);
    float lerp = 0;
    float timeFactor = 0.05f;
    // Starts slowly and speeds up: the rate itself grows by 5 per second.
    do {
        const glm::vec3 next = glm::mix(start, target, lerp);
        transform.Translate(next - transform.Position());
        lerp += Time::DeltaTime() * timeFactor;
        timeFactor += Time::DeltaTime() * 5;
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
        speed = std::clamp(speed - 3 * acceleration * dt, 0.0f, currentSpeedThreshold);
    } else {
        if (shieldTimer > 0 && shieldTimer - dt <= 0)
            setShieldEffects(false);
        nitroTimer -= dt;
        shieldTimer -= dt;

        increaseSpeedTimer += dt;
        // The timer sums float steps of 0.02 s, which fall a hair short of the interval after exactly
        // N seconds; the tolerance keeps the steps on whole seconds (every 250 physics steps, not 251).
        constexpr float timerTolerance = 1e-4f;
        if (increaseSpeedTimer >= increaseSpeedEachNSeconds - timerTolerance &&
            currentSpeedThreshold < maxSpeed) {
            currentSpeedThreshold += speedStep;
            increaseSpeedTimer = 0;
        }

        if (nitroTimer > 0)
            speed = std::clamp(speed + nitroAcceleration * dt, 1.0f, nitroSpeedThreshold);
        else if (speed > currentSpeedThreshold)
            speed -= nitroAcceleration * dt;
        else
            speed = std::clamp(speed + acceleration * dt, 1.0f, currentSpeedThreshold);
        if (mode == TubeCarMode::Player)
            steerInput = InputController::SteeringValue;
    }

    Transform& transform = GetTransform();
    const glm::vec3 forward = transform.Forward();
    if (rb)
        rb->SetVelocity(forward * speed);

    // Steering is weaker at low speed and full from 2/3 of maxSpeed up.
    const float k = std::clamp(speed / maxSpeed * 1.5f, 0.0f, 1.0f);
    if (steerInput != 0) {
        const float rate = signOf(steerInput) != signOf(steerAcceleration) ? 15.0f : 5.0f;
        steerAcceleration = std::clamp(steerAcceleration + steerInput * rate * dt, -1.0f, 1.0f);
    } else {
        steerAcceleration = 0;
    }
    angle -= dt * k * steerAcceleration * turnSpeed;

    // On the wall: x and y from the angle, z as the body moved it; wheels toward the wall.
    const float z = transform.Position().z;
    const glm::vec3 position(std::sin(angle) * radius, std::cos(angle) * radius, z);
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
            w->GetTransform().Rotate(wheelAxis * (-3000.0f * dt));

    wheelsTargetRotation = EulerRotation(fWheelAxis * (steerInput * 10.0f));
    for (const Ref<GameObject>& wheel : fWheels)
        if (GameObject* w = wheel.Get()) {
            Transform& t = w->GetTransform();
            t.SetLocalRotation(towards(t.LocalRotation(), wheelsTargetRotation, dt * 20));
        }

    const float side = startRotation > 90 ? -1.0f : 1.0f;
    targetBodyRotation = EulerRotation({0.0f, steerInput * 4 + startRotation, 0.0f});
    targetBodyContainerRotation = EulerRotation({0.0f, 0.0f, steerInput * side * 4});
    if (GameObject* body = carBody.Get()) {
        Transform& t = body->GetTransform();
        t.SetLocalRotation(towards(t.LocalRotation(), targetBodyRotation, dt * 8));
    }
    if (GameObject* container = carBodyContainer.Get()) {
        Transform& t = container->GetTransform();
        t.SetLocalRotation(towards(t.LocalRotation(), targetBodyContainerRotation, dt * 8));
    }

    if (GameObject* particles = nitroParticles.Get()) {
        const bool active = particles->ActiveSelf();
        if (nitroTimer > 0 && !active) {
            setNitroEffects(true);
            QualityManager::updateNitroEffect(true);
        } else if (nitroTimer <= 0 && active) {
            setNitroEffects(false);
            QualityManager::updateNitroEffect(false);
        }
    }

    const float speedNormalized = speed / maxSpeed;
    if (carAudio)
        carAudio->UpdateEngineSound(speedNormalized);
    QualityManager::updateSpeedEffect(speedNormalized);
}

void TubeCarController::setNitroEffects(bool active) {
    if (GameObject* particles = nitroParticles.Get())
        particles->SetActive(active);
    if (carAudio)
        carAudio->SetActiveNitro(active);
}

} // namespace wr
