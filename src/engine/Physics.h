#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/Object.h"

namespace wr {

class RigidBody;
struct ColliderState;
struct BodyState;

// Named physics layers. An object's layer (GameObject::Layer, 0..31) selects which ray casts see it and,
// through the layer collision table, which colliders touch it.
class Layers {
public:
    static constexpr int Count = 32;
    // Mask with every layer set.
    static constexpr uint32_t All = 0xFFFFFFFFu;

    // Layer number of a name ("Default" = 0, "Player" = 8, "Obstacles" = 9...), or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // Name of a layer number, or "" when the layer is unnamed or out of range.
    static std::string_view LayerToName(int layer);
    // Mask of the named layers; names of no layer add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Mask of one layer number; 0 when out of range.
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < Count ? 1u << layer : 0u; }
};

// A collision shape on an object. It takes part in physics while it is enabled in an active object: with
// a rigid body on its object or an ancestor it moves with that body, otherwise it is static and follows
// its transform (moving it by code is fine). Shapes scale with the object's lossy scale.
class Collider : public Component {
public:
    // A trigger has no contact response: others pass through it, and touching it is reported through
    // OnTriggerEnter, once per pair, when the other side or the trigger moves with a rigid body.
    bool IsTrigger = false;
    // Centre of the shape in the object's own space (before scaling).
    glm::vec3 Center{0.0f};

    ~Collider() override;

    // The enabled rigid body this collider moves with (on its object or the nearest ancestor), or null.
    RigidBody* AttachedRigidBody() const;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    enum class ShapeKind { Box, Sphere };
    explicit Collider(ShapeKind kind);

private:
    friend class PhysicsWorldLocal;
    ShapeKind kind;
    ColliderState* state = nullptr; // owned by the physics world; null once it is gone
};

// A box around Center, along the object's own axes.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ShapeKind::Box) {}
    explicit BoxCollider(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f))
        : Collider(ShapeKind::Box), Size(size) {
        Center = center;
    }
    // Full edge lengths before scaling; usually 1, 1, 1.
    glm::vec3 Size{1.0f};
};

// A sphere around Center; scaled by the largest component of the object's scale.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ShapeKind::Sphere) {}
    explicit SphereCollider(float radius, const glm::vec3& center = glm::vec3(0.0f))
        : Collider(ShapeKind::Sphere), Radius(radius) {
        Center = center;
    }
    // Before scaling; usually 0.5.
    float Radius = 0.5f;
};

// Makes its object a simulated body. A dynamic body is moved by the simulation (gravity, velocity,
// contacts with solid colliders) and its transform is written after every step; setting the transform by
// code teleports it, keeping its velocity. A kinematic body follows its transform and pushes dynamic
// bodies. Colliders on the object and on descendants without a body of their own belong to it.
// Mass, UseGravity and the layer are read at every step.
class RigidBody final : public Component {
public:
    // Kilograms; usually 1.
    float Mass = 1.0f;
    // Gravity (0, -9.81, 0) acts while true and the body is dynamic.
    bool UseGravity = true;

    RigidBody();
    ~RigidBody() override;

    // World units per second.
    glm::vec3 Velocity() const { return velocity; }
    void SetVelocity(const glm::vec3& value);
    // Radians per second about world axes.
    glm::vec3 AngularVelocity() const { return angularVelocity; }
    void SetAngularVelocity(const glm::vec3& value);
    bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool value);
    // An instantaneous push at the centre, in kg·units/s: velocity += impulse / Mass. Ignored while
    // kinematic.
    void AddImpulse(const glm::vec3& impulse);
    // A force at the centre acting through the next step, in kg·units/s². Ignored while kinematic.
    void AddForce(const glm::vec3& force);

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorldLocal;
    BodyState* state = nullptr; // owned by the physics world; null once it is gone
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    bool kinematic = false;
};

// The nearest collider a ray met. Collider stays valid until the end of the frame.
struct RaycastHit {
    wr::Collider* Collider = nullptr;
    // World point where the ray met the surface.
    glm::vec3 Point{0.0f};
    // Surface normal there, unit length, facing the ray.
    glm::vec3 Normal{0.0f};
    // From the ray's origin to Point, in world units.
    float Distance = 0.0f;
};

// Queries and settings of the running world's physics.
class Physics {
public:
    // The nearest collider, active and on a layer of `layerMask`, that a ray from `origin` along
    // `direction` (any length but zero) meets within `maxDistance` units (at most 100000). Colliders that
    // contain the origin are not met. Triggers are met unless `hitTriggers` is false. False (and `hit`
    // cleared) when none. Colliders are where their transforms were at the first query of the current
    // physics step or frame; SyncTransforms() first when one was moved since, in the same step or frame.
    // A collider's Center or size changed since the last physics step is taken at the next step, or
    // at SyncTransforms().
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        RaycastHit& hit, uint32_t layerMask = Layers::All, bool hitTriggers = true);
    // Parallel rays, one from each origin along the same direction and length (a look-ahead fan): hits[i]
    // is what Raycast(origins[i], direction, maxDistance, hits[i], layerMask, hitTriggers) gives, with a
    // null Collider where a ray meets nothing. One broadphase query serves the whole batch, and each ray
    // tests only the colliders across its path, nearest first. Returns how many rays met something.
    // `hits` needs an entry for every origin.
    static int RaycastParallel(std::span<const glm::vec3> origins, const glm::vec3& direction,
                               float maxDistance, std::span<RaycastHit> hits,
                               uint32_t layerMask = Layers::All, bool hitTriggers = true);
    // Brings every collider and kinematic body to the pose of its transform now (each step does it too).
    static void SyncTransforms();
    // Colliders of the two layers stop touching each other (or touch again); all pairs collide at first.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

// The physics of one engine world; the World owns it and drives it once per physics step.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;

    // Moves the world on by `seconds` (usually 0.02): every collider and kinematic body first takes the
    // pose of its transform, then bodies move and their transforms get the new poses.
    virtual void Step(float seconds) = 0;
    // Calls OnTriggerEnter for the pairs that began touching in the last step, in the order their
    // colliders were enabled.
    virtual void DeliverContacts() = 0;
    // Takes every collider's and kinematic body's pose from its transform, as a step begins by doing.
    virtual void SyncTransforms() = 0;

    virtual bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         RaycastHit& hit, uint32_t layerMask, bool hitTriggers) = 0;
    virtual int RaycastParallel(std::span<const glm::vec3> origins, const glm::vec3& direction,
                                float maxDistance, std::span<RaycastHit> hits, uint32_t layerMask,
                                bool hitTriggers) = 0;
    virtual void IgnoreLayerCollision(int layerA, int layerB, bool ignore) = 0;
    virtual bool GetIgnoreLayerCollision(int layerA, int layerB) const = 0;

    // Colliders and bodies taking part now (enabled in active objects).
    virtual size_t ColliderCount() const = 0;
    virtual size_t BodyCount() const = 0;

    // For benchmarks: the wall-clock seconds spent in Step and DeliverContacts while timing is on (off
    // by default: then nothing is timed).
    void TimeSteps(bool on) { timing = on; }
    double TimedSeconds() const { return timedSeconds; }

protected:
    bool timing = false;
    double timedSeconds = 0;
};

std::unique_ptr<PhysicsWorld> CreatePhysicsWorld();

} // namespace wr
