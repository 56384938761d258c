#pragma once

// The inside of the physics world, on Bullet. Only Physics.cpp includes this header.
//
// Every registered collider has one detection object in the Bullet world: static colliders (no body)
// are fixed objects, colliders of a body are kinematic copies placed where their transforms are. Those
// objects give trigger contacts and ray hits. A rigid body is a btRigidBody whose compound shape holds
// the solid (non-trigger) colliders attached to it; it alone takes part in the dynamics, against other
// bodies and static solid colliders. The pair filter keeps the broadphase to the pairs that matter.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Physics.h"

namespace wr {

class PhysicsWorldLocal;

// What a Bullet object stands for (its user index).
enum ObjectKind : int { KindNone = 0, KindCollider = 1, KindBody = 2 };

struct ColliderState {
    Collider* Owner = nullptr;
    PhysicsWorldLocal* World = nullptr;
    uint32_t Slot = 0;
    // Registration number, rising; 0 while not registered.
    uint64_t Serial = 0;
    // The body this collider moves with, or null when static.
    BodyState* Body = nullptr;
    std::unique_ptr<btConvexInternalShape> Shape;
    btCollisionObject Object;
    // In Bullet's world: while registered. A collider that leaves goes out of it (Bullet walks every object
    // it holds at every step); its blocks wait in the free lists for its return.
    bool InWorld = false;

    // As last given to Bullet.
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Extents{0.0f};     // box half extents, or the sphere radius three times
    glm::vec3 SyncedSize{-1.0f}; // the box's Size or the sphere's Radius three times, that Extents came from
    // A static collider's pose holds while no transform up its chain changed after SyncedStamp and its
    // Center is still SyncedCenter; Scale is the lossy scale that pose had. Not PoseKnown: work it out.
    bool PoseKnown = false;
    uint64_t SyncedStamp = 0;
    glm::vec3 SyncedCenter{0.0f};
    glm::vec3 Scale{1.0f};
    // The transforms of that chain, the collider's own first, up to the root (ChainLength of them; 0: the
    // chain is deeper than the room here and is walked). A link whose stamp is not newer than SyncedStamp
    // still has the next one as its parent, so the stamps are read from here without walking the parents.
    static constexpr size_t ChainRoom = 8;
    std::array<const Transform*, ChainRoom> Chain{};
    uint8_t ChainLength = 0;
    int Layer = 0;
    bool Trigger = false;
    // Pose relative to the body, for the body's compound (solid attached colliders only).
    glm::vec3 BodyPosition{0.0f};
    glm::quat BodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int ChildIndex = -1;
    // The next collider on the same object (Transform::colliderStates), and the last partial sync that
    // brought this one over.
    ColliderState* NextOnObject = nullptr;
    uint64_t SyncPass = 0;
};

struct BodyState {
    RigidBody* Owner = nullptr;
    PhysicsWorldLocal* World = nullptr;
    bool Registered = false;
    // In Bullet's world: while registered (see ColliderState).
    bool InWorld = false;
    btCompoundShape Compound{false};
    std::unique_ptr<btRigidBody> Body;
    // Registered colliders attached to this body, solid and trigger.
    std::vector<ColliderState*> Colliders;

    // As last given to or taken from Bullet.
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Scale{1.0f}; // lossy scale of the body's object
    float Mass = 1.0f;
    bool UseGravity = true;
    bool Kinematic = false;
    int Layer = 0;
};

// A point and frame carried up a transform hierarchy.
struct ChainPose {
    glm::vec3 Position;
    glm::quat Rotation;
    glm::vec3 Scale;
    bool Reached; // the walk met the transform it was to stop at

    // Goes up one level: from `t`'s own space to its parent's.
    void Apply(const Transform& t) {
        // Most levels of a hierarchy neither turn nor scale: skip that arithmetic for them.
        glm::vec3 s = t.LocalScale();
        if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
            Position *= s;
            Scale *= s;
        }
        glm::quat q = t.LocalRotation();
        if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) {
            Position = q * Position;
            Rotation = q * Rotation;
        }
        Position += t.LocalPosition();
    }
};

// A pair of registered colliders, lower registration number first.
struct ContactPair {
    uint64_t SerialA = 0, SerialB = 0;
    uint32_t SlotA = 0, SlotB = 0;
    bool operator<(const ContactPair& o) const {
        return SerialA != o.SerialA ? SerialA < o.SerialA : SerialB < o.SerialB;
    }
    bool operator==(const ContactPair& o) const { return SerialA == o.SerialA && SerialB == o.SerialB; }
};

class PhysicsWorldLocal final : public PhysicsWorld {
public:
    PhysicsWorldLocal();
    ~PhysicsWorldLocal() override;

    void Step(float seconds) override;
    void DeliverContacts() override;
    void SyncTransforms() override { syncAll(); }
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask, bool hitTriggers) override;
    int RaycastParallel(std::span<const glm::vec3> origins, const glm::vec3& direction, float maxDistance,
                        std::span<RaycastHit> hits, uint32_t layerMask, bool hitTriggers) override;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore) override;
    bool GetIgnoreLayerCollision(int layerA, int layerB) const override;
    size_t ColliderCount() const override { return registered.size(); }
    size_t BodyCount() const override { return registeredBodies.size(); }

    static PhysicsWorldLocal& Of(const Component& component);

    // Collider and body lifecycle, from their OnEnable/OnDisable and destructors.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ReleaseCollider(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void ReleaseBody(RigidBody& body);
    // Takes mass, gravity, the kinematic flag and the layer from the component.
    void ApplyBodyProperties(BodyState& b);

    // True when Bullet may make a broadphase pair of the two objects.
    bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const;
    bool LayersCollide(int a, int b) const;

private:
    struct PairFilter : btOverlapFilterCallback {
        PhysicsWorldLocal* Owner = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    void syncAll();
    void syncForQuery(uint32_t layerMask);
    // The step's sync: the colliders on the touched transforms, and of the others only what is not a pose.
    void syncForStep();
    // Brings over the bodies and the colliders that hang on the transforms touched since the last sync
    // (syncTouchedChains), and clears the touches.
    void syncTouched();
    void syncTouchedChains();
    void syncBelow(const Transform& t);
    void clearTouched();
    void syncBody(BodyState& b);
    void syncCollider(ColliderState& c);
    void writeBack();
    void collectTouching();
    void deliver(const ContactPair& pair);
    void deliverTo(GameObject& target, Collider& other, const ContactPair& pair);
    bool alive(uint32_t slot, uint64_t serial) const;

    BodyState* findBody(const GameObject& object) const;
    void attach(ColliderState& c, BodyState* body);
    void rebuildCompound(BodyState& b);
    void updateInertia(BodyState& b);
    void applyColliderFlags(ColliderState& c);
    void refilter(ColliderState& c);
    void refilter(BodyState& b);
    void refilterLayer(int layer);
    void resizeShape(ColliderState& c, const glm::vec3& extents);
    glm::vec3 extentsOf(const Collider& collider, const glm::vec3& lossyScale) const;
    static glm::vec3 sizeOf(const Collider& collider);

    // Bullet's dispatcher with room for the manifolds of a busy step made up front: its list of them
    // would otherwise grow on the heap the first time a run has more contacts than before.
    struct Dispatcher : btCollisionDispatcher {
        explicit Dispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
            m_manifoldsPtr.reserve(256);
        }
    };

    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    // Bullet's solver and world with room for a busy step made up front as well: their working lists
    // would otherwise grow on the heap the first time an obstacle bursts into more moving pieces than
    // any before it (the bodies and contacts the solver takes in, the objects the world holds).
    struct Solver : btSequentialImpulseConstraintSolver {
        static constexpr int Bodies = 128, Contacts = 256;
        Solver() {
            m_tmpSolverBodyPool.reserve(Bodies);
            m_tmpSolverContactConstraintPool.reserve(Contacts);
            m_tmpSolverContactFrictionConstraintPool.reserve(Contacts);
            m_orderTmpConstraintPool.reserve(Contacts);
            m_orderFrictionConstraintPool.reserve(Contacts);
        }
    };
    struct DynamicsWorld : btDiscreteDynamicsWorld {
        static constexpr int Objects = 2048, MovingBodies = 512;
        DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                      btCollisionConfiguration* configuration)
            : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
            m_collisionObjects.reserve(Objects);
            m_nonStaticRigidBodies.reserve(MovingBodies);
        }
    };

    Solver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    btVector3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<ColliderState>> colliderSlots;
    std::vector<uint32_t> freeSlots;
    std::vector<ColliderState*> registered; // registration order
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<BodyState*> registeredBodies;
    uint64_t nextSerial = 0;
    std::array<uint32_t, Layers::Count> layerCollisions;

    std::vector<ContactPair> touching, previous, entered;
    // A parallel ray batch: the colliders in its box, with their bounds across and along the rays.
    struct RayCandidate {
        const btCollisionObject* Object;
        float AcrossMin[2], AcrossMax[2];
        float AlongMin, AlongMax;
    };
    struct RayEntry {
        float Along; // where the ray may first meet the candidate, from its origin
        uint32_t Candidate;
    };
    std::vector<RayCandidate> rayCandidates;
    std::vector<RayEntry> rayEntries;
    std::vector<const btCollisionObject*> found;
    std::vector<Collider*> scratchColliders;
    std::vector<ColliderState*> scratchStates;
    uint64_t stepCount = 0;
    uint64_t syncedStep = ~0ull;
    int64_t syncedFrame = -1;
    // What a query may skip the sync on (syncForQuery): this world's number (is it the one that last
    // cleared detail::TouchedColliderLayers?), the layer clock at the last sync, and a change of which
    // colliders move with which body since.
    uint64_t worldNumber = 0;
    uint64_t syncedLayerClock = ~0ull;
    bool attachmentsChanged = true;
    uint64_t syncPass = 0;
};

} // namespace wr
