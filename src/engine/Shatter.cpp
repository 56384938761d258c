/*
 * Records an object's own colliders and its direct children once, then switches between two
 * states: own colliders on with the chunks still, or own colliders off with the chunks moving
 * freely. Awake, Release and Restore each begin with capture(), so a call that comes before Awake
 * still finds its records. Parts are held through Ref and looked up at each use, so a chunk, body
 * or collider destroyed meanwhile is passed over.
 */
#include "engine/Shatter.h"

#include "engine/Physics.h"

namespace wr {

void Shatter::Awake() {
    capture();
}

// Records the chunks and their poses, gives each a body and a collider when it has none, and stills them.
void Shatter::capture() {
    if (captured)
        return;
    captured = true;
    std::vector<Collider*> found;
    Object().GetComponents<Collider>(found);
    for (Collider* c : found)
        ownColliders.push_back(c->Self<Collider>());

    const auto& children = GetTransform().Children();
    chunks.reserve(children.size());
    for (Transform* child : children) {
        GameObject& chunk = child->Object();
        auto* body = chunk.GetComponent<RigidBody>();
        if (!body)
            body = &chunk.AddComponent<RigidBody>();
        std::vector<Collider*> colliders;
        // The search reaches below the chunk as well, so a chunk whose collider sits on a deeper
        // object gets no box of its own.
        chunk.GetComponentsInChildren<Collider>(colliders, true);
        if (colliders.empty())
            colliders.push_back(&chunk.AddComponent<BoxCollider>());

        ChunkState state;
        state.Object = chunk.Handle();
        state.Body = body->Self<RigidBody>();
        for (Collider* c : colliders) {
            c->IsTrigger = false;
            c->SetEnabled(false);
            state.Colliders.push_back(c->Self<Collider>());
        }
        body->SetEnabled(false);
        state.LocalPosition = child->LocalPosition();
        state.LocalRotation = child->LocalRotation();
        state.LocalScale = child->LocalScale();
        chunks.push_back(std::move(state));
    }
}

void Shatter::setOwnColliders(bool enabled) {
    for (const Ref<Collider>& c : ownColliders)
        if (Collider* collider = c.Get())
            collider->SetEnabled(enabled);
}

void Shatter::Release() {
    capture();
    if (released)
        return;
    released = true;
    // The object's own colliders go off before a chunk's come on, so the whole and its pieces are
    // not enabled together; Restore() keeps the same rule by re-enabling them last.
    setOwnColliders(false);
    for (ChunkState& chunk : chunks) {
        // A chunk that has lost its body is skipped entirely, and its colliders stay disabled.
        RigidBody* body = chunk.Body.Get();
        if (!body)
            continue;
        body->Mass = ChunkMass;
        body->UseGravity = ChunkGravity;
        body->SetKinematic(false);
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->SetEnabled(true);
        for (const Ref<Collider>& c : chunk.Colliders)
            if (Collider* collider = c.Get())
                collider->SetEnabled(true);
    }
}

void Shatter::Restore() {
    capture();
    if (!released)
        return;
    released = false;
    for (ChunkState& chunk : chunks) {
        for (const Ref<Collider>& c : chunk.Colliders)
            if (Collider* collider = c.Get())
                collider->SetEnabled(false);
        if (RigidBody* body = chunk.Body.Get()) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
            body->SetEnabled(false);
        }
        // The saved pose is local, so a chunk returns to its place within the object even if the
        // object has moved since the release.
        if (GameObject* object = chunk.Object.Get()) {
            Transform& t = object->GetTransform();
            t.SetLocalPosition(chunk.LocalPosition);
            t.SetLocalRotation(chunk.LocalRotation);
            t.SetLocalScale(chunk.LocalScale);
        }
    }
    setOwnColliders(true);
}

GameObject* Shatter::Chunk(size_t index) const {
    return index < chunks.size() ? chunks[index].Object.Get() : nullptr;
}

RigidBody* Shatter::ChunkBody(size_t index) const {
    return index < chunks.size() ? chunks[index].Body.Get() : nullptr;
}

} // namespace wr
