#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "desktop/render/MeshCache.h"

namespace wr::desktop {
namespace {

// A strip of quads along z, `quads` of them `step` apart, two triangles each, in order.
struct Strip {
    std::vector<glm::vec3> Positions;
    std::vector<uint32_t> Indices;

    Strip(int quads, float step) {
        for (int i = 0; i <= quads; ++i) {
            Positions.push_back({-1, 0, float(i) * step});
            Positions.push_back({1, 0, float(i) * step});
        }
        for (uint32_t i = 0; i < uint32_t(quads); ++i) {
            const uint32_t a = i * 2;
            Indices.insert(Indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
};

TEST(MeshPieces, ALongMeshIsCutAlongItsLengthEveryTriangleInThePieceOfItsCentre) {
    Strip strip(50, 4); // 200 long, as a tube segment
    const std::vector<uint32_t> original = strip.Indices;
    const std::vector<MeshPiece> pieces = CutIntoPieces(strip.Positions, strip.Indices, 25);
    ASSERT_EQ(pieces.size(), 8u);
    GLsizei next = 0;
    for (const MeshPiece& piece : pieces) {
        EXPECT_EQ(piece.First, next) << "pieces follow one another";
        next += piece.Count;
        // 25 units and the quad across its end, 2 wide.
        EXPECT_LE(piece.Radius, glm::length(glm::vec2(29, 2)) * 0.5f + 1e-4f);
        for (GLsizei i = 0; i < piece.Count; ++i) {
            const glm::vec3& p = strip.Positions[strip.Indices[size_t(piece.First + i)]];
            EXPECT_LE(glm::distance(p, piece.Center), piece.Radius + 1e-4f);
        }
    }
    EXPECT_EQ(size_t(next), original.size());
    // Along the strip the triangles were already in order: cutting leaves that order (and so the picture)
    // as it was.
    EXPECT_EQ(strip.Indices, original);
}

TEST(MeshPieces, TrianglesOutOfOrderAreGatheredByPieceInTheirOwnOrder) {
    Strip strip(50, 4);
    // The second half first.
    std::vector<uint32_t> shuffled(strip.Indices.begin() + 150, strip.Indices.end());
    shuffled.insert(shuffled.end(), strip.Indices.begin(), strip.Indices.begin() + 150);
    std::vector<uint32_t> indices = shuffled;
    const std::vector<MeshPiece> pieces = CutIntoPieces(strip.Positions, indices, 25);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(indices, strip.Indices);
    std::vector<uint32_t> sortedBefore = shuffled, sortedAfter = indices;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedBefore, sortedAfter) << "every triangle kept, none added";
}

TEST(MeshPieces, MeshesUpToTwoPiecesLongStayWhole) {
    for (float length : {0.0f, 10.0f, 50.0f}) {
        Strip strip(5, length / 5);
        const std::vector<uint32_t> original = strip.Indices;
        EXPECT_TRUE(CutIntoPieces(strip.Positions, strip.Indices, 25).empty()) << length;
        EXPECT_EQ(strip.Indices, original);
    }
}

} // namespace
} // namespace wr::desktop
