#include <cmath>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/GarageScreens.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "game/presentation/BrokenLighting.h"
#include "game/presentation/CameraFacingBillboard.h"

namespace wr {
namespace {

// The failing lamp's halo faces the garage camera from wherever the camera stands and looks.
TEST(GarageSetTest, TheLampHaloTurnsToTheCameraAsItMoves) {
    World world;
    RegisterContent();
    GameObject& cameraObject = GameObject::Create("Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    content::BuildGarageSet(camera);
    Transform* lamp = GameObject::Find("Garage")->GetTransform().Find("FailingLamp");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->Object().GetComponent<BrokenLighting>(), nullptr);
    Transform* glow = lamp->Find("LampGlow");
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(glow->Object().GetComponent<CameraFacingBillboard>(), nullptr);
    const MeshRenderer* renderer = glow->Object().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->SharedMaterial, nullptr);
    EXPECT_EQ(renderer->SharedMaterial->Texture, "glow");

    struct View {
        glm::vec3 at, lookAt;
    };
    for (const View& view : {View{{2.2f, -1.0f, -6.0f}, {0, -1.5f, 0}},
                             View{{-5.0f, -1.2f, 1.0f}, {0, -1.5f, 0}}, View{{0, 6, 0}, {0, 2, 1}}}) {
        cameraObject.GetTransform().SetPosition(view.at);
        cameraObject.GetTransform().LookAt(view.lookAt);
        world.Frame(0.02);
        // The quad's face looks back along the camera's forward, its top along the camera's up.
        EXPECT_NEAR(glm::dot(glow->Forward(), cameraObject.GetTransform().Forward()), 1, 1e-4);
        EXPECT_NEAR(glm::dot(glow->Up(), cameraObject.GetTransform().Up()), 1, 1e-4);
    }
}

} // namespace
} // namespace wr
