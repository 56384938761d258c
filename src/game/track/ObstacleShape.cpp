#include "game/track/ObstacleShape.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/Object.h"
#include "engine/Physics.h"
#include "game/profile/GameData.h"
#include "game/track/CarMotion.h"
#include "game/track/ObstacleController.h"

namespace wr {

namespace {

constexpr float TwoPi = glm::two_pi<float>();
// Angles are first sampled at this step, then every edge between a blocked and a free sample is found by
// bisection to a ten-thousandth of a degree; no piece is narrower than a sample step by far (the thinnest
// covers 24 degrees).
constexpr int AngleSamples = 1440;
constexpr int EdgeBisections = 18;
// Depths along the axis sampled across a piece's z range (its cross-section is the same over the range
// for the axis-aligned boxes; a sphere's is widest at its middle, which a sample hits).
constexpr int DepthSamples = 9;
// Each arc is widened by this much on each side: what the bisection leaves undecided.
constexpr float EdgeSlack = 1e-4f;

// A box or a sphere in the obstacle's space.
struct Solid {
    bool Sphere = false;
    glm::vec3 Centre{0.0f};
    std::array<glm::vec3, 3> Axes{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    glm::vec3 Half{0.0f};
    float Radius = 0;

    float ZHalf() const {
        if (Sphere)
            return Radius;
        return std::abs(Axes[0].z) * Half.x + std::abs(Axes[1].z) * Half.y + std::abs(Axes[2].z) * Half.z;
    }
};

// Separating-axis test of two boxes.
bool boxesOverlap(const Solid& a, const Solid& b) {
    const glm::vec3 d = b.Centre - a.Centre;
    auto separated = [&](glm::vec3 axis) {
        const float length = glm::length(axis);
        if (length < 1e-6f)
            return false;
        axis /= length;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += std::abs(glm::dot(a.Axes[size_t(i)], axis)) * a.Half[i];
            rb += std::abs(glm::dot(b.Axes[size_t(i)], axis)) * b.Half[i];
        }
        return std::abs(glm::dot(d, axis)) > ra + rb;
    };
    for (const glm::vec3& axis : a.Axes)
        if (separated(axis))
            return false;
    for (const glm::vec3& axis : b.Axes)
        if (separated(axis))
            return false;
    for (const glm::vec3& u : a.Axes)
        for (const glm::vec3& v : b.Axes)
            if (separated(glm::cross(u, v)))
                return false;
    return true;
}

bool sphereOverlapsBox(const Solid& sphere, const Solid& box) {
    const glm::vec3 d = sphere.Centre - box.Centre;
    glm::vec3 closest = box.Centre;
    for (int i = 0; i < 3; ++i) {
        const float along = std::clamp(glm::dot(d, box.Axes[size_t(i)]), -box.Half[i], box.Half[i]);
        closest += along * box.Axes[size_t(i)];
    }
    return glm::distance(closest, sphere.Centre) <= sphere.Radius;
}

bool overlaps(const Solid& piece, const Solid& car) {
    return piece.Sphere ? sphereOverlapsBox(piece, car) : boxesOverlap(piece, car);
}

// The car's collider with the car at `angle` on the wall and its centre at `z`, heading +z with its y
// toward the axis, as TubeCarController poses it.
Solid carSolid(const CarShape& car, const CarTuning& tuning, float angle, float z) {
    const glm::vec3 at = CarMotion::WallPosition(tuning, angle, z);
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    const glm::vec3 up = glm::normalize(glm::vec3(-at.x, -at.y, 0.0f));
    const glm::vec3 right = glm::cross(up, forward);
    Solid s;
    s.Axes = {right, up, forward};
    s.Half = car.Size * 0.5f;
    s.Centre = at + right * car.Center.x + up * car.Center.y + forward * car.Center.z;
    return s;
}

// The arcs where `blocked(angle)` holds, from samples refined at their edges.
template <class F>
std::vector<AngleArc> arcsWhere(F blocked) {
    auto edge = [&](float free, float hit) {
        for (int i = 0; i < EdgeBisections; ++i) {
            const float mid = 0.5f * (free + hit);
            (blocked(mid) ? hit : free) = mid;
        }
        return hit;
    };
    const float step = TwoPi / AngleSamples;
    std::vector<bool> sample(AngleSamples);
    for (int i = 0; i < AngleSamples; ++i)
        sample[size_t(i)] = blocked(step * static_cast<float>(i));
    std::vector<AngleArc> arcs;
    const auto first = std::find(sample.begin(), sample.end(), false);
    if (first == sample.end())
        return {{0.0f, TwoPi}};
    // Walk once round the circle from a free sample, so that an arc over angle 0 is found whole.
    const int start = static_cast<int>(first - sample.begin());
    float from = 0;
    bool inside = false;
    for (int n = 1; n <= AngleSamples; ++n) {
        const int i = start + n;
        const bool hit = sample[size_t(i % AngleSamples)];
        const float at = step * static_cast<float>(i);
        if (hit && !inside) {
            from = edge(at - step, at) - EdgeSlack;
            inside = true;
        } else if (!hit && inside) {
            const float to = edge(at, at - step) + EdgeSlack;
            inside = false;
            // Brought into 0 .. 2 pi, split where it crosses 2 pi.
            float a = std::fmod(from, TwoPi), b = a + (to - from);
            if (a < 0) {
                a += TwoPi;
                b += TwoPi;
            }
            if (b > TwoPi) {
                arcs.push_back({a, TwoPi});
                arcs.push_back({0.0f, b - TwoPi});
            } else {
                arcs.push_back({a, b});
            }
        }
    }
    std::sort(arcs.begin(), arcs.end(), [](const AngleArc& x, const AngleArc& y) { return x.From < y.From; });
    return arcs;
}

std::vector<AngleArc> merged(std::vector<AngleArc> arcs) {
    std::sort(arcs.begin(), arcs.end(), [](const AngleArc& x, const AngleArc& y) { return x.From < y.From; });
    std::vector<AngleArc> out;
    for (const AngleArc& a : arcs)
        if (!out.empty() && a.From <= out.back().To)
            out.back().To = std::max(out.back().To, a.To);
        else
            out.push_back(a);
    return out;
}

} // namespace

CarShape CarShape::Of(const GameObject& car) {
    CarShape shape;
    if (const auto* box = car.GetComponent<BoxCollider>()) {
        const glm::vec3 scale = car.GetTransform().LossyScale();
        shape.Size = box->Size * scale;
        shape.Center = box->Center * scale;
    }
    return shape;
}

std::vector<AngleArc> ObstacleShape::AllArcs() const {
    std::vector<AngleArc> all;
    for (const Piece& p : Pieces)
        all.insert(all.end(), p.Arcs.begin(), p.Arcs.end());
    return merged(std::move(all));
}

ObstacleShape MeasureObstacle(const GameObject& obstacle, const CarShape& car, const CarTuning& tuning) {
    ObstacleShape shape;
    const auto* controller = obstacle.GetComponent<ObstacleController>();
    if (!controller)
        return shape;
    shape.Id = controller->id;
    // The obstacle as a layout at z 0 and roll 0 leaves it: root and pivot unturned at the origin.
    const Transform& root = obstacle.GetTransform();
    for (const Ref<GameObject>& ref : controller->pieces) {
        const GameObject* piece = ref.Get();
        if (!piece)
            continue;
        const Transform& t = piece->GetTransform();
        auto toObstacle = [&](const glm::vec3& local) {
            return root.InverseTransformPoint(t.TransformPoint(local));
        };
        const glm::quat turn = glm::inverse(root.Rotation()) * t.Rotation();
        const glm::vec3 scale = t.LossyScale();
        Solid solid;
        if (const auto* box = piece->GetComponent<BoxCollider>()) {
            solid.Centre = toObstacle(box->Center);
            solid.Axes = {turn * glm::vec3(1, 0, 0), turn * glm::vec3(0, 1, 0), turn * glm::vec3(0, 0, 1)};
            solid.Half = box->Size * scale * 0.5f;
        } else if (const auto* sphere = piece->GetComponent<SphereCollider>()) {
            solid.Sphere = true;
            solid.Centre = toObstacle(sphere->Center);
            solid.Radius = sphere->Radius * std::max({scale.x, scale.y, scale.z});
        } else {
            continue;
        }
        ObstacleShape::Piece measured;
        const float reach = solid.ZHalf() + car.Size.z * 0.5f;
        measured.ZFrom = solid.Centre.z - car.Center.z - reach;
        measured.ZTo = solid.Centre.z - car.Center.z + reach;
        std::vector<AngleArc> arcs;
        for (int i = 0; i < DepthSamples; ++i) {
            const float z = measured.ZFrom + (measured.ZTo - measured.ZFrom) *
                                                 (static_cast<float>(i) + 0.5f) /
                                                 static_cast<float>(DepthSamples);
            const auto found =
                arcsWhere([&](float angle) { return overlaps(solid, carSolid(car, tuning, angle, z)); });
            arcs.insert(arcs.end(), found.begin(), found.end());
        }
        measured.Arcs = merged(std::move(arcs));
        if (measured.Arcs.empty())
            continue;
        shape.ZFrom = shape.Pieces.empty() ? measured.ZFrom : std::min(shape.ZFrom, measured.ZFrom);
        shape.ZTo = shape.Pieces.empty() ? measured.ZTo : std::max(shape.ZTo, measured.ZTo);
        shape.Pieces.push_back(std::move(measured));
    }
    return shape;
}

std::map<int, ObstacleShape> MeasureObstacleTemplates(const GameData& config, const GameObject& car,
                                                      const CarTuning& tuning) {
    std::map<int, ObstacleShape> shapes;
    const CarShape carShape = CarShape::Of(car);
    for (const ObstacleTemplate& entry : config.Obstacles) {
        GameObject* copy = GameObject::Instantiate(entry.TemplatePath);
        if (!copy)
            continue;
        copy->GetTransform().SetPosition(glm::vec3(0.0f));
        copy->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        ObstacleShape shape = MeasureObstacle(*copy, carShape, tuning);
        shape.Id = entry.id;
        shape.Path = entry.TemplatePath;
        shapes[entry.id] = std::move(shape);
        GameObject::Destroy(*copy);
    }
    return shapes;
}

} // namespace wr
