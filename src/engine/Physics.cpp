#include "engine/Physics.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include <BulletCollision/CollisionDispatch/btHashedSimplePairCache.h>
#include <LinearMath/btAlignedAllocator.h>

#include "engine/Log.h"
#include "engine/PhysicsWorld_local.h"
#include "engine/World.h"
#include "engine/World_local.h"

namespace wr {

namespace {

// Names of the layers by number; the rest are unnamed.
constexpr std::array<std::string_view, Layers::Count> layerNames = {
    "Default",        // 0
    "TransparentFX",  // 1
    "Ignore Raycast", // 2
    "",               // 3
    "Water",          // 4
    "UI",             // 5
    "",               // 6
    "",               // 7
    "Player",         // 8
    "Obstacles",      // 9
    "Bonus",          // 10
    "Tube",           // 11
};

// Rays longer than this lose too much precision to be useful.
constexpr float maxRayLength = 100000.0f;
// Room around a collider's bounds for a ray's tests, for rounding.
constexpr float rayBoundsSlack = 1e-3f;
// Smallest half extent or radius a shape gets, however it is scaled.
constexpr float minExtent = 1e-4f;

btVector3 toBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
// Bullet takes w last while glm's constructor takes it first, so the components are passed by name
// here and in the reverse conversion.
btQuaternion toBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::vec3 toGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
glm::quat toGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// Carries a point of `from`'s own space up the parents until `stop` (exclusive; null: to the world).
ChainPose chainPose(const Transform& from, const glm::vec3& local, const Transform* stop) {
    // With a null stop the walk ends at the root and counts as reached from the start. With a stop
    // given, Reached stays false when that transform is not found among the parents, which tells
    // the caller that the object was moved elsewhere.
    ChainPose r{local, glm::quat(1, 0, 0, 0), glm::vec3(1), stop == nullptr};
    for (const Transform* t = &from; t; t = t->Parent()) {
        // The test comes before Apply, so the stop's own transform is left out and the result is
        // in its local space.
        if (t == stop) {
            r.Reached = true;
            break;
        }
        r.Apply(*t);
    }
    return r;
}

// Records the chain of transforms a static collider's pose was worked out from (see ColliderState::Chain),
// and marks its links as ones that colliders on the object's layer hang on.
void recordChain(ColliderState& c, const Transform& from) {
    const uint32_t layer = Layers::Bit(from.Object().Layer());
    size_t n = 0;
    for (const Transform* t = &from; t; t = t->Parent(), ++n) {
        t->WatchForColliders(layer);
        if (n < ColliderState::ChainRoom)
            c.Chain[n] = t;
    }
    c.ChainLength = n <= ColliderState::ChainRoom ? static_cast<uint8_t>(n) : 0;
}

// The number of the next physics world made (see PhysicsWorldLocal::worldNumber).
uint64_t nextWorldNumber = 0;
// The world that last cleared detail::TouchedColliderLayers.
uint64_t touchesClearedBy = 0;

// True when no transform of the recorded chain changed after the collider's last sync. Each link is read
// only once every link below it is known unchanged, so it is still the parent of the one below.
bool chainUnchanged(const ColliderState& c, const Transform& from) {
    if (c.ChainLength == 0)
        return from.ChainChangeStamp() <= c.SyncedStamp;
    for (uint8_t i = 0; i < c.ChainLength; ++i)
        if (c.Chain[i]->ChangeStamp() > c.SyncedStamp)
            return false;
    return true;
}

// Adds the time of its scope to `seconds` when `on` (PhysicsWorld::TimeSteps).
class ScopeTimer {
public:
    ScopeTimer(bool on, double& seconds) : seconds(on ? &seconds : nullptr) {
        if (on)
            start = std::chrono::steady_clock::now();
    }
    ~ScopeTimer() {
        if (seconds)
            *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ScopeTimer(const ScopeTimer&) = delete;
    ScopeTimer& operator=(const ScopeTimer&) = delete;

private:
    double* seconds;
    std::chrono::steady_clock::time_point start;
};

// Sets a box's half extents in place, keeping Bullet's margin inside the box.
void resizeBox(btBoxShape& box, const btVector3& halfExtents) {
    // An earlier resize may have shrunk the margin for a thin box, so it is set back to the
    // default first. The base class version is called because the box's own setMargin would also
    // alter the dimensions, which are replaced right below.
    box.btConvexInternalShape::setMargin(CONVEX_DISTANCE_MARGIN);
    btScalar m = box.getMargin();
    box.setImplicitShapeDimensions(halfExtents - btVector3(m, m, m));
    // Lowers the margin for thin boxes while the outer size stays. With a smallest half extent of
    // 0.1 the margin drops from 0.04 to 0.01 and the inner extent grows from 0.06 to 0.09, still
    // 0.1 together.
    box.setSafeMargin(halfExtents);
}

} // namespace

// ---- Layers ----

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as empty strings, so without this test an empty name would match
    // layer 3.
    if (name.empty())
        return -1;
    for (int i = 0; i < Count; ++i)
        if (layerNames[i] == name)
            return i;
    return -1;
}

// A number out of range gives the same empty string as an unnamed layer.
std::string_view Layers::LayerToName(int layer) {
    return layer >= 0 && layer < Count ? layerNames[layer] : "";
}

// Bits are joined with OR, so order and repeats do not matter. An empty list gives 0, with which a
// raycast returns no hits.
uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names)
        mask |= Bit(NameToLayer(n));
    return mask;
}

namespace {

// Bullet allocates small blocks as it goes: broadphase tree nodes when a proxy moves far, pair-cache
// entries, manifolds. They come from free lists here and go back to them, so a steady run reuses blocks
// instead of going to the heap. Blocks are never returned to the system.
//
// Every collider and body that exists, enabled or not, keeps the blocks it would hold in the broadphase
// in the free lists: a pooled object made while loading has its room made then, and taking it out of the
// pool later allocates nothing, however many are out at once.
class BulletBlocks {
public:
    // Block sizes with the 16-byte header included, in rising order because classOf takes the
    // first that fits. The largest payload served from a list is therefore 1008 bytes.
    static constexpr std::array<size_t, 5> Classes{64, 128, 256, 512, 1024};

    // Rounds the request plus header up to a size class and records the class in the header, so
    // that Release can find the right list without being told the size. A payload of 100 bytes
    // needs 116 and gets a 128-byte block of class 1.
    static void* Allocate(size_t size) {
        size_t need = size + Header;
        int c = classOf(need);
        char* block;
        if (c < 0) {
            // Class -1 marks a block too large for the lists; Release gives it straight back to
            // the heap.
            block = static_cast<char*>(::operator new(need));
        } else if (Block* b = instance().free[static_cast<size_t>(c)]) {
            // The link must be read before the class number is written below, because both lie at
            // the start of the block.
            instance().free[static_cast<size_t>(c)] = b->Next;
            block = reinterpret_cast<char*>(b);
        } else {
            block = static_cast<char*>(::operator new(Classes[static_cast<size_t>(c)]));
        }
        *reinterpret_cast<int*>(block) = c;
        return block + Header;
    }

    static void Release(void* p) {
        if (!p)
            return;
        char* block = static_cast<char*>(p) - Header;
        // Read before push, which overwrites the header with the list link.
        int c = *reinterpret_cast<int*>(block);
        if (c < 0) {
            ::operator delete(block);
            return;
        }
        push(c, reinterpret_cast<Block*>(block));
    }

    // Installs the free lists as Bullet's allocator, once, before Bullet allocates anything.
    static void Install() {
        // A function-local static runs its initialiser once, so creating further physics worlds
        // does not install the allocator again.
        static const bool installed = [] {
            btAlignedAllocSetCustom(Allocate, Release);
            return true;
        }();
        (void)installed;
    }

    // A collider or a body was made (+1) or destroyed (-1). The room made for the most that existed at
    // once stays.
    static void MemberCountChanged(int delta) {
        // Blocks are added only when the count passes its highest value so far. After 10 are made
        // and 4 destroyed, the next 4 reserve nothing and the one after that reserves for an
        // eleventh.
        BulletBlocks& b = instance();
        b.members += delta;
        for (; b.reservedFor < b.members; ++b.reservedFor) {
            // Its broadphase proxy and the two tree nodes a leaf costs; as a body's part, the leaf and
            // node in the body's compound tree as well.
            reserve(sizeof(btDbvtProxy), 1);
            reserve(sizeof(btDbvtNode), 4);
        }
    }

    // A rigid body was made (+1) or destroyed (-1). Two bodies that touch share a compound-against-compound
    // algorithm whose child-pair cache and small arrays (child pairs, child algorithms, manifolds) come
    // from here, when the pieces of a shattered obstacle touch one another as it breaks: every body keeps
    // room for one such pair, made when the body is.
    static void BodyCountChanged(int delta) {
        BulletBlocks& b = instance();
        b.bodies += delta;
        for (; b.reservedForBodies < b.bodies; ++b.reservedForBodies) {
            reserve(sizeof(btHashedSimplePairCache), ContactPairsPerBody);
            reserve(SmallArrayBytes, ContactPairsPerBody * SmallArraysPerPair);
        }
    }

private:
    static constexpr int ContactPairsPerBody = 1;
    static constexpr size_t SmallArrayBytes = 24; // a child pair, algorithm or manifold list of one or two
    static constexpr int SmallArraysPerPair = 6;
    struct Block {
        Block* Next;
    };
    static constexpr size_t Header = 16;    // keeps the payload 16-byte aligned
    static constexpr size_t Alignment = 16; // what Bullet asks its objects' room to be aligned to
    static int classOf(size_t size) {
        for (size_t i = 0; i < Classes.size(); ++i)
            if (size <= Classes[i])
                return static_cast<int>(i);
        return -1;
    }
    static void push(int c, Block* b) {
        b->Next = instance().free[static_cast<size_t>(c)];
        instance().free[static_cast<size_t>(c)] = b;
    }
    // Puts `count` new blocks for Bullet objects of `size` bytes in their free list. Bullet asks for room
    // to align the object in as well: a pointer and alignment - 1 bytes more.
    static void reserve(size_t size, int count) {
        const int c = classOf(size + sizeof(void*) + (Alignment - 1) + Header);
        if (c < 0)
            return;
        for (int i = 0; i < count; ++i)
            push(c, static_cast<Block*>(::operator new(Classes[static_cast<size_t>(c)])));
    }
    static BulletBlocks& instance() {
        static BulletBlocks* blocks = new BulletBlocks(); // outlives every Bullet object
        return *blocks;
    }
    std::array<Block*, Classes.size()> free{};
    int members = 0;
    int reservedFor = 0;
    int bodies = 0;
    int reservedForBodies = 0;
};

} // namespace

// ---- Collider ----

Collider::Collider(ShapeKind kind) : kind(kind) {
    // Reserves the broadphase room already at construction. The Bullet shape and object are made
    // later, when the collider is first enabled.
    BulletBlocks::MemberCountChanged(1);
}

Collider::~Collider() {
    // The state is null if the collider was never enabled, or if the physics world was destroyed
    // first and cleared it.
    if (state)
        state->World->ReleaseCollider(*this);
    BulletBlocks::MemberCountChanged(-1);
}

RigidBody* Collider::AttachedRigidBody() const {
    // While registered, the cached body is the answer, so this agrees with what the simulation
    // uses. Otherwise the hierarchy is searched.
    if (state && state->Serial)
        return state->Body ? state->Body->Owner : nullptr;
    return GetComponentInParent<RigidBody>();
}

void Collider::OnEnable() {
    PhysicsWorldLocal::Of(*this).AddCollider(*this);
}

void Collider::OnDisable() {
    // Keeps the state with its shape and slot, so enabling again reuses them.
    if (state)
        state->World->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // Does nothing after OnDisable has already run, since RemoveCollider returns when the serial
    // is 0. The state itself is freed in the destructor.
    if (state)
        state->World->RemoveCollider(*this);
}

// ---- RigidBody ----

RigidBody::RigidBody() {
    BulletBlocks::MemberCountChanged(1);
    BulletBlocks::BodyCountChanged(1);
}

RigidBody::~RigidBody() {
    if (state)
        state->World->ReleaseBody(*this);
    BulletBlocks::MemberCountChanged(-1);
    BulletBlocks::BodyCountChanged(-1);
}

void RigidBody::OnEnable() {
    PhysicsWorldLocal::Of(*this).AddBody(*this);
}

void RigidBody::OnDisable() {
    // The Bullet body is kept for the next enabling, and the colliders it carried are handed to
    // the next body up or made static.
    if (state)
        state->World->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
    if (state)
        state->World->RemoveBody(*this);
}

void RigidBody::SetVelocity(const glm::vec3& value) {
    // The field is stored in every case. For a disabled or kinematic body it waits there until
    // ApplyBodyProperties hands it to Bullet, when the body is added or becomes dynamic.
    velocity = value;
    if (state && state->Registered && !kinematic) {
        state->Body->setLinearVelocity(toBt(value));
        state->Body->activate(true);
    }
}

void RigidBody::SetAngularVelocity(const glm::vec3& value) {
    // Kept in the field for a disabled or kinematic body, as the linear velocity is.
    angularVelocity = value;
    if (state && state->Registered && !kinematic) {
        state->Body->setAngularVelocity(toBt(value));
        state->Body->activate(true);
    }
}

void RigidBody::SetKinematic(bool value) {
    if (kinematic == value)
        return;
    kinematic = value;
    // Bullet's velocity is zeroed while kinematic, but the stored fields are not touched, so
    // switching back to dynamic resumes with the stored velocities.
    if (state && state->Registered)
        state->World->ApplyBodyProperties(*state);
}

void RigidBody::AddImpulse(const glm::vec3& impulse) {
    if (kinematic)
        return;
    // The change of velocity is impulse over mass: an impulse of 6 on a mass of 2 adds 3. The
    // lower limit on the mass avoids a division by zero.
    SetVelocity(velocity + impulse / std::max(Mass, 1e-6f));
}

void RigidBody::AddForce(const glm::vec3& force) {
    // Unlike a velocity, a force is not stored in the component, so for a disabled body it is
    // dropped.
    if (kinematic || !state || !state->Registered)
        return;
    // Bullet adds up the forces and applies them in the next step, then clears them, so a lasting
    // push has to be added again for each step.
    state->Body->applyCentralForce(toBt(force));
    state->Body->activate(true);
}

// ---- Physics ----

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask, bool hitTriggers) {
    // The static interface forwards to the physics of the current engine world, so a world must be
    // current when it is called.
    return World::Current().Physics().Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

int Physics::RaycastParallel(std::span<const glm::vec3> origins, const glm::vec3& direction,
                             float maxDistance, std::span<RaycastHit> hits, uint32_t layerMask,
                             bool hitTriggers) {
    return World::Current().Physics().RaycastParallel(origins, direction, maxDistance, hits, layerMask,
                                                      hitTriggers);
}

void Physics::SyncTransforms() {
    World::Current().Physics().SyncTransforms();
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World::Current().Physics().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return World::Current().Physics().GetIgnoreLayerCollision(layerA, layerB);
}

std::unique_ptr<PhysicsWorld> CreatePhysicsWorld() {
    // Must come before the world is built, because its Bullet members allocate. A block obtained
    // from another allocator would have no class header for Release to read.
    BulletBlocks::Install();
    return std::make_unique<PhysicsWorldLocal>();
}

// ---- PhysicsWorldLocal ----

PhysicsWorldLocal::PhysicsWorldLocal() : worldNumber(++nextWorldNumber) {
    filter.Owner = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(gravity);
    // Static colliders sleep; their bounds are refreshed here when they move, not every step.
    world.setForceUpdateAllAabbs(false);
    // Pairs of moved proxies are found once per step, tree against tree, instead of at every move.
    broadphase.m_deferedcollide = true;
    layerCollisions.fill(Layers::All);
    detail::TouchedColliderChains.reserve(1024);
    touching.reserve(64);
    previous.reserve(64);
    entered.reserve(64);
    found.reserve(256);
    rayCandidates.reserve(256);
    rayEntries.reserve(64);
}

PhysicsWorldLocal::~PhysicsWorldLocal() {
    // Objects leave Bullet before their states are freed, and the owners' pointers are cleared so
    // that components destroyed later do not reach into a dead world. A released slot is null and
    // is passed over.
    for (auto& c : colliderSlots)
        if (c) {
            if (c->InWorld)
                world.removeCollisionObject(&c->Object);
            c->Owner->state = nullptr;
        }
    for (auto& b : bodies) {
        if (b->InWorld)
            world.removeRigidBody(b->Body.get());
        b->Owner->state = nullptr;
    }
}

PhysicsWorldLocal& PhysicsWorldLocal::Of(const Component& component) {
    // The cast is unchecked: it relies on the engine world holding the type that
    // CreatePhysicsWorld makes.
    return static_cast<PhysicsWorldLocal&>(component.Object().GetWorld().Physics());
}

bool PhysicsWorldLocal::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                            btBroadphaseProxy* p1) const {
    return Owner->ShouldPair(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                             *static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool PhysicsWorldLocal::LayersCollide(int a, int b) const {
    // Layers outside the table are treated as colliding, which also keeps the shift below within
    // 32 bits.
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count)
        return true;
    // One row per layer, one bit per other layer. IgnoreLayerCollision writes both rows, so the
    // order of the arguments does not matter.
    return (layerCollisions[a] >> b) & 1u;
}

// Decides which objects Bullet may pair, in three cases: two colliders for trigger detection, two
// bodies for response, and a body with a static collider for response. The answer depends on
// serial, body, trigger and layer, so code that changes one of these has to refilter the object or
// re-add it.
bool PhysicsWorldLocal::ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const {
    int ka = a.getUserIndex(), kb = b.getUserIndex();
    if (ka == KindCollider && kb == KindCollider) {
        // Detection pairs: a trigger, something moving with a body, and not both on the same body.
        auto* ca = static_cast<const ColliderState*>(a.getUserPointer());
        auto* cb = static_cast<const ColliderState*>(b.getUserPointer());
        // Two colliders without a body are both static, so neither of them can enter the other by
        // simulation.
        if (!ca->Serial || !cb->Serial || (!ca->Body && !cb->Body))
            return false;
        if (ca->Body == cb->Body || (!ca->Trigger && !cb->Trigger))
            return false;
        return LayersCollide(ca->Layer, cb->Layer);
    }
    if (ka == KindBody && kb == KindBody) {
        auto* ba = static_cast<const BodyState*>(a.getUserPointer());
        auto* bb = static_cast<const BodyState*>(b.getUserPointer());
        // Two kinematic bodies are moved by code alone, so contact between them would change
        // nothing.
        if (!ba->Registered || !bb->Registered || (ba->Kinematic && bb->Kinematic))
            return false;
        return LayersCollide(ba->Layer, bb->Layer);
    }
    // Dynamics against the world: a dynamic body and a static solid collider.
    const btCollisionObject& body = ka == KindBody ? a : b;
    // Bullet gives the two sides in no fixed order; this sorts them into the body and the other
    // one.
    const btCollisionObject& other = ka == KindBody ? b : a;
    if (body.getUserIndex() != KindBody || other.getUserIndex() != KindCollider)
        return false;
    auto* bs = static_cast<const BodyState*>(body.getUserPointer());
    auto* cs = static_cast<const ColliderState*>(other.getUserPointer());
    // A collider that belongs to a body is refused here because that body's compound already
    // stands for it; pairing its own object too would make the response happen twice.
    if (!bs->Registered || !cs->Serial || bs->Kinematic || cs->Body || cs->Trigger)
        return false;
    return LayersCollide(bs->Layer, cs->Layer);
}

glm::vec3 PhysicsWorldLocal::sizeOf(const Collider& collider) {
    if (collider.kind == Collider::ShapeKind::Box)
        return static_cast<const BoxCollider&>(collider).Size;
    return glm::vec3(static_cast<const SphereCollider&>(collider).Radius);
}

glm::vec3 PhysicsWorldLocal::extentsOf(const Collider& collider, const glm::vec3& lossyScale) const {
    // Mirrored scales are negative, and a shape needs positive extents. A box of size 2 under a
    // scale of -3 gets a half extent of 3.
    glm::vec3 s = glm::abs(lossyScale);
    if (collider.kind == Collider::ShapeKind::Box) {
        const auto& box = static_cast<const BoxCollider&>(collider);
        return glm::max(glm::abs(box.Size) * s * 0.5f, glm::vec3(minExtent));
    }
    const auto& sphere = static_cast<const SphereCollider&>(collider);
    // A sphere cannot be stretched, so the largest axis counts: radius 0.5 under a scale of (1, 2,
    // 3) becomes 1.5.
    float r = std::max(std::abs(sphere.Radius) * std::max(s.x, std::max(s.y, s.z)), minExtent);
    return glm::vec3(r);
}

// Changes the shape in place. The same shape object is shared with the body's compound, so the
// caller must also refresh the compound's bounds and inertia.
void PhysicsWorldLocal::resizeShape(ColliderState& c, const glm::vec3& extents) {
    c.Extents = extents;
    if (c.Shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        resizeBox(static_cast<btBoxShape&>(*c.Shape), toBt(extents));
    else
        static_cast<btSphereShape&>(*c.Shape).setUnscaledRadius(extents.x);
}

void PhysicsWorldLocal::applyColliderFlags(ColliderState& c) {
    int flags = c.Object.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.Body) {
        // A copy that only detects: the body's compound carries the response.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (c.Trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    c.Object.setCollisionFlags(flags);
    // Of two objects Bullet tests, at least one has to be active, and in a detection pair that is
    // the one with a body. The forced call is needed because the ordinary setter does not leave
    // DISABLE_DEACTIVATION.
    c.Object.forceActivationState(c.Body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorldLocal::refilter(ColliderState& c) {
    if (!c.InWorld)
        return;
    // The broadphase asks the filter when a pair is created, not afterwards. Removing and adding
    // the object drops its old pairs and has them judged again under the current rules.
    world.removeCollisionObject(&c.Object);
    world.addCollisionObject(&c.Object);
}

void PhysicsWorldLocal::refilter(BodyState& b) {
    if (!b.Registered)
        return;
    world.removeRigidBody(b.Body.get());
    world.addRigidBody(b.Body.get());
}

void PhysicsWorldLocal::refilterLayer(int layer) {
    for (ColliderState* c : registered)
        if (c->Layer == layer)
            refilter(*c);
    for (BodyState* b : registeredBodies)
        if (b->Layer == layer)
            refilter(*b);
}

BodyState* PhysicsWorldLocal::findBody(const GameObject& object) const {
    // Starts at the object itself and goes up, so the nearest body wins. Disabled bodies are
    // passed over, and null means that the collider is static.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        for (const auto& component : t->Object().Components())
            if (auto* rb = dynamic_cast<RigidBody*>(component.get());
                rb && rb->state && rb->state->Registered)
                return rb->state;
    return nullptr;
}

void PhysicsWorldLocal::attach(ColliderState& c, BodyState* body) {
    if (c.Body == body)
        return;
    if (BodyState* old = c.Body) {
        std::erase(old->Colliders, &c);
        c.Body = nullptr;
        rebuildCompound(*old);
    }
    c.Body = body;
    c.ChildIndex = -1;
    c.PoseKnown = false; // its pose comes from elsewhere now
    attachmentsChanged = true;
    if (body) {
        body->Colliders.push_back(&c);
        rebuildCompound(*body);
    }
    applyColliderFlags(c);
    refilter(c);
}

// Rebuilds the compound from the body's list of colliders. Child indices are positions in the
// compound, so adding or removing one collider means numbering them again.
void PhysicsWorldLocal::rebuildCompound(BodyState& b) {
    btCompoundShape& compound = b.Compound;
    // Removes from the end, so Bullet has no remaining child to move into the gap.
    for (int n = compound.getNumChildShapes(); n > 0; --n)
        compound.removeChildShapeByIndex(n - 1);
    const Transform& bodyTransform = b.Owner->Object().GetTransform();
    b.Scale = chainPose(bodyTransform, glm::vec3(0), nullptr).Scale;
    for (ColliderState* c : b.Colliders) {
        c->ChildIndex = -1;
        // A trigger must not push anything, so it gets no child and its index stays -1.
        if (c->Trigger)
            continue;
        ChainPose rel = chainPose(c->Owner->Object().GetTransform(), c->Owner->Center, &bodyTransform);
        // Bullet's body transform carries no scale, so the scale goes into the offset: a local
        // position of (1, 0, 0) under a body scale of 2 is stored as (2, 0, 0).
        c->BodyPosition = b.Scale * rel.Position;
        c->BodyRotation = rel.Rotation;
        c->ChildIndex = compound.getNumChildShapes();
        compound.addChildShape(btTransform(toBt(c->BodyRotation), toBt(c->BodyPosition)), c->Shape.get());
    }
    compound.recalculateLocalAabb();
    updateInertia(b);
    // Pairs cache collision data for the children they were made with. Dropping it makes Bullet
    // build it anew for the new set; an unregistered body has no proxy to clean.
    if (b.Registered)
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.Body->getBroadphaseHandle(), &dispatcher);
}

void PhysicsWorldLocal::updateInertia(BodyState& b) {
    // A kinematic body keeps the zero mass that ApplyBodyProperties gave it.
    if (b.Kinematic)
        return;
    float mass = std::max(b.Mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (b.Compound.getNumChildShapes() > 0)
        b.Compound.calculateLocalInertia(mass, inertia);
    else
        inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass); // a solid ball of radius 0.5
    b.Body->setMassProps(mass, inertia);
    b.Body->updateInertiaTensor();
    // Follows setMassProps because Bullet turns the acceleration into a force using the mass that
    // is set at this moment.
    b.Body->setGravity(b.UseGravity ? gravity : btVector3(0, 0, 0));
}

// Copies the component's settings into the cached state and into Bullet. A registered body is
// taken out first and added back at the end, so that Bullet sorts and pairs it by its new mass,
// flags and layer. Before registration, AddBody calls this and does the adding itself.
void PhysicsWorldLocal::ApplyBodyProperties(BodyState& b) {
    RigidBody& r = *b.Owner;
    btRigidBody& rb = *b.Body;
    if (b.Registered)
        world.removeRigidBody(&rb);
    // These copies are what syncBody compares with to notice that code changed a field.
    b.Mass = r.Mass;
    b.UseGravity = r.UseGravity;
    b.Kinematic = r.kinematic;
    b.Layer = r.Object().Layer();
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.Kinematic) {
        // A mass of zero makes Bullet mark the body as static, so the flags are set afterwards to
        // make it kinematic instead.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setGravity(btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        // Bullet derives a kinematic body's velocity from the distance between these two
        // transforms; making them equal starts it at rest.
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
    } else {
        rb.setCollisionFlags(flags);
        // Reads the Kinematic value stored above, so it must not run earlier.
        updateInertia(b);
        rb.setLinearVelocity(toBt(r.velocity));
        rb.setAngularVelocity(toBt(r.angularVelocity));
    }
    rb.clearForces();
    if (b.Registered)
        world.addRigidBody(&rb);
    rb.activate(true);
}

void PhysicsWorldLocal::AddCollider(Collider& collider) {
    ColliderState* c = collider.state;
    if (!c) {
        uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = static_cast<uint32_t>(colliderSlots.size());
            colliderSlots.emplace_back();
        }
        colliderSlots[slot] = std::make_unique<ColliderState>();
        c = colliderSlots[slot].get();
        c->Owner = &collider;
        c->World = this;
        c->Slot = slot;
        if (collider.kind == Collider::ShapeKind::Box)
            c->Shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        else
            c->Shape = std::make_unique<btSphereShape>(0.5f);
        c->Extents = glm::vec3(-1.0f);
        c->Object.setCollisionShape(c->Shape.get());
        c->Object.setFriction(0.6f);
        c->Object.setRestitution(0.5f);
        c->Object.setUserIndex(KindCollider);
        c->Object.setUserPointer(c);
        collider.state = c;
    }
    if (c->Serial)
        return;
    c->Serial = ++nextSerial;
    registered.push_back(c);

    GameObject& object = collider.Object();
    c->NextOnObject = object.GetTransform().colliderStates;
    object.GetTransform().colliderStates = c;
    c->Layer = object.Layer();
    c->Trigger = collider.IsTrigger;
    c->Body = findBody(object);
    c->ChildIndex = -1;
    ChainPose pose = chainPose(object.GetTransform(), collider.Center, nullptr);
    c->Position = pose.Position;
    c->Rotation = pose.Rotation;
    c->Scale = pose.Scale;
    c->PoseKnown = true;
    c->SyncedStamp = detail::TransformClock;
    c->SyncedCenter = collider.Center;
    recordChain(*c, object.GetTransform());
    c->SyncedSize = sizeOf(collider);
    resizeShape(*c, extentsOf(collider, pose.Scale));
    c->Object.setWorldTransform(btTransform(toBt(pose.Rotation), toBt(pose.Position)));
    c->Object.setInterpolationWorldTransform(c->Object.getWorldTransform());
    applyColliderFlags(*c);
    if (!c->InWorld) {
        world.addCollisionObject(&c->Object);
        c->InWorld = true;
    }
    if (c->Body) {
        c->Body->Colliders.push_back(c);
        rebuildCompound(*c->Body);
    }
}

void PhysicsWorldLocal::RemoveCollider(Collider& collider) {
    ColliderState* c = collider.state;
    if (!c || !c->Serial)
        return;
    c->Serial = 0;
    std::erase(registered, c);
    for (ColliderState** link = &c->Owner->Object().GetTransform().colliderStates; *link;
         link = &(*link)->NextOnObject)
        if (*link == c) {
            *link = c->NextOnObject;
            break;
        }
    c->NextOnObject = nullptr;
    // Out of Bullet's world, which walks every object it holds at every step. Its broadphase blocks go back
    // to the free lists, so coming back allocates nothing.
    if (c->InWorld) {
        world.removeCollisionObject(&c->Object);
        c->InWorld = false;
    }
    if (BodyState* b = c->Body) {
        std::erase(b->Colliders, c);
        c->Body = nullptr;
        rebuildCompound(*b);
    }
}

void PhysicsWorldLocal::ReleaseCollider(Collider& collider) {
    RemoveCollider(collider);
    ColliderState* c = collider.state;
    if (c->InWorld) {
        world.removeCollisionObject(&c->Object);
        c->InWorld = false;
    }
    collider.state = nullptr;
    // The slot number is read from the state, so it is saved before the reset destroys that state.
    freeSlots.push_back(c->Slot);
    colliderSlots[c->Slot].reset();
}

void PhysicsWorldLocal::AddBody(RigidBody& body) {
    BodyState* b = body.state;
    if (!b) {
        auto owned = std::make_unique<BodyState>();
        b = owned.get();
        b->Owner = &body;
        b->World = this;
        // No motion state is given: poses are copied by hand in syncBody and writeBack.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &b->Compound,
                                                      btVector3(0.1f, 0.1f, 0.1f));
        info.m_friction = 0.6f;
        info.m_restitution = 0.4f; // Bullet multiplies the two sides': 0.2 against a static collider
        info.m_angularDamping = 0.05f;
        b->Body = std::make_unique<btRigidBody>(info);
        b->Body->setUserIndex(KindBody);
        b->Body->setUserPointer(b);
        // Gravity is set per body in updateInertia; without this flag Bullet would overwrite it
        // with the world's when the body is added.
        b->Body->setFlags(b->Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->Body->forceActivationState(DISABLE_DEACTIVATION);
        bodies.push_back(std::move(owned));
        body.state = b;
    }
    if (b->Registered)
        return;
    ChainPose pose = chainPose(body.Object().GetTransform(), glm::vec3(0), nullptr);
    b->Position = pose.Position;
    b->Rotation = pose.Rotation;
    btTransform t(toBt(pose.Rotation), toBt(pose.Position));
    b->Body->setWorldTransform(t);
    b->Body->setInterpolationWorldTransform(t);
    // Starts with an empty list. The rebuild then only sets the scale and an empty compound, and
    // the attach calls below bring the colliders in.
    b->Colliders.clear();
    rebuildCompound(*b);
    ApplyBodyProperties(*b);
    // Set after ApplyBodyProperties, which would otherwise remove and add a body not yet in
    // Bullet, and before addRigidBody and findBody, which both look at it.
    b->Registered = true;
    registeredBodies.push_back(b);
    if (!b->InWorld) {
        world.addRigidBody(b->Body.get());
        b->InWorld = true;
    }

    // Colliders below this body that moved with an outer body, or were static, now move with it.
    scratchColliders.clear();
    body.Object().GetComponentsInChildren<Collider>(scratchColliders);
    // A collider below a nested body still finds that nearer body, and attach returns at once when
    // nothing changes.
    for (Collider* c : scratchColliders)
        if (c->state && c->state->Serial)
            attach(*c->state, findBody(c->Object()));
}

void PhysicsWorldLocal::RemoveBody(RigidBody& body) {
    BodyState* b = body.state;
    if (!b || !b->Registered)
        return;
    // Cleared before the colliders are handed on, so that findBody passes over this body.
    b->Registered = false;
    std::erase(registeredBodies, b);
    // Out of Bullet's world, as a leaving collider is.
    if (b->InWorld) {
        world.removeRigidBody(b->Body.get());
        b->InWorld = false;
    }
    // Its colliders go to the next body up, or become static.
    scratchStates.assign(b->Colliders.begin(), b->Colliders.end());
    for (ColliderState* c : scratchStates)
        attach(*c, findBody(c->Owner->Object()));
}

void PhysicsWorldLocal::ReleaseBody(RigidBody& body) {
    RemoveBody(body);
    BodyState* b = body.state;
    if (b && b->InWorld) {
        world.removeRigidBody(b->Body.get());
        b->InWorld = false;
    }
    // The component lets go of the state before the erase below destroys it.
    body.state = nullptr;
    std::erase_if(bodies, [b](const std::unique_ptr<BodyState>& p) { return p.get() == b; });
}

// ---- the step ----

void PhysicsWorldLocal::syncBody(BodyState& b) {
    RigidBody& r = *b.Owner;
    GameObject& object = r.Object();
    if (r.Mass != b.Mass || r.UseGravity != b.UseGravity || object.Layer() != b.Layer)
        ApplyBodyProperties(b);
    ChainPose pose = chainPose(object.GetTransform(), glm::vec3(0), nullptr);
    // Child offsets and sizes have the body's scale worked into them, so a new scale means a new
    // compound.
    if (pose.Scale != b.Scale)
        rebuildCompound(b);
    // An exact comparison is enough because writeBack caches the pose as the transform reports it.
    if (pose.Position == b.Position && pose.Rotation == b.Rotation)
        return;
    // Moved by code: a kinematic body follows, a dynamic one is teleported with its velocity.
    b.Position = pose.Position;
    b.Rotation = pose.Rotation;
    btTransform t(toBt(pose.Rotation), toBt(pose.Position));
    b.Body->setWorldTransform(t);
    // For a kinematic body the interpolation transform stays at the old pose, and from the
    // difference Bullet gets the velocity with which it pushes others. A dynamic body has both
    // set, so the jump is not taken for motion.
    if (!b.Kinematic) {
        b.Body->setInterpolationWorldTransform(t);
        b.Body->activate(true);
    }
}

void PhysicsWorldLocal::syncCollider(ColliderState& c) {
    Collider& collider = *c.Owner;
    GameObject& object = collider.Object();
    glm::vec3 position, scale, bodyPosition{0.0f};
    glm::quat rotation, bodyRotation{1, 0, 0, 0};
    if (BodyState* b = c.Body) {
        // Its pose hangs on every transform up to the root, the body's own among them.
        const uint32_t layer = Layers::Bit(object.Layer());
        for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
            t->WatchForColliders(layer);
        const Transform& bodyTransform = b->Owner->Object().GetTransform();
        ChainPose rel = chainPose(object.GetTransform(), collider.Center, &bodyTransform);
        if (!rel.Reached) {
            // Re-parented away from its body.
            attach(c, findBody(object));
            syncCollider(c);
            return;
        }
        bodyPosition = b->Scale * rel.Position;
        bodyRotation = rel.Rotation;
        position = b->Position + b->Rotation * bodyPosition;
        rotation = b->Rotation * bodyRotation;
        scale = b->Scale * rel.Scale;
    } else if (c.PoseKnown && collider.Center == c.SyncedCenter && chainUnchanged(c, object.GetTransform())) {
        // Nothing up the chain moved: the pose Bullet has is still the transform's. With the same layer,
        // flag and size there is nothing to bring over.
        if (object.Layer() == c.Layer && collider.IsTrigger == c.Trigger && sizeOf(collider) == c.SyncedSize)
            return;
        position = c.Position;
        rotation = c.Rotation;
        scale = c.Scale;
    } else {
        ChainPose pose = chainPose(object.GetTransform(), collider.Center, nullptr);
        position = pose.Position;
        rotation = pose.Rotation;
        scale = pose.Scale;
        c.PoseKnown = true;
        c.SyncedStamp = detail::TransformClock;
        c.SyncedCenter = collider.Center;
        c.Scale = scale;
        recordChain(c, object.GetTransform());
    }

    int layer = object.Layer();
    if (layer != c.Layer || collider.IsTrigger != c.Trigger) {
        bool triggerChanged = collider.IsTrigger != c.Trigger;
        c.Layer = layer;
        c.Trigger = collider.IsTrigger;
        if (!c.Body)
            recordChain(c, object.GetTransform()); // marks the chain with the new layer
        applyColliderFlags(c);
        refilter(c);
        if (triggerChanged && c.Body)
            rebuildCompound(*c.Body);
    }

    bool moved = false;
    c.SyncedSize = sizeOf(collider);
    glm::vec3 extents = extentsOf(collider, scale);
    if (extents != c.Extents) {
        resizeShape(c, extents);
        moved = true;
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(c.Object.getBroadphaseHandle(),
                                                                  &dispatcher);
        if (c.Body && c.ChildIndex >= 0) {
            c.Body->Compound.recalculateLocalAabb();
            updateInertia(*c.Body);
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(c.Body->Body->getBroadphaseHandle(),
                                                                      &dispatcher);
        }
    }
    if (position != c.Position || rotation != c.Rotation) {
        // A sphere turned about its centre keeps its bounds.
        moved = moved || position != c.Position || c.Shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE;
        c.Position = position;
        c.Rotation = rotation;
        c.Object.setWorldTransform(btTransform(toBt(rotation), toBt(position)));
    }
    if (moved)
        world.updateSingleAabb(&c.Object);
    if (c.Body && c.ChildIndex >= 0 && (bodyPosition != c.BodyPosition || bodyRotation != c.BodyRotation)) {
        c.BodyPosition = bodyPosition;
        c.BodyRotation = bodyRotation;
        c.Body->Compound.updateChildTransform(c.ChildIndex,
                                              btTransform(toBt(bodyRotation), toBt(bodyPosition)));
    }
}

void PhysicsWorldLocal::syncAll() {
    for (size_t i = 0; i < registeredBodies.size(); ++i)
        syncBody(*registeredBodies[i]);
    for (size_t i = 0; i < registered.size(); ++i)
        syncCollider(*registered[i]);
    syncedStep = stepCount;
    if (World* w = World::CurrentOrNull())
        syncedFrame = WorldInternals::Clocks(*w).FrameCount;
    clearTouched();
    syncedLayerClock = detail::LayerClock;
    attachmentsChanged = false;
}

void PhysicsWorldLocal::syncForStep() {
    if (touchesClearedBy != worldNumber || attachmentsChanged || syncedLayerClock != detail::LayerClock) {
        syncAll();
        return;
    }
    // The colliders on and below the touched transforms are brought over; every other static one hangs on
    // transforms that did not change since its last sync (each marked the links of its chain), so only
    // what is not a pose (its centre, size and trigger flag) needs reading. No layer changed either.
    syncTouchedChains();
    for (size_t i = 0; i < registered.size(); ++i) {
        ColliderState& c = *registered[i];
        if (c.SyncPass == syncPass)
            continue;
        if (!c.Body && c.PoseKnown) {
            const Collider& collider = *c.Owner;
            if (collider.Center == c.SyncedCenter && collider.IsTrigger == c.Trigger &&
                sizeOf(collider) == c.SyncedSize)
                continue;
        }
        syncCollider(c);
    }
    syncedStep = stepCount;
    if (World* w = World::CurrentOrNull())
        syncedFrame = WorldInternals::Clocks(*w).FrameCount;
    clearTouched();
}

void PhysicsWorldLocal::clearTouched() {
    for (const Transform* t : detail::TouchedColliderChains)
        t->touchQueued = false;
    detail::TouchedColliderChains.clear();
    detail::TouchedColliderLayers = 0;
    touchesClearedBy = worldNumber;
}

void PhysicsWorldLocal::syncTouched() {
    syncTouchedChains();
    clearTouched();
}

void PhysicsWorldLocal::syncTouchedChains() {
    for (size_t i = 0; i < registeredBodies.size(); ++i)
        syncBody(*registeredBodies[i]);
    ++syncPass;
    for (const Transform* t : detail::TouchedColliderChains)
        syncBelow(*t);
}

// The colliders on a transform and below it: every collider below has marked the transforms up its chain.
void PhysicsWorldLocal::syncBelow(const Transform& t) {
    for (ColliderState* c = t.colliderStates; c; c = c->NextOnObject)
        if (c->SyncPass != syncPass) {
            c->SyncPass = syncPass;
            syncCollider(*c);
        }
    for (const Transform* child : t.Children())
        if (child->colliderLayers != 0)
            syncBelow(*child);
}

void PhysicsWorldLocal::syncForQuery(uint32_t layerMask) {
    World* w = World::CurrentOrNull();
    int64_t frame = w ? WorldInternals::Clocks(*w).FrameCount : 0;
    if (syncedStep == stepCount && syncedFrame == frame)
        return;
    if (touchesClearedBy != worldNumber || attachmentsChanged || syncedLayerClock != detail::LayerClock) {
        syncAll();
        return;
    }
    // Only the colliders that hang on a transform touched since the last sync can have moved (a body's
    // hang on the body's transform, which the step's write-back moves), and none of them when no collider
    // on the query's layers does.
    if ((detail::TouchedColliderLayers & layerMask) != 0)
        syncTouched();
}

void PhysicsWorldLocal::writeBack() {
    for (BodyState* b : registeredBodies) {
        // Kinematic bodies are driven by their transforms, so there is nothing to copy back.
        if (b->Kinematic)
            continue;
        RigidBody& r = *b->Owner;
        const btTransform& t = b->Body->getWorldTransform();
        Transform& transform = r.Object().GetTransform();
        transform.SetRotation(toGlm(t.getRotation()));
        transform.SetPosition(toGlm(t.getOrigin()));
        // Cache what the transform now says, so that rounding is not taken for a move by code.
        ChainPose pose = chainPose(transform, glm::vec3(0), nullptr);
        b->Position = pose.Position;
        b->Rotation = pose.Rotation;
        // Keeps the component's velocities in line with the simulation, so that AddImpulse adds to
        // the current value.
        r.velocity = toGlm(b->Body->getLinearVelocity());
        r.angularVelocity = toGlm(b->Body->getAngularVelocity());
    }
}

void PhysicsWorldLocal::Step(float seconds) {
    const ScopeTimer timer(timing, timedSeconds);
    syncForStep();
    world.stepSimulation(seconds, 0, seconds);
    writeBack();
    ++stepCount;
}

// ---- contacts ----

bool PhysicsWorldLocal::alive(uint32_t slot, uint64_t serial) const {
    // The slot gives a quick lookup and the serial shows whether it still holds the same enabling
    // of the same collider.
    return slot < colliderSlots.size() && colliderSlots[slot] && colliderSlots[slot]->Serial == serial;
}

void PhysicsWorldLocal::collectTouching() {
    touching.clear();
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->getUserIndex() != KindCollider || b->getUserIndex() != KindCollider)
            continue;
        bool touch = false;
        // Bullet keeps contact points for shapes that are merely close; a distance of zero or less
        // means that they really touch.
        for (int p = 0; p < m->getNumContacts() && !touch; ++p)
            touch = m->getContactPoint(p).getDistance() <= 0;
        if (!touch)
            continue;
        auto* ca = static_cast<const ColliderState*>(a->getUserPointer());
        auto* cb = static_cast<const ColliderState*>(b->getUserPointer());
        // The same conditions as in the pair filter, checked again because a manifold can still be
        // there after a collider's state has changed.
        if (!ca->Serial || !cb->Serial || (!ca->Trigger && !cb->Trigger) || (!ca->Body && !cb->Body) ||
            ca->Body == cb->Body)
            continue;
        // The lower serial goes first, so a pair compares equal from step to step whichever order
        // Bullet reports.
        if (ca->Serial > cb->Serial)
            std::swap(ca, cb);
        touching.push_back(ContactPair{ca->Serial, cb->Serial, ca->Slot, cb->Slot});
    }
    // Sorting serves both the removal of duplicates and the set difference in DeliverContacts,
    // which needs sorted input.
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
}

void PhysicsWorldLocal::DeliverContacts() {
    {
        // The game's OnTriggerEnter calls are not the physics' time.
        const ScopeTimer timer(timing, timedSeconds);
        collectTouching();
        entered.clear();
        std::set_difference(touching.begin(), touching.end(), previous.begin(), previous.end(),
                            std::back_inserter(entered));
        previous.swap(touching);
    }
    for (size_t i = 0; i < entered.size(); ++i)
        deliver(entered[i]);
}

void PhysicsWorldLocal::deliver(const ContactPair& pair) {
    // Each side's object, then the object of the body it moves with, hears of the other collider. A side
    // that leaves the world meanwhile (disabled, deactivated, destroyed) ends the delivery of the pair.
    for (int side = 0; side < 2; ++side) {
        uint32_t self = side == 0 ? pair.SlotA : pair.SlotB;
        uint32_t other = side == 0 ? pair.SlotB : pair.SlotA;
        for (int target = 0; target < 2; ++target) {
            // Checked again before each receiver, because the handler just called may have
            // disabled or destroyed either collider.
            if (!alive(pair.SlotA, pair.SerialA) || !alive(pair.SlotB, pair.SerialB))
                return;
            ColliderState& s = *colliderSlots[self];
            GameObject* receiver = &s.Owner->Object();
            if (target == 1) {
                // A collider on the same object as its body would otherwise report the contact to
                // that object twice.
                if (!s.Body || &s.Body->Owner->Object() == receiver)
                    continue;
                receiver = &s.Body->Owner->Object();
            }
            deliverTo(*receiver, *colliderSlots[other]->Owner, pair);
        }
    }
}

void PhysicsWorldLocal::deliverTo(GameObject& target, Collider& other, const ContactPair& pair) {
    // The count is taken once, so components that a handler adds do not hear of this contact.
    size_t count = target.Components().size();
    for (size_t i = 0; i < count; ++i) {
        if (!alive(pair.SlotA, pair.SerialA) || !alive(pair.SlotB, pair.SerialB))
            return;
        const auto& components = target.Components();
        // A handler may also have removed components, so the list is fetched and its size checked
        // again each time.
        if (i >= components.size())
            return;
        Component* c = components[i].get();
        if (c->IsActiveAndEnabled())
            RunGuarded(*c, "OnTriggerEnter", [c, &other] { c->OnTriggerEnter(other); });
    }
}

// ---- queries ----

namespace {

// True when a collider of the running query may be met: registered, on a layer of the mask, a trigger only
// when triggers count.
bool rayMayMeet(const ColliderState& c, uint32_t mask, bool triggers) {
    // Reads the trigger flag and the layer from the component, not from the cached copies, so a
    // change made since the last sync already counts.
    return c.Serial && (triggers || !c.Owner->IsTrigger) && (mask & Layers::Bit(c.Owner->Object().Layer()));
}

// Where the segment from `from` to `to` first meets the shape, as a fraction of the segment, and the
// surface normal there facing the segment; false when it does not meet it or starts inside it (a collider
// that contains a ray's origin is not met). Exact for the two shapes colliders have.
bool segmentHit(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar& fraction,
                btVector3& normal) {
    const btTransform& t = o.getWorldTransform();
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        // Working in the box's own space turns a rotated box into three pairs of axis-aligned
        // planes.
        const btVector3 p = t.invXform(from);
        const btVector3 d = (to - from) * t.getBasis(); // into the box's axes
        if (std::abs(p.x()) <= h.x() && std::abs(p.y()) <= h.y() && std::abs(p.z()) <= h.z())
            return false;
        btScalar enter = 0, leave = 1;
        int face = -1;
        for (int a = 0; a < 3; ++a) {
            // A segment parallel to this pair of planes never crosses them: it is between them all
            // along, or it misses the box.
            if (d[a] == 0) {
                if (std::abs(p[a]) > h[a])
                    return false;
                continue;
            }
            // The fractions at which the segment crosses the two planes. With h = 1, p = -3 and d
            // = 4 they are 0.5 and 1.
            btScalar t0 = (-h[a] - p[a]) / d[a], t1 = (h[a] - p[a]) / d[a];
            if (t0 > t1)
                std::swap(t0, t1);
            // The box is entered at the last of the three entries, and the axis of that entry is
            // the face that was hit.
            if (t0 >= enter) {
                enter = t0;
                face = a;
            }
            leave = std::min(leave, t1);
            // The segment leaves one pair of planes before it enters another, or the entry lies
            // past its end, as leave starts at 1.
            if (enter > leave)
                return false;
        }
        if (face < 0)
            return false;
        btVector3 local(0, 0, 0);
        // The normal points against the direction of travel: moving along +x hits the face at -x.
        local[face] = d[face] > 0 ? -1 : 1;
        fraction = enter;
        normal = t.getBasis() * local;
        return true;
    }
    const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
    const btVector3 f = from - t.getOrigin();
    const btVector3 d = to - from;
    // Coefficients of a·t² + 2·b·t + c = 0. For a segment of length 10 and a sphere of radius 1
    // centred 5 ahead, a = 100, b = -50 and c = 24.
    const btScalar a = d.length2(), b = f.dot(d), c = f.length2() - r * r;
    // A c of zero or less means that the start is inside the sphere or on it; a of zero is a
    // segment without length.
    if (c <= 0 || a <= 0)
        return false;
    const btScalar disc = b * b - a * c;
    if (disc < 0)
        return false;
    // The smaller root is the near side. In the example above disc is 100, so this is (50 - 10) /
    // 100 = 0.4, a distance of 4.
    const btScalar at = (-b - std::sqrt(disc)) / a;
    if (at < 0 || at > 1)
        return false;
    fraction = at;
    normal = (f + d * at).normalized();
    return true;
}

// Collects the objects whose bounds meet a box.
struct BoxQuery : btBroadphaseAabbCallback {
    // Belongs to the caller and must be set before the query runs.
    std::vector<const btCollisionObject*>* Found = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        Found->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

} // namespace

bool PhysicsWorldLocal::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                RaycastHit& hit, uint32_t layerMask, bool hitTriggers) {
    // A single ray is a group of one, so both calls follow the same rules.
    return RaycastParallel(std::span<const glm::vec3>(&origin, 1), direction, maxDistance,
                           std::span<RaycastHit>(&hit, 1), layerMask, hitTriggers) > 0;
}

int PhysicsWorldLocal::RaycastParallel(std::span<const glm::vec3> origins, const glm::vec3& direction,
                                       float maxDistance, std::span<RaycastHit> hits, uint32_t layerMask,
                                       bool hitTriggers) {
    const size_t count = std::min(origins.size(), hits.size());
    for (size_t i = 0; i < count; ++i)
        hits[i] = RaycastHit{};
    const float length = glm::length(direction);
    if (count == 0 || !(length > 1e-12f) || !(maxDistance > 0) || layerMask == 0)
        return 0;
    maxDistance = std::min(maxDistance, maxRayLength);
    syncForQuery(layerMask);
    const glm::vec3 along = direction / length;
    const glm::vec3 reach = along * maxDistance;
    // Two axes across the rays (exactly the other two world axes when the rays go along one).
    const glm::vec3 acrossA =
        glm::normalize(glm::cross(along, std::abs(along.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
    const glm::vec3 acrossB = glm::cross(along, acrossA);

    // One broadphase query for the box around every ray; each candidate's bounds in the rays' axes.
    glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3 end = origins[i] + reach;
        low = glm::min(low, glm::min(origins[i], end));
        high = glm::max(high, glm::max(origins[i], end));
    }
    found.clear();
    BoxQuery box;
    box.Found = &found;
    broadphase.aabbTest(toBt(low), toBt(high), box);
    rayCandidates.clear();
    const glm::vec3 axes[3] = {acrossA, acrossB, along};
    for (const btCollisionObject* o : found) {
        if (o->getUserIndex() != KindCollider ||
            !rayMayMeet(*static_cast<const ColliderState*>(o->getUserPointer()), layerMask, hitTriggers))
            continue;
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        float mins[3], maxs[3];
        for (int a = 0; a < 3; ++a) {
            // The shape's bounds along the axis, from the box's nearest and farthest corners.
            const glm::vec3& axis = axes[a];
            const glm::vec3 nearCorner(axis.x >= 0 ? lo.x() : hi.x(), axis.y >= 0 ? lo.y() : hi.y(),
                                       axis.z >= 0 ? lo.z() : hi.z());
            const glm::vec3 farCorner(axis.x >= 0 ? hi.x() : lo.x(), axis.y >= 0 ? hi.y() : lo.y(),
                                      axis.z >= 0 ? hi.z() : lo.z());
            mins[a] = glm::dot(nearCorner, axis) - rayBoundsSlack;
            maxs[a] = glm::dot(farCorner, axis) + rayBoundsSlack;
        }
        rayCandidates.push_back(RayCandidate{o, {mins[0], mins[1]}, {maxs[0], maxs[1]}, mins[2], maxs[2]});
    }

    int met = 0;
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3& origin = origins[i];
        const float a = glm::dot(origin, acrossA), b = glm::dot(origin, acrossB), s = glm::dot(origin, along);
        rayEntries.clear();
        for (uint32_t k = 0; k < rayCandidates.size(); ++k) {
            const RayCandidate& c = rayCandidates[k];
            if (a >= c.AcrossMin[0] && a <= c.AcrossMax[0] && b >= c.AcrossMin[1] && b <= c.AcrossMax[1] &&
                c.AlongMax >= s && c.AlongMin <= s + maxDistance)
                rayEntries.push_back(RayEntry{std::max(c.AlongMin - s, 0.0f), k});
        }
        if (rayEntries.empty())
            continue;
        // Nearest candidates first, until the rest lie beyond the hit; the first of equally near hits wins.
        std::sort(rayEntries.begin(), rayEntries.end(),
                  [](const RayEntry& x, const RayEntry& y) { return x.Along < y.Along; });
        const btVector3 from = toBt(origin);
        const btVector3 to = toBt(origin + reach);
        const btCollisionObject* nearest = nullptr;
        btScalar best = 1;
        btVector3 bestNormal(0, 0, 0);
        for (const RayEntry& entry : rayEntries) {
            if (nearest && entry.Along > best * maxDistance)
                break;
            const btCollisionObject* o = rayCandidates[entry.Candidate].Object;
            btScalar fraction;
            btVector3 normal;
            if (segmentHit(*o, from, to, fraction, normal) && (!nearest || fraction < best)) {
                nearest = o;
                best = fraction;
                bestNormal = normal;
            }
        }
        if (!nearest)
            continue;
        RaycastHit& hit = hits[i];
        hit.Collider = static_cast<const ColliderState*>(nearest->getUserPointer())->Owner;
        hit.Point = toGlm(from.lerp(to, best));
        hit.Normal = bestNormal.length2() > 0 ? toGlm(bestNormal.normalized()) : glm::vec3(0.0f);
        hit.Distance = best * maxDistance;
        ++met;
    }
    return met;
}

void PhysicsWorldLocal::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= Layers::Count || layerB < 0 || layerB >= Layers::Count) {
        Log::Error("IgnoreLayerCollision: layer " + std::to_string(layerA) + " or " + std::to_string(layerB) +
                   " is not in 0..31.");
        return;
    }
    // Refiltering removes and re-adds objects, so it is skipped when the setting would not change.
    if (GetIgnoreLayerCollision(layerA, layerB) == ignore)
        return;
    if (ignore) {
        // Both rows are changed so that the table stays symmetric, which LayersCollide relies on.
        layerCollisions[layerA] &= ~Layers::Bit(layerB);
        layerCollisions[layerB] &= ~Layers::Bit(layerA);
    } else {
        layerCollisions[layerA] |= Layers::Bit(layerB);
        layerCollisions[layerB] |= Layers::Bit(layerA);
    }
    // Pairs that already exist were judged under the old rule, so objects on both layers are
    // paired again.
    refilterLayer(layerA);
    if (layerB != layerA)
        refilterLayer(layerB);
}

bool PhysicsWorldLocal::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // A layer out of range is reported as not ignored, because LayersCollide treats it as
    // colliding.
    return !LayersCollide(layerA, layerB);
}

} // namespace wr
