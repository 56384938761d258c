#include <cmath>

#include <glm/glm.hpp>

#include "content/ContentParts.h"
#include "content/Meshes.h"
#include "content/TrackContent.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Shatter.h"
#include "game/presentation/KunaiRotation.h"
#include "game/track/MaterialAsset.h"
#include "game/track/ObstacleController.h"
#include "game/track/SawRotation.h"

namespace wr::content {

namespace {

// Geometry of the obstacle kinds. The template root stands on the tube axis; angle 0 points down (-y),
// where a pickup with the same roll sits, and angles grow from there toward +x. Each kind blocks these
// arcs at the car's radius (degrees from the pivot's angle 0), which the layouts are checked against:
//   half_ring -90..90; quarter -45..45; rotating_bar -12..12 and 168..192; twin_bars -80..-40 and 40..80;
//   saw_arm -20..20; light_gate -150..-30 and 30..150; breakable_wall -60..60; gap_ring -145..145.
// Every part the car can hit hangs under the pivot, so a turning pivot turns the whole pattern.
constexpr float carRadius = 4.7f;
constexpr float wallRadius = Meshes::TubeRadius + 0.05f; // barriers reach just into the wall
constexpr float barrierInner = 3.3f;                     // inner edge of a barrier
constexpr float barrierDepth = 0.8f;                     // along the axis
constexpr float maxBlockArc = 30.0f;                     // a barrier is made of blocks of at most this
constexpr float blockOverlap = 0.25f; // degrees each block reaches past its share at the car's radius
constexpr float barReach = Meshes::TubeRadius; // a bar runs from wall to wall across the axis
constexpr float barThickness = 1.95f;          // 12 degrees each side at the car's radius
constexpr float sawRadius = 1.61f;             // 20 degrees each side at the car's radius
constexpr float sawCentre = 4.3f;              // hub of the saw blade, from the axis
constexpr float sawBladeSpin = 540.0f;         // degrees per second the blade's teeth run round its hub

int obstaclesLayer() {
    return Layers::NameToLayer("Obstacles");
}

// Roll of `degrees` about the tube axis, as a point `radius` from the axis at that angle.
glm::vec3 around(float degrees, float radius) {
    return EulerRotation(glm::vec3(0.0f, 0.0f, degrees)) * glm::vec3(0.0f, -radius, 0.0f);
}

// A visible part: a named object with a renderer of `mesh` at a local position and roll.
GameObject& part(const char* name, GameObject& parent, std::shared_ptr<const Mesh> mesh, glm::vec3 position,
                 float roll, const char* material = VertexColoredMaterial) {
    GameObject& o = CreateChild(name, parent, position, glm::vec3(0.0f, 0.0f, roll));
    AddRenderer(o, std::move(mesh), LoadMaterial(material));
    return o;
}

// Makes an object a piece the car can hit: a trigger tagged and layered as an obstacle, listed among the
// controller's pieces.
GameObject& hittable(GameObject& o, ObstacleController& controller, Collider& collider) {
    o.SetTag("Obstacle");
    o.SetLayer(obstaclesLayer());
    collider.IsTrigger = true;
    controller.pieces.push_back(o.Handle());
    return o;
}
GameObject& hittableBox(GameObject& o, ObstacleController& controller, glm::vec3 size,
                        glm::vec3 centre = glm::vec3(0.0f)) {
    return hittable(o, controller, o.AddComponent<BoxCollider>(size, centre));
}

// The box that stands for a barrier block of `arc` degrees, in the block's own space (block at the
// bottom): exactly as wide as the arc at the car's radius, from the inner edge to the wall.
glm::vec3 blockSize(float arc) {
    return {2.0f * carRadius * std::sin(glm::radians(arc / 2.0f + blockOverlap)), wallRadius - barrierInner,
            barrierDepth};
}
glm::vec3 blockCentre() {
    return {0.0f, -(wallRadius + barrierInner) / 2.0f, 0.0f};
}

struct Skeleton {
    GameObject& Root;
    ObstacleController& Controller;
    GameObject& Pivot;
};

Skeleton skeleton(const char* name, int id) {
    GameObject& root = GameObject::Create(name);
    auto& controller = root.AddComponent<ObstacleController>();
    controller.id = id;
    GameObject& pivot = CreateChild("pivot", root);
    controller.pivot = pivot.Handle();
    return {root, controller, pivot};
}

// Calls place(angle, arc) for the blocks that cover `from` .. `to` degrees, none wider than 30 degrees.
template <class F>
void eachBlock(float from, float to, F place) {
    const int count = static_cast<int>(std::ceil((to - from) / maxBlockArc - 1e-4f));
    const float arc = (to - from) / static_cast<float>(count);
    for (int i = 0; i < count; ++i)
        place(from + arc * (static_cast<float>(i) + 0.5f), arc);
}

// One barrier block at `angle`: a striped ring sector, its object on the axis rolled to the angle.
GameObject& barrierBlock(Skeleton& s, float angle, float arc) {
    GameObject& block = part("block", s.Pivot, Meshes::RingSector(180.0f, arc, barrierInner, barrierDepth),
                             glm::vec3(0.0f), angle);
    return hittableBox(block, s.Controller, blockSize(arc), blockCentre());
}

void barrierArc(Skeleton& s, float from, float to) {
    eachBlock(from, to, [&](float angle, float arc) { barrierBlock(s, angle, arc); });
}

// A bar from wall to wall through the axis along the pivot's y, in four pieces so that a hit knocks away
// only the one it meets.
void bar(Skeleton& s) {
    const float length = barReach / 2.0f;
    for (int i = 0; i < 4; ++i) {
        const float along = -barReach + length * (static_cast<float>(i) + 0.5f);
        GameObject& piece =
            part("bar", s.Pivot, Meshes::Bar(length, barThickness), glm::vec3(0.0f, along, 0.0f), 90.0f);
        hittableBox(piece, s.Controller, glm::vec3(length, barThickness, barThickness));
    }
}

// A barrier over the bottom half of the circumference.
GameObject& halfRing() {
    Skeleton s = skeleton("half_ring", 1);
    barrierArc(s, -90.0f, 90.0f);
    return s.Root;
}

// A barrier over the bottom quarter of the circumference.
GameObject& quarter() {
    Skeleton s = skeleton("quarter", 2);
    barrierArc(s, -45.0f, 45.0f);
    return s.Root;
}

// One bar across the tube; layouts give it a turning speed.
GameObject& rotatingBar() {
    Skeleton s = skeleton("rotating_bar", 3);
    bar(s);
    return s.Root;
}

// Two paddles 120 degrees apart: a spoke from the hub and a 40-degree head at the wall each.
GameObject& twinBars() {
    Skeleton s = skeleton("twin_bars", 4);
    constexpr float spokeLength = barrierInner;
    for (float angle : {-60.0f, 60.0f}) {
        GameObject& spoke = part("bar", s.Pivot, Meshes::Bar(spokeLength, 0.5f),
                                 around(angle, spokeLength / 2.0f), angle + 90.0f);
        hittableBox(spoke, s.Controller, glm::vec3(spokeLength, 0.5f, 0.5f));
        barrierBlock(s, angle, 40.0f);
    }
    return s.Root;
}

// An arm from the hub to a saw blade at the wall; the blade spins in its holder.
GameObject& sawArm() {
    Skeleton s = skeleton("saw_arm", 5);
    constexpr float armLength = sawCentre;
    GameObject& arm =
        part("arm", s.Pivot, Meshes::Bar(armLength, 0.4f), around(0.0f, armLength / 2.0f), 90.0f);
    hittableBox(arm, s.Controller, glm::vec3(armLength, 0.4f, 0.4f));
    GameObject& holder = CreateChild("saw_holder", s.Pivot, around(0.0f, sawCentre));
    holder.AddComponent<SawRotation>();
    // A sphere stands for the blade: whatever its spin, it covers the same arc.
    GameObject& blade = CreateChild("saw_blade", holder);
    hittable(blade, s.Controller, blade.AddComponent<SphereCollider>(sawRadius));
    // Frame by frame the teeth run round the hub as well: the blade's model turns about its own axis
    // under the sphere, which stays as the physics steps left it.
    GameObject& teeth = part("saw_teeth", blade, Meshes::SawBlade(sawRadius), glm::vec3(0.0f), 0.0f);
    teeth.AddComponent<KunaiRotation>().zSpeed = sawBladeSpin;
    return s.Root;
}

// Two side walls of a third of the circumference each, open at the bottom and the top, with two rows of
// warning lamps on their inner faces; both rows blink together.
GameObject& lightGate() {
    Skeleton s = skeleton("light_gate", 6);
    s.Controller.lighting1.emplace();
    s.Controller.lighting2.emplace();
    auto wall = [&](float from, float to) {
        eachBlock(from, to, [&](float angle, float arc) {
            GameObject& block = barrierBlock(s, angle, arc);
            // As children of the block the lamps go with it when it is knocked away.
            const float x = blockSize(arc).x * 0.25f;
            for (int side = 0; side < 2; ++side) {
                GameObject& lamp = part("lamp", block, Meshes::LampHousing(),
                                        glm::vec3(side == 0 ? -x : x, -barrierInner, 0.0f), 0.0f);
                GameObject& bulb = part("lamp_bulb", lamp, Meshes::LampBulb(), glm::vec3(0.0f), 0.0f,
                                        side == 0 ? AmberLampMaterial : RedLampMaterial);
                auto& group = side == 0 ? *s.Controller.lighting1 : *s.Controller.lighting2;
                group.push_back(bulb.GetComponent<MeshRenderer>()->Self<MeshRenderer>());
            }
        });
    };
    wall(-150.0f, -30.0f);
    wall(30.0f, 150.0f);
    return s.Root;
}

// A wall over the bottom third of the circumference whose blocks burst into chunks when hit.
GameObject& breakableWall() {
    Skeleton s = skeleton("breakable_wall", 7);
    constexpr int across = 3, up = 2;
    eachBlock(-60.0f, 60.0f, [&](float angle, float arc) {
        const glm::vec3 size = blockSize(arc);
        GameObject& piece = CreateChild("breakable_block", s.Pivot, around(angle, -blockCentre().y),
                                        glm::vec3(0.0f, 0.0f, angle));
        hittableBox(piece, s.Controller, size);
        const glm::vec3 chunk(size.x / across, size.y / up, size.z);
        for (int row = 0; row < up; ++row)
            for (int column = 0; column < across; ++column) {
                const glm::vec3 position((static_cast<float>(column) - (across - 1) / 2.0f) * chunk.x,
                                         (static_cast<float>(row) - (up - 1) / 2.0f) * chunk.y, 0.0f);
                GameObject& c =
                    part("chunk", piece, Meshes::Bar(chunk.x, chunk.y), position, 0.0f, BrickMaterial);
                c.AddComponent<BoxCollider>(glm::vec3(chunk.x, chunk.y, chunk.y));
            }
        piece.AddComponent<Shatter>();
    });
    return s.Root;
}

// A ring round the whole tube but for one 70-degree opening at the top (angle 180).
GameObject& gapRing() {
    Skeleton s = skeleton("gap_ring", 8);
    barrierArc(s, -145.0f, 145.0f);
    return s.Root;
}

} // namespace

void RegisterObstacleTemplates() {
    // Read now, so that a broken material stops the start rather than a pool being filled.
    for (const char* material : {VertexColoredMaterial, AmberLampMaterial, RedLampMaterial, BrickMaterial})
        LoadMaterial(material);
    Resources::RegisterTemplate("Obstacles/half_ring", halfRing);
    Resources::RegisterTemplate("Obstacles/quarter", quarter);
    Resources::RegisterTemplate("Obstacles/rotating_bar", rotatingBar);
    Resources::RegisterTemplate("Obstacles/twin_bars", twinBars);
    Resources::RegisterTemplate("Obstacles/saw_arm", sawArm);
    Resources::RegisterTemplate("Obstacles/light_gate", lightGate);
    Resources::RegisterTemplate("Obstacles/breakable_wall", breakableWall);
    Resources::RegisterTemplate("Obstacles/gap_ring", gapRing);
}

} // namespace wr::content
