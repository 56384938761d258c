/*
 * Checks the meshes built by content/Meshes as plain data, with no renderer involved. everyMesh
 * names the models for the general test of indices, normals and triangle areas, while the other
 * tests check properties of particular shapes. Those shape tests measure single vertices or the
 * bounding box from minCorner and maxCorner, in the tube's own frame: its axis is z and radii are
 * lengths in the xy plane. The tests share no state of their own, so they can run in whatever
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "content/Meshes.h"

namespace wr {
namespace {

struct Named {
    std::string Name;
    std::shared_ptr<const Mesh> Model;
};

// Only the meshes listed here get the well-formedness test, so a new mesh function has to be added
// by hand. The name is there to identify the mesh in a failure message. Functions with parameters
// are called with their defaults.
std::vector<Named> everyMesh() {
    using namespace Meshes;
    return {
        {"tube", TubeBody()},
        {"half", HalfBarrier()},
        {"quarter", QuarterBarrier()},
        {"gap", GapRing()},
        {"bar", Bar()},
        {"saw", SawBlade()},
        {"saw holder", SawHolder()},
        {"lamp", LampHousing()},
        {"bulb", LampBulb()},
        {"coin", Coin()},
        {"magnet", MagnetPickup()},
        {"nitro", NitroPickup()},
        {"score2x", ScoreX2Pickup()},
        {"shield", ShieldPickup()},
        {"coins2x", CoinsX2Pickup()},
        {"chest", ChestPickup()},
        {"car", CarBody()},
        {"wheel", Wheel()},
        {"quad", Quad()},
    };
}

glm::vec3 minCorner(const Mesh& m) {
    // Starts far above real coordinates so that the first vertex replaces it. The minimum is taken
    // per component, so the corner need not be a vertex: (0, 2, 0) and (1, 0, 0) give (0, 0, 0). A
    // mesh without vertices gives back 1e9 in each component.
    glm::vec3 lo(1e9f);
    for (const Vertex& v : m.Vertices)
        lo = glm::min(lo, v.Position);
    return lo;
}
glm::vec3 maxCorner(const Mesh& m) {
    glm::vec3 hi(-1e9f);
    for (const Vertex& v : m.Vertices)
        hi = glm::max(hi, v.Position);
    return hi;
}

TEST(Meshes, EveryMeshIsAWellFormedTriangleList) {
    for (const Named& n : everyMesh()) {
        SCOPED_TRACE(n.Name);
        ASSERT_TRUE(n.Model);
        const Mesh& m = *n.Model;
        ASSERT_FALSE(m.Vertices.empty());
        // Whole triangles only: the loop further down reads t, t + 1 and t + 2 without its own
        // bounds check.
        ASSERT_EQ(m.Indices.size() % 3, 0u);
        // These must be fatal assertions, because the same indices are used below to look up
        // vertices.
        for (uint32_t i : m.Indices)
            ASSERT_LT(i, m.Vertices.size());
        for (const Vertex& v : m.Vertices) {
            ASSERT_NEAR(glm::length(v.Normal), 1.0f, 1e-3f);
            ASSERT_TRUE(std::isfinite(v.Position.x) && std::isfinite(v.Position.y) &&
                        std::isfinite(v.Position.z));
        }
        size_t degenerate = 0;
        for (size_t t = 0; t < m.Indices.size(); t += 3) {
            const glm::vec3 a = m.Vertices[m.Indices[t]].Position, b = m.Vertices[m.Indices[t + 1]].Position,
                            c = m.Vertices[m.Indices[t + 2]].Position;
            // The cross product's length is twice the triangle's area, so repeated or collinear
            // corners give about zero. The comparison adds 0 or 1 to the count. Legs of 0.001 at a
            // right angle give 1e-6 and still pass.
            degenerate += glm::length(glm::cross(b - a, c - a)) < 1e-9f;
        }
        EXPECT_EQ(degenerate, 0u);
    }
}

TEST(Meshes, MeshesAreBuiltOnceAndShared) {
    // Comparing shared pointers compares addresses, so this holds only if both calls return the
    // same object, not merely equal geometry.
    EXPECT_EQ(Meshes::TubeBody(), Meshes::TubeBody());
    EXPECT_EQ(Meshes::RingSector(90, 45), Meshes::RingSector(90, 45));
    EXPECT_NE(Meshes::RingSector(90, 45), Meshes::RingSector(90, 46));
    // Both calls start with the argument 4, so a cache that looked at the numbers alone could mix
    // the two families up.
    EXPECT_NE(Meshes::Bar(4, 0.5f), Meshes::SawBlade(4)) << "families never share a cache entry";
}

TEST(Meshes, TubeWallLinesTheSegmentFacingTheAxis) {
    const Mesh& tube = *Meshes::TubeBody();
    const glm::vec3 lo = minCorner(tube), hi = maxCorner(tube);
    EXPECT_NEAR(lo.z, 0, 1e-4);
    EXPECT_NEAR(hi.z, Meshes::TubeLength, 1e-3);
    int wall = 0;
    for (const Vertex& v : tube.Vertices) {
        // Dropping z leaves the distance from the tube's axis.
        const float r = glm::length(glm::vec2(v.Position));
        EXPECT_GT(r, Meshes::TubeRadius - 0.2f);
        EXPECT_LT(r, Meshes::TubeRadius + 0.02f);
        // Picks out the vertices lying on the inner surface itself; the others only have to stay
        // within the radius limits above.
        if (std::abs(r - Meshes::TubeRadius) < 1e-4f) {
            ++wall;
            // Inward normal: it points back toward the axis.
            EXPECT_LT(glm::dot(glm::vec2(v.Normal), glm::vec2(v.Position)), 0);
            EXPECT_GE(v.Uv.x, 0);
            EXPECT_LE(v.Uv.y, 1);
        }
    }
    // Without this count the checks inside the branch could pass by never running, for instance if
    // the wall moved off TubeRadius.
    EXPECT_GT(wall, 1000);
}

TEST(Meshes, BarrierCoversItsSweepFromTheWallInward) {
    // The half barrier covers the bottom half: nothing of it above the axis (y > 0).
    const Mesh& half = *Meshes::HalfBarrier();
    for (const Vertex& v : half.Vertices) {
        const float r = glm::length(glm::vec2(v.Position));
        EXPECT_LE(v.Position.y, 1e-3f);
        EXPECT_GE(r, 3.0f - 1e-3f);
        EXPECT_LE(r, Meshes::TubeRadius + 0.06f);
    }
    // The gap ring leaves the top open: the car at the top of the tube (0, 4.7) passes.
    const Mesh& gap = *Meshes::GapRing();
    for (const Vertex& v : gap.Vertices) {
        // The arguments are swapped from the usual atan2(y, x) so that zero is straight up: (1, 1)
        // gives 45 degrees and (0, -1) gives 180. Taking the absolute value below then tests both
        // sides of the opening at once.
        const float angle = std::atan2(v.Position.x, v.Position.y); // from +y toward +x
        EXPECT_GT(std::abs(angle), glm::radians(34.0f));
    }
    // The car at the bottom (0, -4.7) is inside the half barrier's reach.
    bool reaches = false;
    // One vertex close to the bottom line and lower than the car's centre is enough. This looks at
    // vertices, not surfaces, so a coarser mesh could fail here while still covering the spot.
    for (const Vertex& v : half.Vertices)
        reaches |= std::abs(v.Position.x) < 0.5f && v.Position.y < -4.7f;
    EXPECT_TRUE(reaches);
}

TEST(Meshes, CarStandsOnItsWheels) {
    const Mesh& wheel = *Meshes::Wheel();
    // The lowest point relative to the wheel's own origin, so each offset must lift the wheel by
    // exactly that much: a bottom at -0.3 needs an offset of 0.3.
    const float wheelBottom = minCorner(wheel).y;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Meshes::WheelOffset(i).y + wheelBottom, 0.0f, 1e-4f)
            << "wheel " << i << " touches the ground";
    const glm::vec3 lo = minCorner(*Meshes::CarBody()), hi = maxCorner(*Meshes::CarBody());
    EXPECT_GT(lo.y, 0.0f) << "the body clears the ground";
    EXPECT_GT(hi.z, 1.5f) << "the nose points to +z";
    // Compares only the outermost extents on either side, not the shape between them.
    EXPECT_NEAR(hi.x, -lo.x, 1e-4f) << "symmetric";
}

TEST(Meshes, EachPickupHasItsOwnLook) {
    using namespace Meshes;
    const std::vector<std::shared_ptr<const Mesh>> pickups = {
        Coin(),         MagnetPickup(),  NitroPickup(), ScoreX2Pickup(),
        ShieldPickup(), CoinsX2Pickup(), ChestPickup()};
    // No two pickups share their set of colours, and none is a plain single colour block.
    std::vector<std::vector<glm::vec4>> palettes;
    for (const auto& m : pickups) {
        std::vector<glm::vec4> palette;
        for (const Vertex& v : m->Vertices)
            if (std::find(palette.begin(), palette.end(), v.Color) == palette.end())
                palette.push_back(v.Color);
        // glm vectors have no less-than operator, hence the tie. Sorting makes two palettes
        // comparable whatever order their colours first appear in among the vertices.
        std::sort(palette.begin(), palette.end(), [](const glm::vec4& a, const glm::vec4& b) {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        });
        EXPECT_GE(palette.size(), 2u) << m->Name;
        palettes.push_back(palette);
        const glm::vec3 size = maxCorner(*m) - minCorner(*m);
        EXPECT_LT(std::max({size.x, size.y, size.z}), 1.3f) << m->Name << " is about one unit across";
    }
    // Starting j after i compares each pair once, which makes 21 comparisons for the seven
    // pickups.
    for (size_t i = 0; i < palettes.size(); ++i)
        for (size_t j = i + 1; j < palettes.size(); ++j)
            EXPECT_NE(palettes[i], palettes[j]) << pickups[i]->Name << " vs " << pickups[j]->Name;
}

} // namespace
} // namespace wr
