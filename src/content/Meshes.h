#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/Rendering.h"

namespace wr {

// The game's models, made in code. Every mesh is built once per program and shared (treat it as
// read-only). Axes as everywhere: +x right, +y up, +z forward; angles around the tube axis are
// measured from the top (+y) toward +x, as the cars measure theirs. Colours sit in the vertices, so a
// plain white material shows them as made; a material colour tints them.
namespace Meshes {

// Radius of the tube's inner wall; cars run 0.3 inside it, at 4.7.
inline constexpr float TubeRadius = 5.0f;
// Length of one tube segment along +z.
inline constexpr float TubeLength = 200.0f;

// The tube wall of one segment: z from 0 to TubeLength, normals facing the axis, u running around
// (0..1 from the top toward +x) and v along (0..1). Its plates, ribs and guide lights are drawn from
// the UVs by the tube shader (Shaders::Tube).
std::shared_ptr<const Mesh> TubeBody();

// A barrier around the tube axis covering `sweepDegrees` centred on `centerDegrees`, from the wall
// (TubeRadius) in to `innerRadius`, `depth` thick along z (centred on z = 0), in yellow and black
// warning stripes with a red edge.
std::shared_ptr<const Mesh> RingSector(float centerDegrees, float sweepDegrees, float innerRadius = 3.0f,
                                       float depth = 0.8f);
// The usual barriers: half of the circumference (bottom), a quarter (bottom), and a full ring with
// a 70° gap at the top that the car must pass through.
std::shared_ptr<const Mesh> HalfBarrier();
std::shared_ptr<const Mesh> QuarterBarrier();
std::shared_ptr<const Mesh> GapRing();

// A straight bar across the tube: a box `length` long along x, striped, centred on the origin.
std::shared_ptr<const Mesh> Bar(float length = 2 * TubeRadius, float thickness = 0.5f);

// A saw blade: a toothed disc of `radius` in the xy plane (axis +z, facing the car), with a red hub.
std::shared_ptr<const Mesh> SawBlade(float radius = 1.4f);
// The saw's holder arm: from the wall (y = -TubeRadius) up to the blade's hub at the origin.
std::shared_ptr<const Mesh> SawHolder();

// A warning lamp: the housing (dark) and the bulb (to be drawn with an emissive material, switched
// on and off by the blinking lights).
std::shared_ptr<const Mesh> LampHousing();
std::shared_ptr<const Mesh> LampBulb();

// A gold coin, radius 0.45, facing +z.
std::shared_ptr<const Mesh> Coin();

// One distinct shape and colour per power-up: a red horseshoe magnet, a blue nitro bottle with an
// orange nozzle, a purple score "x2" star, a cyan shield, a green double coin and a brown chest with
// gold bands. About one unit across, centred on the origin.
std::shared_ptr<const Mesh> MagnetPickup();
std::shared_ptr<const Mesh> NitroPickup();
std::shared_ptr<const Mesh> ScoreX2Pickup();
std::shared_ptr<const Mesh> ShieldPickup();
std::shared_ptr<const Mesh> CoinsX2Pickup();
std::shared_ptr<const Mesh> ChestPickup();
// The chest that opens in the garage, in two parts: the box (its top edge at y = 0, its back edge at
// z = 0) and the lid, whose origin is its hinge on the box's back top edge, so that turning it about +x
// opens it. About 0.8 wide, 0.65 tall and 0.5 deep when closed.
std::shared_ptr<const Mesh> ChestBox();
std::shared_ptr<const Mesh> ChestLid();

// A car body (white: the material colour paints it) with dark windows, lights and a spoiler:
// about 1.8 wide, 3.8 long, its origin on the ground between the wheels, nose toward +z.
std::shared_ptr<const Mesh> CarBody();
// A wheel: radius 0.36, 0.3 wide, axle along x, centred on the origin.
std::shared_ptr<const Mesh> Wheel();
// Where the four wheels' centres sit relative to the car body's origin: front-left, front-right,
// rear-left, rear-right.
glm::vec3 WheelOffset(int index);

// One half of the garage's turntable: a half disc 2.4 in radius and 0.16 thick, its top at y = 0, lying
// on the +x side for `side` 1 and on the -x side for -1, with a striped rim.
std::shared_ptr<const Mesh> TurntableHalf(float side);

// A soft round quad for particles and glows (unit size, facing -z).
std::shared_ptr<const Mesh> Quad();

} // namespace Meshes

} // namespace wr
