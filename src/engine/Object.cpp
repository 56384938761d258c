/*
 * Implements the scene tree: transforms linked as parents and children, the objects that own them
 * and the components attached to those objects. Only local poses are stored; world values are
 * worked out on demand by walking the parent links, and a write to a pose or parent ends in
 * touch(), which stamps the change for whoever caches derived poses. Objects and components are
 * handed to the World, which is also told when an object's effective activity changes, found by
 * comparing the state before and after a change.
 */
#include "engine/Object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/RoutineScheduler_local.h"
#include "engine/World.h"
#include "engine/World_local.h"

namespace wr {

// ---- rotations ----

EulerRotations::EulerRotations(float xDegrees, float zDegrees)
    : x(glm::angleAxis(glm::radians(xDegrees), glm::vec3(1, 0, 0))),
      z(glm::angleAxis(glm::radians(zDegrees), glm::vec3(0, 0, 1))) {}

glm::quat EulerRotations::WithY(float yDegrees) const {
    return glm::angleAxis(glm::radians(yDegrees), glm::vec3(0, 1, 0)) * x * z;
}

glm::quat EulerRotation(const glm::vec3& degrees) {
    return EulerRotations(degrees.x, degrees.z).WithY(degrees.y);
}

glm::vec3 ToEulerAngles(const glm::quat& rotation) {
    // Inverse of EulerRotation (R = Ry * Rx * Rz), angles wrapped to [0, 360).
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // In this matrix the element at column 2, row 1 is -sin(x). Rounding can push it slightly past
    // 1, where asin would return NaN, hence the clamp.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x within about a quarter degree of 90 or -90, cos(x) nearly vanishes and both atan2
        // calls above would work on noise. The y and z turns then share one axis, so the whole
        // turn is given to y and z is set to 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative such as
        // -0.00001 rounds to 360 when 360 is added, so values that close to a full turn are
        // snapped to 0.
        d[i] = std::fmod(d[i], 360.0f);
        if (d[i] < 0)
            d[i] += 360.0f;
        if (d[i] >= 359.9999f)
            d[i] = 0;
    }
    return d;
}

// Builds an orthonormal basis with forward as its z column: forward (0,0,1) and up (0,1,0) give
// right (1,0,0) and so the identity. A forward of nearly zero length has no direction and also
// yields the identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f)
        return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    // A zero `up` lands here too. The 0.9 test keeps the substitute axis away from `forward`: for
    // (0,1,0) the x axis is taken.
    if (glm::length(r) < 1e-6f) {
        // `up` is parallel to `forward`: pick any perpendicular.
        r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

// ---- Transform ----

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent)
        return;
    // Starts at the new parent itself, so parenting to oneself is refused as well. A loop in the
    // parent links would keep the upward walks in this class from ending.
    for (Transform* p = newParent; p; p = p->parent)
        if (p == this) {
            Log::Error("Cannot parent " + owner->Name() + " under its own descendant.");
            return;
        }
    // Activity and world pose depend on the parent chain, so they are read before the links
    // change.
    bool wasActive = owner->ActiveInHierarchy();
    glm::vec3 pos = Position();
    glm::quat rot = Rotation();
    glm::vec3 scale = LossyScale();
    if (parent)
        std::erase(parent->children, this);
    parent = newParent;
    touch();
    if (parent)
        parent->children.push_back(this);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        // World scale is a per-axis product, so it is undone by division: world scale 6 under a
        // parent of scale 2 gives local scale 3.
        glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1);
        localScale = scale / ps;
        touch();
    }
    // Comes last, so the world hears of a change in activity only once links and pose are final.
    owner->propagateActive(wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent)
        return -1;
    auto at = std::find(parent->children.begin(), parent->children.end(), this);
    return int(at - parent->children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent)
        return;
    auto& siblings = parent->children;
    std::erase(siblings, this);
    // The range is taken after the removal, so the index is the final place: moving the first of
    // three siblings to 2 leaves two, and inserting at 2 puts it last. Order does not affect the
    // pose, so there is no touch().
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// Consumes one name per round: "arm/hand" looks for "arm" here, then "hand" below it. Among
// children with equal names the first one wins, with no return to the others if the rest of the
// path fails under it. An empty path gives this transform, and inactive children are found too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children)
            if (c->owner->Name() == name) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor)
            return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent)
        t = t->parent;
    return *t;
}

glm::vec3 Transform::LocalEulerAngles() const {
    return ToEulerAngles(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation = EulerRotation(degrees);
    touch();
}

glm::vec3 Transform::Position() const {
    if (!parent)
        return localPosition;
    return parent->TransformPoint(localPosition);
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
    touch();
}

// Each ancestor's turn is multiplied on the left, so the object's own turn acts first and the
// root's last.
glm::quat Transform::Rotation() const {
    glm::quat q = localRotation;
    for (const Transform* p = parent; p; p = p->parent)
        q = p->localRotation * q;
    return q;
}

// Solves parent * local = world for the local turn; normalizing keeps rounding errors from
// building up over repeated calls.
void Transform::SetRotation(const glm::quat& world) {
    localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * world) : glm::normalize(world);
    touch();
}

glm::vec3 Transform::EulerAngles() const {
    return ToEulerAngles(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerRotation(degrees));
}

// Multiplies scales axis by axis and ignores rotations, so it is only approximate when a turned
// child sits under an unevenly scaled parent.
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = localScale;
    for (const Transform* p = parent; p; p = p->parent)
        s *= p->localScale;
    return s;
}

// The delta is turned but not scaled, so its length is in world units even under a scaled parent.
// After a 90 degree turn about y, (0,0,1) moves the object by (1,0,0).
void Transform::Translate(const glm::vec3& localDelta) {
    SetPosition(Position() + Rotation() * localDelta);
}

// The new turn is multiplied on the right, which makes it act about the object's own axes; on the
// left it would act about the parent's.
void Transform::Rotate(const glm::vec3& eulerDegrees) {
    localRotation = glm::normalize(localRotation * EulerRotation(eulerDegrees));
    touch();
}

void Transform::Rotate(const glm::vec3& axis, float degrees) {
    // Normalizing a zero axis would put NaN into the rotation.
    if (glm::length(axis) < 1e-9f)
        return;
    localRotation =
        glm::normalize(localRotation * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
    touch();
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 dir = worldPoint - Position();
    // Without a direction the current rotation is kept; LookRotation would reset it to the
    // identity.
    if (glm::length(dir) < 1e-6f)
        return;
    SetRotation(LookRotation(dir, worldUp));
}

// Scale acts first, then rotation, then translation. TransformPoint applies the same order without
// matrices, so the two must change together.
glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                  glm::scale(glm::mat4(1), localScale);
    return parent ? parent->LocalToWorld() * m : m;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    glm::vec3 p = local;
    for (const Transform* t = this; t; t = t->parent) {
        // Most levels of a hierarchy neither turn nor scale: that arithmetic is skipped for them.
        if (t->localScale != glm::vec3(1.0f))
            p = t->localScale * p;
        // Local rotations have unit length, so zero x, y and z leave w at 1 or -1, and both mean
        // no turn.
        if (t->localRotation.x != 0.0f || t->localRotation.y != 0.0f || t->localRotation.z != 0.0f)
            p = t->localRotation * p;
        p += t->localPosition;
    }
    return p;
}

// Undoes TransformPoint in reverse: the ancestors first, from the root down, then this level's
// move, turn and scale. With position 10 and scale 2, world 14 becomes 2. Scales along the chain
// must be nonzero.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 p = parent ? parent->InverseTransformPoint(world) : world;
    return (glm::inverse(localRotation) * (p - localPosition)) / localScale;
}

// ---- Component ----

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !destroyed && owner->ActiveInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled == value)
        return;
    enabled = value;
    // refresh receives only the component, so the flag must already hold its new value.
    if (!destroyed)
        owner->GetWorld().refresh(*this);
}

// Only the object's activity is tested, so a disabled component in an active object can still
// start routines. A refused start returns an empty handle.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroyed || !owner->ActiveInHierarchy()) {
        Log::Warning("Routine not started: " + owner->Name() + " is inactive.");
        return {};
    }
    return owner->GetWorld().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
    owner->GetWorld().Routines().Stop(handle.Slot(), handle.Serial());
    handle = {};
}

void Component::StopAllRoutines() {
    owner->GetWorld().Routines().StopAll(this);
}

void Component::Hold(EventToken token) {
    held.push_back(std::move(token));
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name)
    : world(&world), name(std::move(name)), transform(*this) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    World& w = World::Current();
    auto object = std::make_shared<GameObject>(w, std::move(name));
    // Taken before the pointer is moved away; the object itself stays where it is on the heap.
    GameObject& ref = *object;
    w.registerObject(std::move(object));
    if (parent)
        ref.transform.SetParent(parent, false);
    return ref;
}

GameObject& GameObject::Instantiate(const Template& source, Transform* parent) {
    World& w = World::Current();
    WorldInternals::BeginBuild(w);
    GameObject& root = source.Build();
    // Parenting happens inside the Begin/End pair, so the new objects already hang in their final
    // place when the build closes.
    if (parent)
        root.transform.SetParent(parent, false);
    WorldInternals::EndBuild(w);
    return root;
}

GameObject* GameObject::Instantiate(std::string_view templatePath, Transform* parent) {
    const Template* t = Resources::LoadTemplate(templatePath);
    return t ? &Instantiate(*t, parent) : nullptr;
}

void GameObject::Destroy(GameObject& object) {
    object.world->scheduleDestroy(object);
}

// The name is compared before the walk up the tree, so that walk is made only for matches. Objects
// marked for destruction are passed over although they still exist.
GameObject* GameObject::Find(std::string_view name) {
    for (auto& o : World::Current().Objects())
        if (!o->destroying && o->name == name && o->ActiveInHierarchy())
            return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& o : World::Current().Objects())
        if (!o->destroying && o->tag == tag && o->ActiveInHierarchy())
            return o.get();
    return nullptr;
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform; t; t = t->parent)
        if (!t->owner->activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value)
        return;
    // Must be read before the flag changes. Under an inactive parent it is false both before and
    // after, so the world is told nothing and only the flag is remembered.
    bool was = ActiveInHierarchy();
    activeSelf = value;
    propagateActive(was);
}

void GameObject::propagateActive(bool wasActive) {
    const bool now = ActiveInHierarchy();
    if (now != wasActive)
        world->activationChanged(*this, now);
}

// Fills in the back link, hooks and type before the component becomes reachable, since
// GetComponent dereferences the type unchecked. It joins the list before the world sees it, so a
// lookup made from there already finds it. The local reference outlives the move because the
// component stays on the heap.
void GameObject::attach(std::shared_ptr<Component> component, uint8_t hooks) {
    Component& c = *component;
    c.owner = this;
    c.hooks = hooks;
    c.type = &typeid(c);
    components.push_back(std::move(component));
    world->attach(c);
}

} // namespace wr
