#include "content/CarTemplate.h"

#include <memory>
#include <string>

#include "content/CarPaints.h"
#include "content/ContentParts.h"
#include "content/Meshes.h"
#include "content/ParticlePresets.h"
#include "content/Sounds.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "game/car/CarBonusController.h"
#include "game/car/ScoreCounter.h"
#include "game/car/TubeCarController.h"
#include "game/profile/CarTuning.h"
#include "game/profile/CarsData.h"
#include "game/profile/RequiredAsset.h"
#include "game/track/MaterialAsset.h"

namespace wr::content {

namespace {

// The car's particle presets in Data/Particles; the bubbles are named after theirs.
constexpr const char* ExplosionPreset = "Explosion";
constexpr const char* NitroPreset = "NitroFlames";
constexpr const char* MagnetBubble = "MagnetBubble";
constexpr const char* ShieldBubble = "ShieldBubble";

// What a car is made of besides its model: read when the templates are registered, so that a broken
// file stops the start instead of a run.
struct CarParts {
    CarTuning Tuning;
    std::shared_ptr<const ParticlePresets> Particles;
    std::shared_ptr<Material> Wheel;
};

GameObject& addWheel(const std::string& name, GameObject& parent, const glm::vec3& position,
                     const CarParts& parts) {
    GameObject& wheel = CreateChild(name, parent, position);
    AddRenderer(wheel, Meshes::Wheel(), parts.Wheel);
    return wheel;
}

// A bubble around the car (magnet or shield): a glow of particles that its controller shows while the
// bool "Active" is on. The glow is built active so that it is ready at once; the controller's first state
// hides it.
Animator& addBubble(const std::string& name, GameObject& parent, const CarParts& parts) {
    GameObject& holder = CreateChild(name, parent, {0.0f, 0.3f, 0.0f});
    GameObject& glow = CreateChild("Glow", holder);
    parts.Particles->Apply(name, glow.AddComponent<ParticleEmitter>());

    Animator& animator = holder.AddComponent<Animator>();
    auto showGlow = [](bool shown) {
        return [shown](GameObject& self) {
            if (Transform* child = self.GetTransform().GetChild(0))
                child->Object().SetActive(shown);
        };
    };
    animator.States = {{"Off", showGlow(false), nullptr}, {"On", showGlow(true), nullptr}};
    animator.Transitions = {
        {"Off", "On", {{Animator::ConditionKind::If, "Active"}}},
        {"On", "Off", {{Animator::ConditionKind::IfNot, "Active"}}},
    };
    return animator;
}

GameObject& buildCar(int id, const CarParts& parts, const std::shared_ptr<Material>& paint) {
    GameObject& root = GameObject::Create("car_" + std::to_string(id));
    // The leave triggers and the bots know the player's car by this tag and layer.
    root.SetTag("Player");
    root.SetLayer(Layers::NameToLayer("Player"));

    RigidBody& body = root.AddComponent<RigidBody>();
    body.UseGravity = false;
    body.SetKinematic(true); // a still model until the run releases it
    BoxCollider& collider =
        root.AddComponent<BoxCollider>(glm::vec3(1.8f, 1.1f, 3.8f), glm::vec3(0.0f, 0.25f, 0.0f));
    collider.IsTrigger = true;
    AddCarAudio(root);
    TubeCarController& car = root.AddComponent<TubeCarController>();
    car.Tuning = parts.Tuning;
    root.AddComponent<ScoreCounter>();

    // The wall is below the car's origin: cars run at their radius from the axis, the wall is farther out.
    const glm::vec3 ground(0.0f, parts.Tuning.radius - Meshes::TubeRadius, 0.0f);
    GameObject& container = CreateChild("BodyContainer", root, ground);
    GameObject& shell = CreateChild("Body", container);
    AddRenderer(shell, Meshes::CarBody(), paint);

    // Front wheels spin inside a pivot that the steering turns.
    GameObject& pivotLeft = CreateChild("FrontLeftPivot", root, ground + Meshes::WheelOffset(0));
    GameObject& pivotRight = CreateChild("FrontRightPivot", root, ground + Meshes::WheelOffset(1));
    GameObject& frontLeft = addWheel("WheelFrontLeft", pivotLeft, glm::vec3(0.0f), parts);
    GameObject& frontRight = addWheel("WheelFrontRight", pivotRight, glm::vec3(0.0f), parts);
    GameObject& rearLeft = addWheel("WheelRearLeft", root, ground + Meshes::WheelOffset(2), parts);
    GameObject& rearRight = addWheel("WheelRearRight", root, ground + Meshes::WheelOffset(3), parts);

    // The chase camera's poses: close behind at rest, farther back and a little higher at top speed.
    GameObject& slow = CreateChild("CameraDirSlow", root, {0.0f, 2.2f, -5.5f}, {12.0f, 0.0f, 0.0f});
    GameObject& fast = CreateChild("CameraDirFast", root, {0.0f, 2.5f, -7.5f}, {9.0f, 0.0f, 0.0f});

    GameObject& explosion = CreateChild("Explosion", root, {0.0f, 0.6f, 0.0f});
    parts.Particles->Apply(ExplosionPreset, explosion.AddComponent<ParticleEmitter>());
    explosion.SetActive(false);

    // Flames from the exhausts, pointing back.
    GameObject& nitro = CreateChild("NitroParticles", root, {0.0f, 0.45f, -1.9f}, {0.0f, 180.0f, 0.0f});
    parts.Particles->Apply(NitroPreset, nitro.AddComponent<ParticleEmitter>());
    nitro.SetActive(false);

    // The pickup collector. Its sphere marks the pickup range; the hand-over does not use contacts, and
    // the sphere stays off so that it never reports obstacles to the car.
    GameObject& sensor = CreateChild("BonusSensor", root);
    sensor.AddComponent<CarBonusController>();
    SphereCollider& range = sensor.AddComponent<SphereCollider>(0.8f);
    range.IsTrigger = true;
    range.SetEnabled(false);

    car.carBodyContainer = container.Handle();
    car.carBody = shell.Handle();
    car.wheels = {frontLeft.Handle(), frontRight.Handle(), rearLeft.Handle(), rearRight.Handle()};
    car.fWheels = {pivotLeft.Handle(), pivotRight.Handle()};
    car.CameraDirSlow = slow.Handle();
    car.CameraDirFast = fast.Handle();
    car.explosion = explosion.Handle();
    car.nitroParticles = nitro.Handle();
    car.magnetAnimator = addBubble(MagnetBubble, root, parts).Self<Animator>();
    car.shieldAnimator = addBubble(ShieldBubble, root, parts).Self<Animator>();
    return root;
}

} // namespace

void RegisterCarTemplates() {
    auto parts = std::make_shared<CarParts>();
    parts->Tuning = *RequireAsset<CarTuning>(CarTuning::Path);
    parts->Particles = RequireAsset<ParticlePresets>(ParticlePresets::Path);
    for (const char* preset : {ExplosionPreset, NitroPreset, MagnetBubble, ShieldBubble})
        parts->Particles->Require(preset);
    parts->Wheel = LoadMaterial("Cars/wheel");
    const auto paints = RequireAsset<CarPaints>(CarPaints::Path);
    // Each car's paint is the body material in the paint's colour, shared by every copy of that car.
    auto registerCar = [&](int id, std::string path) {
        auto paint = DeriveMaterial(paints->Material, "car_paint_" + std::to_string(id));
        paint->Color = paints->ForCar(id).Color;
        Resources::RegisterTemplate(
            std::move(path), [id, parts, paint]() -> GameObject& { return buildCar(id, *parts, paint); });
    };
    const CarsData& cars = *CarsData::Instance;
    bool hasFirst = false;
    for (const CarData& data : cars.Cars) {
        hasFirst = hasFirst || data.id == 1;
        registerCar(data.id, data.TemplatePath());
    }
    // The garage falls back to car 1 when the profile's car is unknown.
    if (!hasFirst)
        registerCar(1, "Cars/car_1");
}

} // namespace wr::content
