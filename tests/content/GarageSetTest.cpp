#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "content/Content.h"
#include "content/GarageScreens.h"
#include "content/UiLayout.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "game/presentation/BrokenLighting.h"
#include "game/presentation/CameraFacingBillboard.h"
#include "game/presentation/CurvedText.h"
#include "game/profile/RequiredAsset.h"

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

// The car's name in the garage is drawn on an arch that spans its rectangle: its middle where the layout
// puts it, the rectangle's ends the layout's NameArch lower.
TEST(GarageSetTest, TheCarNameStandsOnAnArchAcrossItsRectangle) {
    AutopilotOptions options;
    options.Seed = 1;
    Autopilot pilot(options);
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    pilot.GetWorld().Tick(Autopilot::FrameSeconds);
    GameObject* name = GameObject::Find("CarName");
    ASSERT_NE(name, nullptr);
    auto* arch = name->GetComponent<CurvedText>();
    ASSERT_NE(arch, nullptr);
    ASSERT_NE(name->GetComponent<Text>(), nullptr);
    const RectTransform& rect = *name->GetComponent<RectTransform>();
    const float width = rect.CanvasRect().Width;
    ASSERT_GT(width, 0);
    EXPECT_FLOAT_EQ(arch->curveForText.back().Time, width) << "the curve spans the rectangle";

    const float drop = RequireAsset<content::UiLayout>(content::UiLayout::Path)->GarageCar.NameArch;
    ASSERT_GT(drop, 0);
    const float left = -width * rect.Pivot.x;
    std::vector<glm::vec2> vertices{
        {left, 0}, {left + width * 0.25f, 10}, {left + width * 0.5f, 0}, {left + width, -5}};
    arch->ModifyMesh(vertices);
    EXPECT_NEAR(vertices[0].y, -drop, 1e-3);
    EXPECT_NEAR(vertices[1].y, 10 - drop * 0.5f, 1e-3);
    EXPECT_NEAR(vertices[2].y, 0, 1e-3);
    EXPECT_NEAR(vertices[3].y, -5 - drop, 1e-3);
}

} // namespace
} // namespace wr
