/*
 * Breaks and mends a three-chunk piece through its Shatter component and checks the outcome in
 * component flags, in the physics world's counts and in the chunks' local poses. The fixture
 * builds the scene anew for each test and records the poses that later comparisons rely on.
 * Release trades the one trigger collider for three bodies with solid colliders, and Restore
 * reverses that trade and puts the poses back. The tests also cover repeated calls and a restore
 * made while the hierarchy is inactive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Physics.h"
#include "engine/Shatter.h"
#include "engine/World.h"

namespace wr {
namespace {

// Holds values local to the piece, so the parent's offset and 40-degree roll do not enter the
// comparisons.
struct Pose {
    glm::vec3 Position;
    glm::quat Rotation;
    glm::vec3 Scale;
};

// A pre-broken piece with a trigger standing for the whole, under a moved and rolled parent.
struct ShatterTest : ::testing::Test {
    World world;
    GameObject* holder = nullptr;
    GameObject* piece = nullptr;
    BoxCollider* wholeCollider = nullptr;
    Shatter* shatter = nullptr;
    std::vector<Pose> original;

    void SetUp() override {
        holder = &GameObject::Create("holder");
        holder->GetTransform().SetPosition(glm::vec3(1, 2, 30));
        holder->GetTransform().SetEulerAngles(glm::vec3(0, 0, 40));
        piece = &GameObject::Create("piece", &holder->GetTransform());
        wholeCollider = &piece->AddComponent<BoxCollider>(glm::vec3(2, 2, 1));
        wholeCollider->IsTrigger = true;
        // Each chunk gets a different pose, so mixed-up chunks would show: the positions run
        // (-0.6, 0, 0.1), (0, 0.25, 0.1), (0.6, 0.5, 0.1), and the tilt and height grow with i.
        for (int i = 0; i < 3; ++i) {
            GameObject& chunk = GameObject::Create("chunk", &piece->GetTransform());
            chunk.GetTransform().SetLocalPosition(glm::vec3(-0.6f + 0.6f * i, 0.25f * i, 0.1f));
            chunk.GetTransform().SetLocalEulerAngles(glm::vec3(5.0f * i, 0, 10));
            chunk.GetTransform().SetLocalScale(glm::vec3(0.6f, 1.0f + 0.1f * i, 1));
        }
        // The last chunk brings its own body and collider; the others get them from the component.
        GameObject& last = piece->GetTransform().GetChild(2)->Object();
        last.AddComponent<RigidBody>();
        last.AddComponent<SphereCollider>(0.4f);
        // Added once all three chunks exist; the poses are read after this, so they describe the
        // chunks as the component leaves them.
        shatter = &piece->AddComponent<Shatter>();
        for (Transform* c : piece->GetTransform().Children())
            original.push_back({c->LocalPosition(), c->LocalRotation(), c->LocalScale()});
    }
};

TEST_F(ShatterTest, IntactPieceHasOnlyItsOwnCollider) {
    ASSERT_EQ(shatter->ChunkCount(), 3u);
    EXPECT_FALSE(shatter->IsReleased());
    for (size_t i = 0; i < shatter->ChunkCount(); ++i) {
        ASSERT_NE(shatter->ChunkBody(i), nullptr);
        EXPECT_FALSE(shatter->ChunkBody(i)->Enabled());
        EXPECT_EQ(shatter->ChunkBody(i), shatter->Chunk(i)->GetComponent<RigidBody>());
        ASSERT_NE(shatter->Chunk(i)->GetComponent<Collider>(), nullptr);
        EXPECT_FALSE(shatter->Chunk(i)->GetComponent<Collider>()->Enabled());
    }
    // Disabled bodies and colliders are not counted, so the one collider left is the trigger of
    // the whole.
    EXPECT_EQ(world.Physics().BodyCount(), 0u);
    EXPECT_EQ(world.Physics().ColliderCount(), 1u);
    // Index 3 is one past the last chunk and must give null.
    EXPECT_EQ(shatter->Chunk(3), nullptr);
    EXPECT_EQ(shatter->ChunkBody(3), nullptr);
}

TEST_F(ShatterTest, ReleasedChunksFlyAndRestoreExactly) {
    shatter->Release();
    EXPECT_TRUE(shatter->IsReleased());
    EXPECT_FALSE(wholeCollider->Enabled()) << "whatever hit the piece must not touch it again";
    EXPECT_EQ(world.Physics().BodyCount(), 3u);
    EXPECT_EQ(world.Physics().ColliderCount(), 3u);
    for (size_t i = 0; i < shatter->ChunkCount(); ++i) {
        RigidBody* body = shatter->ChunkBody(i);
        EXPECT_FALSE(body->IsKinematic());
        EXPECT_FALSE(body->GetComponent<Collider>()->IsTrigger);
        // The impulse differs per chunk (10, 11, 12 along z), and the spin makes rotation change
        // too, so Restore has more than position to undo.
        body->AddImpulse(glm::vec3(0, 1, 10 + i));
        body->SetAngularVelocity(glm::vec3(3, 0, 1));
    }
    for (int step = 0; step < 20; ++step)
        world.PhysicsStep();
    for (size_t i = 0; i < shatter->ChunkCount(); ++i)
        EXPECT_GT(glm::length(shatter->Chunk(i)->GetTransform().LocalPosition() - original[i].Position),
                  1.0f);

    shatter->Restore();
    EXPECT_FALSE(shatter->IsReleased());
    EXPECT_TRUE(wholeCollider->Enabled());
    EXPECT_EQ(world.Physics().BodyCount(), 0u);
    EXPECT_EQ(world.Physics().ColliderCount(), 1u);
    for (size_t i = 0; i < shatter->ChunkCount(); ++i) {
        const Transform& t = shatter->Chunk(i)->GetTransform();
        // Compared with exact equality, so the saved local values must come back unchanged;
        // recomputing them through the rolled parent could leave rounding errors.
        EXPECT_EQ(t.LocalPosition(), original[i].Position);
        EXPECT_EQ(t.LocalRotation(), original[i].Rotation);
        EXPECT_EQ(t.LocalScale(), original[i].Scale);
        EXPECT_EQ(shatter->ChunkBody(i)->Velocity(), glm::vec3(0));
    }
    // Restored chunks stay put, and a second break starts from the whole piece again.
    world.PhysicsStep();
    EXPECT_EQ(shatter->Chunk(0)->GetTransform().LocalPosition(), original[0].Position);
    shatter->Release();
    // Chunk 1 was pushed in the first break, so any leftover velocity would show here.
    EXPECT_EQ(shatter->ChunkBody(1)->Velocity(), glm::vec3(0));
    EXPECT_EQ(world.Physics().BodyCount(), 3u);
}

TEST_F(ShatterTest, ReleaseAndRestoreAreIdempotent) {
    // Restoring a piece that was never released must leave it intact.
    shatter->Restore();
    EXPECT_TRUE(wholeCollider->Enabled());
    EXPECT_EQ(world.Physics().BodyCount(), 0u);
    shatter->Release();
    shatter->ChunkBody(0)->AddImpulse(glm::vec3(0, 0, 5));
    const glm::vec3 pushed = shatter->ChunkBody(0)->Velocity();
    shatter->Release();
    EXPECT_EQ(shatter->ChunkBody(0)->Velocity(), pushed) << "a second release must not still the chunks";
}

TEST_F(ShatterTest, RestoreWhileInactiveTakesEffectOnActivation) {
    shatter->Release();
    world.PhysicsStep();
    holder->SetActive(false);
    // The local pose returns at once, even though the chunks are inactive.
    shatter->Restore();
    EXPECT_EQ(shatter->Chunk(1)->GetTransform().LocalPosition(), original[1].Position);
    holder->SetActive(true);
    // Reactivation must bring back only the whole's trigger; chunk bodies left enabled by Restore
    // would be counted here.
    EXPECT_EQ(world.Physics().BodyCount(), 0u);
    EXPECT_EQ(world.Physics().ColliderCount(), 1u);
}

} // namespace
} // namespace wr
