#include "content/CarTemplate.h"

#include <array>
#include <string>

#include "content/ContentParts.h"
#include "content/Meshes.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "game/car/CarAudio.h"
#include "game/car/CarBonusController.h"
#include "game/car/ScoreCounter.h"
#include "game/car/TubeCarController.h"
#include "game/profile/CarsData.h"

namespace wr::content {

namespace {

// Body paint by car, in catalogue id order (wrapping around).
constexpr std::array<glm::vec4, 8> Paints = {{
    {0.85f, 0.12f, 0.10f, 1.0f}, // red
    {0.10f, 0.45f, 0.90f, 1.0f}, // blue
    {0.95f, 0.75f, 0.10f, 1.0f}, // yellow
    {0.15f, 0.75f, 0.35f, 1.0f}, // green
    {0.95f, 0.45f, 0.05f, 1.0f}, // orange
    {0.60f, 0.20f, 0.85f, 1.0f}, // violet
    {0.92f, 0.92f, 0.95f, 1.0f}, // white
    {0.12f, 0.12f, 0.14f, 1.0f}, // black
}};

// The wall is 0.3 below the car's origin (cars run at 4.7 from the axis, the wall is at 5).
constexpr float GroundY = 4.7f - Meshes::TubeRadius;

GameObject& addWheel(const std::string& name, GameObject& parent, const glm::vec3& position) {
    GameObject& wheel = CreateChild(name, parent, position);
    AddRenderer(wheel, Meshes::Wheel(), Meshes::VertexColored("wheel"));
    return wheel;
}

// A bubble around the car (magnet or shield): a glow of particles that its controller shows while the
// bool "Active" is on. The glow is built active so that it is ready at once; the controller's first state
// hides it.
Animator& addBubble(const std::string& name, GameObject& parent, const glm::vec4& inner,
                    const glm::vec4& outer) {
    GameObject& holder = CreateChild(name, parent, {0.0f, 0.3f, 0.0f});
    GameObject& glow = CreateChild("Glow", holder);
    ParticleEmitter& particles = glow.AddComponent<ParticleEmitter>();
    particles.Rate = 70;
    particles.SpreadAngle = 180;
    particles.StartRadius = 1.9f;
    particles.SpeedMin = 0.2f;
    particles.SpeedMax = 0.6f;
    particles.LifetimeMin = 0.3f;
    particles.LifetimeMax = 0.6f;
    particles.StartSize = 0.35f;
    particles.EndSize = 0.1f;
    particles.StartColor = inner;
    particles.EndColor = outer;
    particles.LocalSpace = true;
    particles.MaxParticles = 64;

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

GameObject& buildCar(int id) {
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
    root.AddComponent<CarAudio>();
    TubeCarController& car = root.AddComponent<TubeCarController>();
    root.AddComponent<ScoreCounter>();

    GameObject& container = CreateChild("BodyContainer", root, {0.0f, GroundY, 0.0f});
    GameObject& shell = CreateChild("Body", container);
    const glm::vec4 paint = Paints[size_t(id > 0 ? id - 1 : 0) % Paints.size()];
    AddRenderer(shell, Meshes::CarBody(), Meshes::Plain("car_paint_" + std::to_string(id), paint));

    // Front wheels spin inside a pivot that the steering turns.
    const glm::vec3 ground(0.0f, GroundY, 0.0f);
    GameObject& pivotLeft = CreateChild("FrontLeftPivot", root, ground + Meshes::WheelOffset(0));
    GameObject& pivotRight = CreateChild("FrontRightPivot", root, ground + Meshes::WheelOffset(1));
    GameObject& frontLeft = addWheel("WheelFrontLeft", pivotLeft, glm::vec3(0.0f));
    GameObject& frontRight = addWheel("WheelFrontRight", pivotRight, glm::vec3(0.0f));
    GameObject& rearLeft = addWheel("WheelRearLeft", root, ground + Meshes::WheelOffset(2));
    GameObject& rearRight = addWheel("WheelRearRight", root, ground + Meshes::WheelOffset(3));

    // The chase camera's poses: close behind at rest, farther back and a little higher at top speed.
    GameObject& slow = CreateChild("CameraDirSlow", root, {0.0f, 2.2f, -5.5f}, {12.0f, 0.0f, 0.0f});
    GameObject& fast = CreateChild("CameraDirFast", root, {0.0f, 2.5f, -7.5f}, {9.0f, 0.0f, 0.0f});

    GameObject& explosion = CreateChild("Explosion", root, {0.0f, 0.6f, 0.0f});
    ParticleEmitter& blast = explosion.AddComponent<ParticleEmitter>();
    blast.Rate = 0;
    blast.Burst = 120;
    blast.Looping = false;
    blast.SpreadAngle = 180;
    blast.SpeedMin = 3;
    blast.SpeedMax = 9;
    blast.LifetimeMin = 0.4f;
    blast.LifetimeMax = 1.2f;
    blast.StartSize = 0.8f;
    explosion.SetActive(false);

    // Flames from the exhausts, pointing back.
    GameObject& nitro = CreateChild("NitroParticles", root, {0.0f, 0.45f, -1.9f}, {0.0f, 180.0f, 0.0f});
    ParticleEmitter& flames = nitro.AddComponent<ParticleEmitter>();
    flames.Rate = 90;
    flames.SpeedMin = 4;
    flames.SpeedMax = 7;
    flames.LifetimeMin = 0.1f;
    flames.LifetimeMax = 0.25f;
    flames.StartColor = {0.5f, 0.7f, 1.0f, 1.0f};
    flames.EndColor = {0.2f, 0.3f, 1.0f, 0.0f};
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
    car.magnetAnimator = addBubble("MagnetBubble", root, {1.0f, 0.35f, 0.25f, 0.8f}, {1.0f, 0.1f, 0.1f, 0.0f})
                             .Self<Animator>();
    car.shieldAnimator =
        addBubble("ShieldBubble", root, {0.4f, 0.9f, 1.0f, 0.8f}, {0.2f, 0.5f, 1.0f, 0.0f}).Self<Animator>();
    return root;
}

} // namespace

void RegisterCarTemplates() {
    const CarsData& cars = CarsData::Instance();
    bool hasFirst = false;
    for (const CarData& data : cars.Cars) {
        const int id = data.id;
        hasFirst = hasFirst || id == 1;
        Resources::RegisterTemplate(data.TemplatePath(), [id]() -> GameObject& { return buildCar(id); });
    }
    // The garage falls back to car 1 when the profile's car is unknown.
    if (!hasFirst)
        Resources::RegisterTemplate("Cars/car_1", []() -> GameObject& { return buildCar(1); });
}

} // namespace wr::content
