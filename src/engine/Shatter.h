#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class Collider;
class RigidBody;

// A pre-broken object: its direct children are the chunks that together make its model. While intact
// the chunks hang still where the content put them and the object's own colliders stand for the whole.
// Release() lets the chunks go as free dynamic bodies (the object's own colliders stop, so whatever hit
// it touches it only once); Restore() puts every chunk back at the local pose it had when the component
// woke and makes the object whole again.
//
// Every chunk needs a rigid body and a collider; a chunk that lacks them gets a RigidBody and a unit
// BoxCollider (which scales with the chunk) when the component wakes, so nothing is created later.
// Bodies and chunk colliders stay disabled while the object is intact.
class Shatter : public Component {
public:
    // Mass of each chunk body, kilograms; usually 1.
    float ChunkMass = 1.0f;
    // Whether released chunks fall.
    bool ChunkGravity = true;

    void Awake() override;

    // Lets every chunk go at its current pose with no velocity; nothing when already released. The caller
    // may push the chunk bodies afterwards (ChunkBody).
    void Release();
    // Stops every chunk body, puts each chunk back at its original local pose and re-enables the
    // object's own colliders; nothing when intact.
    void Restore();
    bool IsReleased() const { return released; }

    // The chunks in hierarchy order (the object's direct children when the component woke).
    size_t ChunkCount() const { return chunks.size(); }
    // The chunk's object, or null once it is destroyed.
    GameObject* Chunk(size_t index) const;
    // The chunk's rigid body, or null once it is destroyed.
    RigidBody* ChunkBody(size_t index) const;

private:
    struct ChunkState {
        Ref<GameObject> Object;
        Ref<RigidBody> Body;
        std::vector<Ref<Collider>> Colliders;
        glm::vec3 LocalPosition{0.0f};
        glm::quat LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 LocalScale{1.0f};
    };

    void capture();
    void setOwnColliders(bool enabled);

    std::vector<ChunkState> chunks;
    std::vector<Ref<Collider>> ownColliders;
    bool captured = false;
    bool released = false;
};

} // namespace wr
