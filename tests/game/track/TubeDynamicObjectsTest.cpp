/*
 * Checks the authoring side of the track: objects placed by hand under a content root are turned
 * into a layout in the shared catalogue. The fixture builds a segment and a two-layout catalogue,
 * Put adds placed templates, and Serialize reads them back from the hierarchy. The other tests
 * cover new ids, the tube's texture and the clearing of the content.
 */
#include <gtest/gtest.h>

#include "game/track/TrackFixture.h"
#include "game/track/TubeDynamicObjects.h"

namespace wr {
namespace {

// A segment being authored: the tube body first, then the content root with placed templates.
struct TubeDynamicObjectsTest : test::TrackFixture {
    GameObject* content = nullptr;
    TubeDynamicObjects* authoring = nullptr;

    void SetUp() override {
        // Ids 5 and 6 are taken from the start, so Serialize(5) has a layout to replace while
        // Serialize(0) has to add one.
        catalogue.Tubes = {test::Layout(5, {{1, 10}}, {}), test::Layout(6, {}, {{1, 20}})};
        UseAssets();
        GameObject& segment = GameObject::Create("segment");
        // The body is a sibling of the content root, not its child, so clearing the content does
        // not touch it.
        GameObject::Create("tube_body", &segment.GetTransform()).AddComponent<MeshRenderer>();
        content = &GameObject::Create("content", &segment.GetTransform());
        authoring = &content->AddComponent<TubeDynamicObjects>();
        authoring->TubeDifficultyLevel = 4;
        authoring->TubeMaterial = std::make_shared<Material>();
        authoring->TubeMaterial->Name = "tube_night";
    }

    // T must be the controller that the template carries, since the result of GetComponent is used
    // without a check. Objects join the content in call order, which is the order Serialize is
    // expected to keep.
    template <class T>
    T& Put(const char* templatePath, auto data) {
        GameObject& o = *GameObject::Instantiate(templatePath, &content->GetTransform());
        T& controller = *o.GetComponent<T>();
        controller.SetData(data, content->GetTransform());
        return controller;
    }
};

TEST_F(TubeDynamicObjectsTest, SerializeCapturesTheActiveObjectsInHierarchyOrder) {
    // Obstacles and pickups are mixed on purpose: each list must keep its own order, giving
    // obstacles 2, 1 and pickups 2, 1. Sorting by id would fail.
    Put<ObstacleController>("Test/obstacle_2", ObstacleData{2, 40, 90, 30, 15});
    Put<BonusController>("Test/magnet", BonusData{2, 45, 180});
    Put<ObstacleController>("Test/obstacle_1", ObstacleData{1, 80, 0, 0, 0});
    Put<BonusController>("Test/coin", BonusData{1, 90, 10});
    Put<BonusController>("Test/coin", BonusData{1, 95, 20}).Object().SetActive(false);

    EXPECT_EQ(authoring->Serialize(5), 5);
    const std::vector<TubeData>& tubes = TubesData::Instance->Tubes;
    ASSERT_EQ(tubes.size(), 2u) << "an existing id is replaced in place";
    // Layout 5 was first in the catalogue and must stay at index 0, now with the authored content.
    const TubeData& tube = tubes[0];
    EXPECT_EQ(tube.DifficultyLevel, 4);
    EXPECT_EQ(tube.TubeMaterialName, "tube_night");
    ASSERT_EQ(tube.Obstacles.size(), 2u);
    EXPECT_EQ(tube.Obstacles[0].id, 2);
    EXPECT_EQ(tube.Obstacles[0].rotataionSpeed, 30);
    EXPECT_EQ(tube.Obstacles[0].rotationOffset, 15);
    EXPECT_EQ(tube.Obstacles[1].id, 1);
    ASSERT_EQ(tube.Bonuses.size(), 2u) << "inactive objects are left out";
    EXPECT_EQ(tube.Bonuses[0].id, 2);
    EXPECT_EQ(tube.Bonuses[1].zPosition, 90);
    EXPECT_EQ(tube.Bonuses[1].zRotation, 10);
}

// Passing 0 asks for a new id. The final count is 2 + 20 = 22 only if no new id repeats or hits 5
// or 6, as a known id would replace a layout instead of adding one.
TEST_F(TubeDynamicObjectsTest, ANewLayoutGetsARandomIdInRange) {
    for (int i = 0; i < 20; ++i) {
        const int id = authoring->Serialize(0);
        EXPECT_GE(id, 1);
        EXPECT_LT(id, 2147483647);
    }
    EXPECT_EQ(TubesData::Instance->Tubes.size(), 22u);
}

TEST_F(TubeDynamicObjectsTest, UpdateTextureAndClear) {
    authoring->UpdateTexture();
    EXPECT_EQ(authoring->TubeMaterial->Tiling, glm::vec2(5, 40));
    // The renderer must share the very same material object, not an equal copy, so later changes
    // to it show on the tube.
    EXPECT_EQ(authoring->TubeObject()->GetComponent<MeshRenderer>()->SharedMaterial, authoring->TubeMaterial);

    Put<BonusController>("Test/coin", BonusData{1, 90, 10});
    Put<ObstacleController>("Test/obstacle_1", ObstacleData{1, 80, 0, 0, 0});
    ASSERT_EQ(content->GetTransform().ChildCount(), 2u);
    authoring->Clear();
    // Destroyed children leave the hierarchy only when a frame runs, so the count is read after
    // it.
    world->Frame(0);
    EXPECT_EQ(content->GetTransform().ChildCount(), 0u);
}

} // namespace
} // namespace wr
