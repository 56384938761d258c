#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace wr {

class Collider;
struct ColliderState;
class Component;
class Transform;
class GameObject;
class Template;
class World;
namespace detail {
struct TypeKinds;
// Rises at every change of any transform's local pose or parent (see Transform::ChangeStamp).
inline uint64_t TransformClock = 0;
// The layers of the colliders whose pose hangs on a transform that changed since the physics world last
// cleared this (see Transform::WatchForColliders).
inline uint32_t TouchedColliderLayers = 0;
// Rises at every change of an object's layer.
inline uint64_t LayerClock = 0;
// The transforms marked by WatchForColliders that changed since the physics world last took them in, each
// once.
inline std::vector<const Transform*> TouchedColliderChains;
// Which of the frame's hooks a component type overrides (a type that does not gets no call).
enum Hook : uint8_t { HookUpdate = 1, HookLateUpdate = 2, HookFixedUpdate = 4 };
template <class T>
constexpr uint8_t HooksOf() {
    uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        hooks |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        hooks |= HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        hooks |= HookFixedUpdate;
    return hooks;
}
} // namespace detail

// Position, rotation and scale of an object, relative to its parent. Axes: +x right, +y up, +z forward.
// Euler angles are in degrees and compose as rotate z, then x, then y.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    ~Transform() {
        if (touchQueued)
            std::erase(detail::TouchedColliderChains, this);
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Object() const { return *owner; }
    Transform* Parent() const { return parent; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children; }
    size_t ChildCount() const { return children.size(); }
    Transform* GetChild(size_t index) const { return index < children.size() ? children[index] : nullptr; }
    // A direct child by name, or a path of names separated by '/'; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    // Place among the parent's children (0 first); -1 for a root.
    int GetSiblingIndex() const;
    // Moves the object to that place among its siblings (clamped); activity is untouched.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(int(parent ? parent->children.size() : 0) - 1); }
    Transform& Root();

    glm::vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition = p;
        touch();
    }
    glm::quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation = glm::normalize(q);
        touch();
    }
    glm::vec3 LocalScale() const { return localScale; }
    void SetLocalScale(const glm::vec3& s) {
        localScale = s;
        touch();
    }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    // Moves by a vector given in the object's own axes.
    void Translate(const glm::vec3& localDelta);
    // Moves by a vector given in world axes.
    void TranslateWorld(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    // Turns by Euler angles (degrees) about the object's own axes.
    void Rotate(const glm::vec3& eulerDegrees);
    // Turns about an axis given in the object's own space.
    void Rotate(const glm::vec3& axis, float degrees);
    // Turns so that +z points at the world point and +y is as close as possible to worldUp.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

    // The value of detail::TransformClock at the last change of this transform's local pose or parent:
    // a pose derived from a chain of transforms still holds while no stamp on the chain is newer.
    uint64_t ChangeStamp() const { return changed; }
    // Marks this transform as one that the pose of colliders on `layers` (a mask) hangs on: from now on a
    // change to it adds them to detail::TouchedColliderLayers. Marks are only added.
    void WatchForColliders(uint32_t layers) const { colliderLayers |= layers; }
    // The newest stamp from this transform up to the root.
    uint64_t ChainChangeStamp() const {
        uint64_t newest = 0;
        for (const Transform* t = this; t; t = t->parent)
            newest = std::max(newest, t->changed);
        return newest;
    }

private:
    friend class GameObject;
    friend class World;
    friend class PhysicsWorldLocal;
    void touch() {
        changed = ++detail::TransformClock;
        if (colliderLayers != 0)
            touchedUnderColliders();
    }
    void touchedUnderColliders() {
        detail::TouchedColliderLayers |= colliderLayers;
        if (!touchQueued) {
            touchQueued = true;
            detail::TouchedColliderChains.push_back(this);
        }
    }
    uint64_t changed = 0;
    mutable uint32_t colliderLayers = 0;
    mutable bool touchQueued = false;
    // The colliders on this object that the physics world holds, linked through ColliderState.
    ColliderState* colliderStates = nullptr;
    GameObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
};

// Rotation from Euler angles in degrees (z, then x, then y), and back.
glm::quat EulerRotation(const glm::vec3& degrees);
// EulerRotation for many angles about y that share their x and z angles: the x and z turns are made once.
// WithY(y) is exactly EulerRotation({x, y, z}).
class EulerRotations {
public:
    EulerRotations(float xDegrees, float zDegrees);
    glm::quat WithY(float yDegrees) const;

private:
    glm::quat x, z;
};
glm::vec3 ToEulerAngles(const glm::quat& rotation);
// Rotation whose +z is `forward` and whose +y leans toward `up`.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

// The base of every behaviour. Hooks are called by the engine at fixed moments:
// Awake when the component is created in an active object (or its object is first activated),
// OnEnable/OnDisable when it becomes active-and-enabled or stops being so, Start before its first
// Update or FixedUpdate, Update every frame, LateUpdate after every Update, FixedUpdate every physics
// step, OnTriggerEnter once when another collider starts touching a trigger of its object,
// OnApplicationPause when the application is paused or resumed, OnDestroy when it is destroyed.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

    GameObject& Object() const { return *owner; }
    Transform& GetTransform() const;
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Keeps a subscription for as long as this component lives: the bindings a scene makes (a button's
    // click bound to a handler). A subscription that must end earlier is held as a member token instead.
    void Hold(EventToken token);

    // A weak handle to this component.
    template <class T = Component>
    Ref<T> Self() {
        return Ref<T>(std::weak_ptr<T>(std::static_pointer_cast<T>(shared_from_this())));
    }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner = nullptr;
    std::vector<EventToken> held;         // Hold: ended when the component is destroyed
    detail::TypeKinds* kinds = nullptr;   // the live lists this component's type belongs to
    const std::type_info* type = nullptr; // the component's own type: a final one is found by it
    uint64_t order = 0;                   // place in the live lists: the object's creation, then the slot
    uint8_t hooks = 0;                    // detail::Hook bits of the type
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool live = false;   // OnEnable has run without a matching OnDisable
    bool listed = false; // in the live lists of its kinds
    bool destroyed = false;
};

// A named object in the scene: a transform, a tag, a physics layer, an active flag and components.
// Objects are owned by the engine world; hold them through Ref.
class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new empty object in the running world, optionally under a parent (local pose zero).
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // Builds a template and wakes the new objects; the root goes under `parent` keeping its local pose.
    static GameObject& Instantiate(const Template& source, Transform* parent = nullptr);
    // The template registered under the resource path; null (error logged) when missing.
    static GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);
    // Destroys the object with its children at the end of the frame.
    static void Destroy(GameObject& object);
    // The first active object with the name or tag, or null.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value) {
        if (value != layer)
            ++detail::LayerClock;
        layer = value;
    }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);
    // Marked for destruction (it goes at the end of the frame).
    bool IsDestroying() const { return destroying; }

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    World& GetWorld() const { return *world; }
    Ref<GameObject> Handle() { return Ref<GameObject>(weak_from_this()); }

    template <class T, class... A>
    T& AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    // Self first, then descendants depth-first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // Self first, then ancestors.
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return components; }

private:
    friend class World;
    friend class Transform;
    void attach(std::shared_ptr<Component> component, uint8_t hooks);
    void propagateActive(bool wasActive);

    World* world;
    uint64_t serial = 0; // creation number in its world
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool destroying = false;
    Transform transform;
    std::vector<std::shared_ptr<Component>> components;
};

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
    auto component = std::make_shared<T>(std::forward<A>(args)...);
    T& ref = *component;
    attach(std::move(component), detail::HooksOf<T>());
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components) {
        T* t = nullptr;
        // Nothing derives from a final type: its own type names it, without walking the hierarchy.
        if constexpr (std::is_final_v<T>)
            t = *c->type == typeid(T) ? static_cast<T*>(c.get()) : nullptr;
        else
            t = dynamic_cast<T*>(c.get());
        if (t && !c->destroyed)
            return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return nullptr;
    if (auto* t = GetComponent<T>())
        return t;
    for (Transform* child : transform.Children())
        if (auto* t = child->Object().GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform; t; t = t->Parent())
        if (auto* c = t->Object().GetComponent<T>())
            return c;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed)
            out.push_back(t);
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return;
    GetComponents<T>(out);
    for (Transform* child : transform.Children())
        child->Object().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner->GetComponentInParent<T>();
}

} // namespace wr
