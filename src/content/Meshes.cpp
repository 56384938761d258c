/*
 * Makes the game's meshes in code. A shape is named by a key, built from a family name and the
 * arguments that shape it, and its recipe runs when the cache holds no mesh under that key. The
 * recipe fills a local Builder with boxes, cylinders and other simple solids, which append to one
 * mesh, and Done hands the result over. Colours are stored in the vertices, so one mesh can carry
 * several. The finished meshes are shared and const, so a changed recipe shows wherever that shape
 * is used.
 */
#include "content/Meshes.h"

#include "content/GeneratedAssets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace wr {
namespace Meshes {

namespace {

constexpr glm::vec4 Yellow{1.0f, 0.78f, 0.08f, 1};
constexpr glm::vec4 Black{0.08f, 0.08f, 0.09f, 1};
constexpr glm::vec4 WarningRed{0.92f, 0.14f, 0.1f, 1};
constexpr glm::vec4 Steel{0.62f, 0.65f, 0.7f, 1};
constexpr glm::vec4 DarkSteel{0.25f, 0.27f, 0.3f, 1};
constexpr glm::vec4 Gold{1.0f, 0.76f, 0.15f, 1};
constexpr glm::vec4 White{1, 1, 1, 1};

// Point on a circle of radius r at an angle measured from +y toward +x.
glm::vec2 around(float radians, float r) {
    // A quarter turn gives (r, 0) and a half turn (0, -r), so 180 degrees is the lowest point of
    // the circle.
    return {std::sin(radians) * r, std::cos(radians) * r};
}

// Collects the vertices and indices of one mesh. Each shape appends after what is already there,
// so shapes can be combined in one recipe. They may overlap or touch, since nothing is merged or
// cut.
class Builder {
public:
    explicit Builder(std::string name) { mesh.Name = std::move(name); }

    // Returns the index to pass to Triangle. The normal may have any length except zero, which
    // normalize would turn into NaN.
    uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 color) {
        mesh.Vertices.push_back({p, glm::normalize(n), uv, color});
        return uint32_t(mesh.Vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { mesh.Indices.insert(mesh.Indices.end(), {a, b, c}); }

    // A flat quad a-b-c-d (in order around its edge), facing `n`.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, glm::vec4 color,
              glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1}) {
        // The four corners get vertices of their own, so quads that meet at an edge keep separate
        // normals and the edge stays sharp. Corner a takes uv0 and c takes uv1; b and d take one
        // coordinate from each. The given normal is not compared with the corner order.
        uint32_t i0 = Vertex(a, n, uv0, color), i1 = Vertex(b, n, {uv1.x, uv0.y}, color);
        uint32_t i2 = Vertex(c, n, uv1, color), i3 = Vertex(d, n, {uv0.x, uv1.y}, color);
        Triangle(i0, i1, i2);
        Triangle(i0, i2, i3);
    }
    // A flat quad with its normal from its corners (a-b-c order decides the side).
    void Face(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color) {
        // For a = (0, 0), b = (1, 0) and d = (0, 1) in the xy plane this gives +z: a face looks
        // toward the side from which its corners run counter-clockwise.
        glm::vec3 n = glm::cross(b - a, d - a);
        // When d falls on a, the first product is zero, so the corner at b supplies the normal for
        // the same side. That needs a and b to lie apart.
        if (glm::length(n) < 1e-8f)
            n = glm::cross(c - b, a - b);
        Quad(a, b, c, d, n, color);
    }

    // An axis-aligned box.
    void Box(glm::vec3 center, glm::vec3 size, glm::vec4 color) {
        // With half sizes, p takes only signs: p(-1, 1, 1) is the corner at low x, high y and high
        // z. Six separate quads make 24 vertices and 36 indices per box.
        const glm::vec3 h = size * 0.5f;
        auto p = [&](float x, float y, float z) { return center + glm::vec3(x * h.x, y * h.y, z * h.z); };
        Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), {0, 0, 1}, color);
        Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), {0, 0, -1}, color);
        Quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), {1, 0, 0}, color);
        Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), {-1, 0, 0}, color);
        Quad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), {0, 1, 0}, color);
        Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), {0, -1, 0}, color);
    }

    // A closed cylinder along an axis through `center`: `axis` 0 = x, 1 = y, 2 = z.
    void Cylinder(glm::vec3 center, int axis, float radius, float length, int sides, glm::vec4 side,
                  glm::vec4 cap, bool smooth = true) {
        // Lifts a point of the round cross-section into space, with `along` as the coordinate on
        // the axis. For axis 1, c = (2, 3) and along = 5 become (2, 5, 3) from the center.
        auto place = [&](glm::vec2 c, float along) {
            glm::vec3 p;
            // The axis has to be 0, 1 or 2, because it also indexes axisDir below.
            if (axis == 0)
                p = {along, c.x, c.y};
            else if (axis == 1)
                p = {c.x, along, c.y};
            else
                p = {c.x, c.y, along};
            return center + p;
        };
        // Taking the center away again leaves the spoke from the axis to the point, which is the
        // outward normal. Its length does not matter, as Vertex normalizes it.
        auto dir = [&](glm::vec2 c) { return place(c, 0) - center; };
        const float h = length * 0.5f;
        for (int i = 0; i < sides; ++i) {
            const float a0 = glm::two_pi<float>() * float(i) / float(sides);
            const float a1 = glm::two_pi<float>() * float(i + 1) / float(sides);
            const glm::vec2 c0(std::cos(a0) * radius, std::sin(a0) * radius);
            const glm::vec2 c1(std::cos(a1) * radius, std::sin(a1) * radius);
            glm::vec3 n0 = dir(c0), n1 = dir(c1);
            // The sum of both spokes points through the middle of the side, so the whole side is
            // lit as one flat facet.
            if (!smooth)
                n0 = n1 = n0 + n1;
            uint32_t v0 = Vertex(place(c0, -h), n0, {float(i) / sides, 0}, side);
            uint32_t v1 = Vertex(place(c1, -h), n1, {float(i + 1) / sides, 0}, side);
            uint32_t v2 = Vertex(place(c1, h), n1, {float(i + 1) / sides, 1}, side);
            uint32_t v3 = Vertex(place(c0, h), n0, {float(i) / sides, 1}, side);
            Triangle(v0, v1, v2);
            Triangle(v0, v2, v3);
        }
        glm::vec3 axisDir(0);
        axisDir[axis] = 1;
        // The caps repeat the rim points instead of reusing the wall's, whose normals point
        // sideways. The sign of `end` decides which way a cap faces, so the length has to be above
        // zero.
        for (float end : {-h, h}) {
            const glm::vec3 n = axisDir * (end < 0 ? -1.0f : 1.0f);
            uint32_t mid = Vertex(place({0, 0}, end), n, {0.5f, 0.5f}, cap);
            for (int i = 0; i < sides; ++i) {
                const float a0 = glm::two_pi<float>() * float(i) / float(sides);
                const float a1 = glm::two_pi<float>() * float(i + 1) / float(sides);
                uint32_t e0 = Vertex(place({std::cos(a0) * radius, std::sin(a0) * radius}, end), n,
                                     {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)}, cap);
                uint32_t e1 = Vertex(place({std::cos(a1) * radius, std::sin(a1) * radius}, end), n,
                                     {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)}, cap);
                Triangle(mid, e0, e1);
            }
        }
    }

    // A solid ring piece around the z axis: angles in radians (from +y toward +x), radii, z range.
    void Annulus(float a0, float a1, float rIn, float rOut, float z0, float z1, glm::vec4 color,
                 bool capEnds) {
        // The letters i and o stand for the inner and outer radius, 0 and 1 for the two angles.
        // The edges between the angles are straight, so a wide arc has to be put together from
        // several narrow pieces.
        const glm::vec2 i0 = around(a0, rIn), i1 = around(a1, rIn), o0 = around(a0, rOut),
                        o1 = around(a1, rOut);
        const glm::vec3 mid0(around(a0, 1), 0), mid1(around(a1, 1), 0);
        // Inner face (toward the axis) and outer face.
        QuadSmooth({i0, z0}, {i1, z0}, {i1, z1}, {i0, z1}, -mid0, -mid1, color);
        // Runs from a1 back to a0, the reverse of the inner face, because it looks the other way.
        QuadSmooth({o1, z0}, {o0, z0}, {o0, z1}, {o1, z1}, mid1, mid0, color);
        // Front (-z) and back (+z) faces.
        Quad({o0, z0}, {o1, z0}, {i1, z0}, {i0, z0}, {0, 0, -1}, color);
        Quad({i0, z1}, {i1, z1}, {o1, z1}, {o0, z1}, {0, 0, 1}, color);
        // Closes both ends of the piece. Where pieces touch, a caller can leave this out, since
        // the faces would lie hidden inside the ring.
        if (capEnds) {
            Face({i0, z0}, {i0, z1}, {o0, z1}, {o0, z0}, color);
            Face({o1, z0}, {o1, z1}, {i1, z1}, {i1, z0}, color);
        }
    }

    // Corners a and d share `na`, b and c share `nb`. Neighbouring pieces that pass the same
    // normal at their common edge therefore look round, although each is flat.
    void QuadSmooth(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 na, glm::vec3 nb,
                    glm::vec4 color) {
        uint32_t i0 = Vertex(a, na, {0, 0}, color), i1 = Vertex(b, nb, {1, 0}, color);
        uint32_t i2 = Vertex(c, nb, {1, 1}, color), i3 = Vertex(d, na, {0, 1}, color);
        Triangle(i0, i1, i2);
        Triangle(i0, i2, i3);
    }

    // A low-poly sphere (latitude/longitude).
    void Sphere(glm::vec3 center, float radius, int rings, int sides, glm::vec4 color) {
        // Indices count from here, so a sphere can follow other shapes in the same mesh.
        const uint32_t first = uint32_t(mesh.Vertices.size());
        // The last column repeats the first one's positions with u = 1 instead of 0, so a texture
        // does not run backwards across the final strip. With 6 rings and 10 sides this makes 7
        // rows of 11, or 77 vertices.
        for (int r = 0; r <= rings; ++r) {
            const float phi = glm::pi<float>() * float(r) / float(rings);
            for (int s = 0; s <= sides; ++s) {
                const float theta = glm::two_pi<float>() * float(s) / float(sides);
                glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
                Vertex(center + n * radius, n, {float(s) / sides, float(r) / rings}, color);
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < sides; ++s) {
                // A row is sides + 1 long, so c and d lie directly under a and b in the next row.
                // With 10 sides, r = 1 and s = 0, a is first + 11 and c is first + 22.
                uint32_t a = first + uint32_t(r * (sides + 1) + s), b = a + 1;
                uint32_t c = a + uint32_t(sides + 1), d = c + 1;
                // The pole rows meet in one point: skip the triangles that would collapse there.
                if (r > 0)
                    Triangle(a, c, b);
                if (r < rings - 1)
                    Triangle(b, c, d);
            }
    }

    // A flat star or polygon prism in the xy plane, `depth` thick along z.
    void Prism(const std::vector<glm::vec2>& outline, float depth, glm::vec4 front, glm::vec4 sides) {
        const float h = depth * 0.5f;
        // Both faces are fans around the origin, so the outline has to surround the origin and
        // each of its edges has to be in plain view from there.
        for (float z : {-h, h}) {
            const glm::vec3 n(0, 0, z < 0 ? -1 : 1);
            uint32_t mid = Vertex({0, 0, z}, n, {0.5f, 0.5f}, front);
            for (size_t i = 0; i < outline.size(); ++i) {
                // The modulo joins the last point to the first, so callers must not repeat the
                // first point at the end.
                const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
                // Maps -1..1 to 0..1: the point (0.5, -0.5) gets the texture position (0.75,
                // 0.25).
                Triangle(mid, Vertex({a, z}, n, a * 0.5f + 0.5f, front),
                         Vertex({b, z}, n, b * 0.5f + 0.5f, front));
            }
        }
        for (size_t i = 0; i < outline.size(); ++i) {
            const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            Face({a, -h}, {b, -h}, {b, h}, {a, h}, sides);
        }
    }

    // Moves the mesh out, so this has to be the last call on a Builder.
    std::shared_ptr<const Mesh> Done() { return std::make_shared<const Mesh>(std::move(mesh)); }

private:
    Mesh mesh;
};

// Every mesh is made once per program run (and per argument set) and shared.
std::shared_ptr<const Mesh> cached(const std::string& key,
                                   const std::function<std::shared_ptr<const Mesh>()>& make) {
    // Generated holds its lock while `make` runs. A recipe must therefore not ask for another
    // cached mesh, as the same thread would lock the same mutex twice.
    return content::Generated<Mesh>(key, make);
}

// A cache key from a family name and the arguments that shape the mesh.
std::string key(const char* family, std::initializer_list<float> values) {
    // A radius of 0.5 in the family "saw" gives "saw:0.500000". Values that differ only past the
    // sixth decimal end up with one key and so share a mesh.
    std::string k = family;
    for (float v : values)
        k += ":" + std::to_string(v);
    return k;
}

} // namespace

std::shared_ptr<const Mesh> TubeBody() {
    return cached("tube", [] {
        Builder b("tube");
        constexpr int sides = 48;
        constexpr int rings = 50; // 4 units apart: the bend is applied per vertex
        // The wall: one vertex row per ring, u around, v along; normals toward the axis.
        std::vector<uint32_t> rows;
        // Gives 51 rows of 49 points, 2499 vertices. The 49th point lies on the first but has u =
        // 1, so the texture closes round the tube without a jump.
        for (int r = 0; r <= rings; ++r) {
            const float z = TubeLength * float(r) / float(rings);
            for (int s = 0; s <= sides; ++s) {
                const float a = glm::two_pi<float>() * float(s) / float(sides);
                const glm::vec2 p = around(a, TubeRadius);
                // The point p has length TubeRadius, so the division alone makes the normal a unit
                // vector.
                b.Vertex({p, z}, {-p / TubeRadius, 0}, {float(s) / sides, z / TubeLength}, White);
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < sides; ++s) {
                // One row further on is 49 indices further, so the first square becomes the
                // triangles 0, 1, 50 and 0, 50, 49. These bare indices hold only while the wall is
                // the first shape in the Builder.
                uint32_t a = uint32_t(r * (sides + 1) + s), c = a + uint32_t(sides + 1);
                b.Triangle(a, a + 1, c + 1);
                b.Triangle(a, c + 1, c);
            }
        return b.Done();
    });
}

std::shared_ptr<const Mesh> RingSector(float centerDegrees, float sweepDegrees, float innerRadius,
                                       float depth) {
    // A new argument that shapes the ring has to join this key, or calls that differ only in it
    // would get the same mesh.
    return cached(key("ring", {centerDegrees, sweepDegrees, innerRadius, depth}), [=] {
        Builder b("ring_sector");
        // The clamp leaves at least a thin sliver and keeps the ring from running over itself.
        const float sweep = glm::radians(std::clamp(sweepDegrees, 1.0f, 360.0f));
        // Half of the sweep lies on each side of the centre: 180 with a sweep of 90 runs from 135
        // to 225 degrees, around the lowest point.
        const float start = glm::radians(centerDegrees) - sweep * 0.5f;
        // Stripes about 0.6 units wide at the inner edge, alternating yellow and black.
        const int stripes = std::max(2, int(std::ceil(sweep * innerRadius / 0.6f)));
        const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
        // In a full ring the first and last stripes meet, so there are no open ends to cap.
        const bool full = sweepDegrees >= 360.0f;
        for (int i = 0; i < stripes; ++i) {
            const float a0 = start + sweep * float(i) / float(stripes);
            const float a1 = start + sweep * float(i + 1) / float(stripes);
            // The stripes begin where the 0.15 wide lip ends and reach 0.05 past the tube's
            // radius, so that no gap shows at the wall.
            b.Annulus(a0, a1, innerRadius + 0.15f, TubeRadius + 0.05f, z0, z1, i % 2 ? Black : Yellow,
                      !full && (i == 0 || i == stripes - 1));
            // A red lip along the inner edge marks the barrier's reach.
            b.Annulus(a0, a1, innerRadius, innerRadius + 0.15f, z0 - 0.02f, z1 + 0.02f, WarningRed,
                      !full && (i == 0 || i == stripes - 1));
        }
        return b.Done();
    });
}

// Covers 90 to 270 degrees, the lower half of the tube. RingSector does the caching, so no key is
// needed here.
std::shared_ptr<const Mesh> HalfBarrier() {
    return RingSector(180, 180);
}

std::shared_ptr<const Mesh> QuarterBarrier() {
    return RingSector(180, 90);
}

// Runs from 35 to 325 degrees, which leaves an opening of 70 degrees centred on the top.
std::shared_ptr<const Mesh> GapRing() {
    return RingSector(180, 290);
}

std::shared_ptr<const Mesh> Bar(float length, float thickness) {
    return cached(key("bar", {length, thickness}), [=] {
        Builder b("bar");
        // The count is rounded down and the width derived from it, so the stripes fill the length
        // exactly: 5 units give 7 stripes of about 0.714.
        const int stripes = std::max(2, int(length / 0.7f));
        const float w = length / float(stripes);
        for (int i = 0; i < stripes; ++i) {
            // The middle of a stripe, with the bar centred on 0. In the 5-unit bar the first lies
            // at -2.5 + 0.357 = -2.143.
            const float x = -length * 0.5f + w * (float(i) + 0.5f);
            b.Box({x, 0, 0}, {w, thickness, thickness}, i % 2 ? Black : Yellow);
        }
        return b.Done();
    });
}

std::shared_ptr<const Mesh> SawBlade(float radius) {
    return cached(key("saw", {radius}), [=] {
        Builder b("saw");
        constexpr int teeth = 16;
        std::vector<glm::vec2> outline;
        for (int i = 0; i < teeth; ++i) {
            const float a = glm::two_pi<float>() * float(i) / teeth;
            const float step = glm::two_pi<float>() / teeth;
            // A tooth starts at a root on 0.82 of the radius and reaches its tip 0.55 of a step
            // later. With steps of 22.5 degrees the tip comes at about 12.4, so the rising flank
            // is longer than the falling one and the teeth lean.
            outline.push_back(around(a, radius * 0.82f));
            outline.push_back(around(a + step * 0.55f, radius));
        }
        // The teeth outline is not convex, but fanned from the centre it stays correct.
        b.Prism(outline, 0.08f, Steel, DarkSteel);
        // The hub is 0.2 thick against the disc's 0.08, so it stands out by 0.06 on both sides.
        b.Cylinder({0, 0, 0}, 2, radius * 0.22f, 0.2f, 16, WarningRed, WarningRed);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> SawHolder() {
    return cached("saw_holder", [] {
        Builder b("saw_holder");
        // The post is one tube radius long and centred half a radius down, so it spans from the
        // axis to the wall. It lies between z = -0.21 and -0.09, which leaves room for a blade
        // disc at z = 0.
        b.Box({0, -TubeRadius * 0.5f, -0.15f}, {0.25f, TubeRadius, 0.12f}, Yellow);
        // The foot's underside is at -TubeRadius, the lowest point of the wall.
        b.Box({0, -TubeRadius + 0.2f, -0.15f}, {1.0f, 0.4f, 0.6f}, Black);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> LampHousing() {
    return cached("lamp_housing", [] {
        Builder b("lamp_housing");
        // The top of the base is at y = 0, and the socket rises from just inside it to 0.06.
        b.Box({0, -0.1f, 0}, {0.6f, 0.2f, 0.6f}, DarkSteel);
        b.Cylinder({0, 0.02f, 0}, 1, 0.24f, 0.08f, 12, Black, Black);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> LampBulb() {
    return cached("lamp_bulb", [] {
        Builder b("lamp_bulb");
        // Reaches from y = -0.08 to 0.32, so its lower part sits sunk in the housing's socket when
        // both share an origin. As a mesh of its own it can have a different material from the
        // housing.
        b.Sphere({0, 0.12f, 0}, 0.2f, 6, 10, White);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> Coin() {
    return cached("coin", [] {
        Builder b("coin");
        // The axis is z, so the coin stands upright. The fourth factor stays at 1 so that
        // darkening the edge does not touch alpha.
        b.Cylinder({0, 0, 0}, 2, 0.45f, 0.1f, 20, Gold * glm::vec4(0.85f, 0.85f, 0.85f, 1), Gold);
        // An embossed square in the middle catches the light as the coin spins.
        b.Box({0, 0, 0}, {0.3f, 0.3f, 0.14f}, glm::vec4(1.0f, 0.88f, 0.35f, 1));
        return b.Done();
    });
}

std::shared_ptr<const Mesh> MagnetPickup() {
    return cached("magnet", [] {
        Builder b("magnet");
        const glm::vec4 red(0.9f, 0.12f, 0.12f, 1);
        // A U of boxes opening upward, with silver tips.
        b.Box({0, -0.3f, 0}, {0.8f, 0.22f, 0.25f}, red);
        // The arms start at y = -0.2, just inside the base, whose top is at -0.19, and end at 0.3,
        // exactly where the silver tips begin.
        b.Box({-0.3f, 0.05f, 0}, {0.2f, 0.5f, 0.25f}, red);
        b.Box({0.3f, 0.05f, 0}, {0.2f, 0.5f, 0.25f}, red);
        b.Box({-0.3f, 0.39f, 0}, {0.2f, 0.18f, 0.25f}, Steel);
        b.Box({0.3f, 0.39f, 0}, {0.2f, 0.18f, 0.25f}, Steel);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> NitroPickup() {
    return cached("nitro", [] {
        Builder b("nitro");
        const glm::vec4 blue(0.15f, 0.35f, 0.95f, 1), orange(1.0f, 0.5f, 0.05f, 1);
        b.Cylinder({0, -0.05f, 0}, 1, 0.25f, 0.7f, 14, blue, blue);
        // The bottle ends at y = 0.3 and the nozzle starts there: 0.38 less half of 0.16.
        b.Cylinder({0, 0.38f, 0}, 1, 0.12f, 0.16f, 10, orange, orange);
        // The label's front lies at z = 0.26, just outside the bottle's radius of 0.25; a thinner
        // one would vanish in the wall.
        b.Box({0, -0.05f, 0.24f}, {0.3f, 0.12f, 0.04f}, White);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> ScoreX2Pickup() {
    return cached("score2x", [] {
        Builder b("score2x");
        std::vector<glm::vec2> star;
        // Ten points 36 degrees apart, switching between the radii 0.5 and 0.22, make five spikes.
        // Point 0 is an outer one at the top, so the star stands upright.
        for (int i = 0; i < 10; ++i)
            star.push_back(around(glm::two_pi<float>() * float(i) / 10, i % 2 ? 0.22f : 0.5f));
        b.Prism(star, 0.18f, glm::vec4(0.7f, 0.25f, 1.0f, 1), glm::vec4(0.45f, 0.1f, 0.7f, 1));
        return b.Done();
    });
}

std::shared_ptr<const Mesh> ShieldPickup() {
    return cached("shield", [] {
        Builder b("shield");
        const glm::vec4 cyan(0.1f, 0.85f, 1.0f, 1), rim(0.9f, 0.95f, 1.0f, 1);
        // A shield plate: flat top, pointed bottom.
        b.Prism({{-0.42f, 0.45f}, {0.42f, 0.45f}, {0.4f, -0.05f}, {0.0f, -0.5f}, {-0.4f, -0.05f}}, 0.14f,
                cyan, rim);
        // The plate ends at z = 0.07 and the bar at 0.1, so it shows on the +z side only.
        b.Box({0, 0.05f, 0.08f}, {0.12f, 0.6f, 0.04f}, rim);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> CoinsX2Pickup() {
    return cached("coins2x", [] {
        Builder b("coins2x");
        const glm::vec4 green(0.2f, 0.85f, 0.3f, 1);
        b.Cylinder({-0.14f, -0.08f, 0}, 2, 0.33f, 0.1f, 16, Gold, Gold);
        // Moved along z by 0.1, one full thickness, so the two coins touch without cutting into
        // each other.
        b.Cylinder({0.14f, 0.08f, 0.1f}, 2, 0.33f, 0.1f, 16, green, green);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> ChestPickup() {
    return cached("chest", [] {
        Builder b("chest");
        const glm::vec4 wood(0.55f, 0.3f, 0.12f, 1);
        b.Box({0, -0.12f, 0}, {0.8f, 0.45f, 0.5f}, wood);
        b.Box({0, 0.2f, 0}, {0.82f, 0.2f, 0.52f}, wood * glm::vec4(1.15f, 1.15f, 1.15f, 1));
        // The bands are 0.72 high and 0.54 deep, slightly more than body and lid together, so they
        // show all round the chest.
        b.Box({-0.25f, 0.0f, 0}, {0.08f, 0.72f, 0.54f}, Gold);
        b.Box({0.25f, 0.0f, 0}, {0.08f, 0.72f, 0.54f}, Gold);
        b.Box({0, 0.05f, 0.27f}, {0.14f, 0.16f, 0.04f}, Gold);
        return b.Done();
    });
}

// The origin lies on the rear upper edge: the box spans y from -0.45 to 0 and z from 0 to 0.5.
// ChestLid uses the same origin, so turning the lid about its x axis opens it as if on a hinge.
std::shared_ptr<const Mesh> ChestBox() {
    return cached("chest_box", [] {
        Builder b("chest_box");
        const glm::vec4 wood(0.55f, 0.3f, 0.12f, 1), inside(0.2f, 0.1f, 0.05f, 1);
        b.Box({0, -0.225f, 0.25f}, {0.8f, 0.45f, 0.5f}, wood);
        b.Box({0, -0.01f, 0.25f}, {0.7f, 0.02f, 0.4f}, inside);
        b.Box({-0.25f, -0.225f, 0.25f}, {0.08f, 0.46f, 0.52f}, Gold);
        b.Box({0.25f, -0.225f, 0.25f}, {0.08f, 0.46f, 0.52f}, Gold);
        b.Box({0, -0.08f, 0.51f}, {0.14f, 0.12f, 0.04f}, Gold);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> ChestLid() {
    return cached("chest_lid", [] {
        Builder b("chest_lid");
        const glm::vec4 wood(0.63f, 0.35f, 0.14f, 1);
        // Unrotated, the lid rests on the box with its underside at y = 0. Moving it off z = 0
        // would shift the hinge.
        b.Box({0, 0.1f, 0.26f}, {0.82f, 0.2f, 0.52f}, wood);
        b.Box({-0.25f, 0.1f, 0.26f}, {0.08f, 0.22f, 0.54f}, Gold);
        b.Box({0.25f, 0.1f, 0.26f}, {0.08f, 0.22f, 0.54f}, Gold);
        b.Box({0, 0.04f, 0.53f}, {0.14f, 0.1f, 0.04f}, Gold);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> CarBody() {
    return cached("car_body", [] {
        Builder b("car_body");
        // The lamp colours go above 1, so they are brighter than plain white.
        const glm::vec4 glass(0.08f, 0.1f, 0.14f, 1), light(1.8f, 1.7f, 1.3f, 1), tail(1.6f, 0.1f, 0.1f, 1);
        // Lower body: a wedge, low at the nose.
        const float w = 0.9f, y0 = 0.18f;
        auto p = [](float x, float y, float z) { return glm::vec3(x, y, z); };
        // The nose points to +z and the left side is at negative x. The names ending in t are the
        // upper corners.
        const glm::vec3 rl = p(-w, y0, -1.9f), rr = p(w, y0, -1.9f), fl = p(-w, y0, 1.9f),
                        fr = p(w, y0, 1.9f);
        const glm::vec3 rlt = p(-w, 0.72f, -1.9f), rrt = p(w, 0.72f, -1.9f);
        const glm::vec3 flt = p(-w, 0.5f, 1.9f), frt = p(w, 0.5f, 1.9f);
        // Face takes the normal from the corner order, so every panel lists its corners
        // counter-clockwise as seen from outside. Keep that order when changing the shape, or the
        // panel will be lit from the wrong side.
        b.Face(rl, rr, fr, fl, White);     // floor
        b.Face(flt, frt, rrt, rlt, White); // top (sloping to the nose)
        b.Face(fl, fr, frt, flt, White);   // nose
        b.Face(rr, rl, rlt, rrt, White);   // tail
        b.Face(rl, fl, flt, rlt, White);   // left
        b.Face(fr, rr, rrt, frt, White);   // right
        // Cabin: a tapered glass house on top.
        const glm::vec3 cbl = p(-0.75f, 0.66f, -1.2f), cbr = p(0.75f, 0.66f, -1.2f);
        const glm::vec3 cfl = p(-0.75f, 0.58f, 0.6f), cfr = p(0.75f, 0.58f, 0.6f);
        const glm::vec3 tbl = p(-0.6f, 1.08f, -0.9f), tbr = p(0.6f, 1.08f, -0.9f);
        const glm::vec3 tfl = p(-0.6f, 1.08f, 0.0f), tfr = p(0.6f, 1.08f, 0.0f);
        b.Face(tfl, tfr, tbr, tbl, White); // roof
        b.Face(cfl, cfr, tfr, tfl, glass); // windscreen
        b.Face(cbr, cbl, tbl, tbr, glass); // rear window
        b.Face(cbl, cfl, tfl, tbl, glass); // left windows
        b.Face(cfr, cbr, tbr, tfr, glass); // right windows
        // Head and tail lights, a spoiler and a dark sill.
        b.Box({-0.6f, 0.4f, 1.91f}, {0.4f, 0.1f, 0.02f}, light);
        // A lamp is 0.02 deep and centred 0.01 beyond the body's end, so it starts at the surface
        // and stands out by its full depth.
        b.Box({0.6f, 0.4f, 1.91f}, {0.4f, 0.1f, 0.02f}, light);
        b.Box({-0.6f, 0.55f, -1.91f}, {0.4f, 0.1f, 0.02f}, tail);
        b.Box({0.6f, 0.55f, -1.91f}, {0.4f, 0.1f, 0.02f}, tail);
        b.Box({0, 0.95f, -1.75f}, {1.8f, 0.06f, 0.35f}, Black);
        // The struts end at y = 0.92, the underside of the spoiler.
        b.Box({-0.6f, 0.82f, -1.75f}, {0.06f, 0.2f, 0.1f}, Black);
        b.Box({0.6f, 0.82f, -1.75f}, {0.06f, 0.2f, 0.1f}, Black);
        // Wider than the body by 0.02 on each side, so the sill shows as a strip, but shorter, so
        // its ends stay hidden.
        b.Box({0, 0.2f, 0}, {1.84f, 0.08f, 3.6f}, Black);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> Wheel() {
    return cached("wheel", [] {
        Builder b("wheel");
        // The axis is x, so the wheel rolls by turning about x.
        b.Cylinder({0, 0, 0}, 0, 0.36f, 0.3f, 16, Black, glm::vec4(0.2f, 0.2f, 0.22f, 1));
        // A bright hub square shows the wheel turning.
        b.Box({0, 0, 0}, {0.32f, 0.3f, 0.1f}, Steel);
        return b.Done();
    });
}

// Even indices are on the left and odd ones on the right; 0 and 1 are in front. Index 3 gives
// (0.82, 0.36, -1.25). The height equals the radius in Wheel, so the tyres touch y = 0.
glm::vec3 WheelOffset(int index) {
    const float x = (index % 2 == 0) ? -0.82f : 0.82f;
    const float z = index < 2 ? 1.25f : -1.25f;
    return {x, 0.36f, z};
}

std::shared_ptr<const Mesh> TurntableHalf(float side) {
    return cached(key("turntable_half", {side}), [side] {
        Builder b("turntable_half");
        constexpr int segments = 24;
        // The striped band lies between rim and radius, 0.25 wide. Each half keeps `gap` from the
        // middle, which leaves a slit of 0.04 between them.
        constexpr float radius = 2.4f, rim = 2.15f, thickness = 0.16f, gap = 0.02f;
        // Only the sign counts, and zero counts as positive. The key holds the full value, though,
        // so sides 1 and 2 would be cached as two equal meshes.
        const float s = side < 0 ? -1.0f : 1.0f;
        // A point of the half at an angle from +z round through its own side, at a distance from the centre.
        auto at = [&](float a, float r, float y) {
            // Angle 0 lies toward +z, a quarter turn at x = s * (gap + r), and a half turn toward
            // -z.
            return glm::vec3(s * (gap + std::sin(a) * r), y, std::cos(a) * r);
        };
        // A quad facing the side its corner order gives, turned to face `outward`.
        auto facing = [&](glm::vec3 a, glm::vec3 c1, glm::vec3 c2, glm::vec3 d, glm::vec3 outward,
                          glm::vec4 color) {
            if (glm::dot(glm::cross(c1 - a, d - a), outward) < 0)
                b.Face(d, c2, c1, a, color);
            else
                b.Face(a, c1, c2, d, color);
        };
        const glm::vec3 up(0, 1, 0);
        for (int i = 0; i < segments; ++i) {
            // 24 segments share the half turn, 7.5 degrees each.
            const float a0 = glm::pi<float>() * float(i) / segments;
            const float a1 = glm::pi<float>() * float(i + 1) / segments;
            facing(at(a0, rim, 0), at(a1, rim, 0), at(a1, 0, 0), at(a0, 0, 0), up, DarkSteel);
            facing(at(a0, radius, 0), at(a1, radius, 0), at(a1, rim, 0), at(a0, rim, 0), up,
                   i % 2 == 0 ? Yellow : Black);
            facing(at(a0, radius, -thickness), at(a1, radius, -thickness), at(a1, 0, -thickness),
                   at(a0, 0, -thickness), -up, DarkSteel);
            // Subtracting the centre point removes the gap offset and leaves a unit direction
            // through the middle of the segment.
            const glm::vec3 out = at((a0 + a1) * 0.5f, 1, 0) - at(0, 0, 0);
            facing(at(a0, radius, 0), at(a1, radius, 0), at(a1, radius, -thickness),
                   at(a0, radius, -thickness), out, Steel);
        }
        // The straight edge where the halves meet.
        facing(at(0, radius, 0), at(glm::pi<float>(), radius, 0), at(glm::pi<float>(), radius, -thickness),
               at(0, radius, -thickness), glm::vec3(-s, 0, 0), WarningRed);
        return b.Done();
    });
}

std::shared_ptr<const Mesh> Quad() {
    return cached("quad", [] {
        Builder b("quad");
        // One unit wide and high around the origin, so an object's scale is directly its size. The
        // texture's u grows with x and v with y.
        b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1}, White);
        return b.Done();
    });
}

} // namespace Meshes
} // namespace wr
