#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop/render/FrameView.h"

namespace wr::desktop {
namespace {

// A camera at the origin looking along +z (60 degrees, 16:9), the world bent from a pivot at z = 0 with
// the engine's default strength unless a test sets another.
struct BentViewTest : ::testing::Test {
    ViewCuller culler;
    glm::mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);

    void SetUp() override {
        culler.SetView(viewProj);
        culler.Strength = 0.0002f;
        culler.PivotZ = 0;
    }
    // Where the bending shader draws a point.
    glm::vec3 bent(glm::vec3 p) const {
        const float d = std::max(p.z - culler.PivotZ, 0.0f);
        return p + glm::vec3(culler.Bend * (culler.Strength * d * d), 0.0f);
    }
    bool onScreen(glm::vec3 p) const {
        const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
        return clip.w > 0 && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w &&
               std::abs(clip.z) <= clip.w;
    }
};

// 115 units is the edge of the picture 200 units ahead: the bend moves a sphere in or out of it.
TEST_F(BentViewTest, ASphereIsCulledWhereTheBendDrawsIt) {
    struct Case {
        const char* what;
        glm::vec3 center;
        glm::vec2 bend;
        bool bends;
        bool visible;
    };
    const Case cases[] = {
        {"above the picture, straight", {0, 130, 200}, {0, 0}, true, false},
        {"above the picture, bent down into it", {0, 130, 200}, {0, -3}, true, true},
        {"above the picture, bent, a material that does not bend", {0, 130, 200}, {0, -3}, false, false},
        {"in the picture, straight", {0, 100, 200}, {0, 0}, true, true},
        {"in the picture, bent up out of it", {0, 100, 200}, {0, 3}, true, false},
        {"beside the picture, bent sideways into it", {-220, 0, 200}, {3, 0}, true, true},
        {"at the pivot, where nothing bends yet", {0, 30, 10}, {0, -6}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        culler.Bend = c.bend;
        EXPECT_EQ(culler.Visible(c.center, 1.0f, c.bends), c.visible);
    }
}

// Whatever the bend, a sphere with any point drawn on screen is never culled.
TEST_F(BentViewTest, NoSphereWithAPointDrawnOnScreenIsCulled) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int seen = 0;
    for (int i = 0; i < 3000; ++i) {
        culler.Bend = glm::vec2(unit(random), unit(random)) * 6.0f;
        culler.Strength = 0.0002f + 0.0009f * (1 + unit(random)); // up to twice the game's 0.001
        culler.PivotZ = 20 * unit(random);
        const glm::vec3 center(300 * unit(random), 300 * unit(random), 250 + 250 * unit(random));
        const float radius = 1 + 20 * std::abs(unit(random));
        bool drawn = false;
        for (int k = 0; k < 64 && !drawn; ++k) {
            glm::vec3 offset(unit(random), unit(random), unit(random));
            if (glm::length(offset) > 1)
                continue;
            drawn = onScreen(bent(center + offset * radius));
        }
        if (!drawn)
            continue;
        ++seen;
        EXPECT_TRUE(culler.Visible(center, radius, true))
            << "centre " << center.x << ", " << center.y << ", " << center.z << " radius " << radius;
    }
    EXPECT_GT(seen, 200) << "enough spheres on screen to mean something";
}

} // namespace
} // namespace wr::desktop
