#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"

namespace wr {

// The rendering model: data only. The desktop renderer draws it; headless runs ignore it.

struct Vertex {
    glm::vec3 Position;
    glm::vec3 Normal;
    glm::vec2 Uv;
    // Multiplies the material colour: lets one mesh carry stripes and parts of several colours.
    glm::vec4 Color{1, 1, 1, 1};
};

// A triangle mesh made in code. Indices are triangles, counter-clockwise seen from the front
// (the side the normals point to) in the engine's axes.
struct Mesh {
    std::string Name;
    std::vector<Vertex> Vertices;
    std::vector<uint32_t> Indices;
};

// Built-in shader names the renderer knows. A material lists one per quality level.
namespace Shaders {
inline constexpr const char* Lit = "lit";              // per-pixel key light + spot light, fog
inline constexpr const char* LitSimple = "lit_simple"; // per-vertex lighting, fog (cheap)
inline constexpr const char* Unlit = "unlit";          // colour × texture + emission, fog
// Lit, with the wall drawn from the UVs (u around, v along; the material's tiling sets how many plates):
// plates with seams, a rib every fourth plate and guide lights along the top and both sides.
inline constexpr const char* Tube = "tube";
} // namespace Shaders

// Surface of a renderer: colour, optional texture with tiling, and a shader chosen per quality level.
struct Material {
    std::string Name;
    glm::vec4 Color{1, 1, 1, 1};
    // Texture by name; the renderer makes "panels", "hazard", "checker" and "glow". Empty = plain colour.
    std::string Texture;
    glm::vec2 Tiling{1, 1};
    glm::vec2 Offset{0, 0};
    std::vector<std::string> Shaders; // shader name per quality level; the last serves higher levels
    glm::vec3 Emission{0, 0, 0};
    // Whether the world bend curves this surface (UI-like overlays in the world may opt out).
    bool Bends = true;

    // The shader for a quality level: the entry at that index, the last entry past the end, and
    // the lit shader when the list is empty.
    const std::string& ShaderFor(int qualityLevel) const;
};

class MeshRenderer final : public Component {
public:
    std::shared_ptr<const Mesh> SharedMesh;
    std::shared_ptr<Material> SharedMaterial;
};

class Camera final : public Component {
public:
    // Vertical field of view, degrees; usually 60.
    float FieldOfView = 60;
    float NearClip = 0.1f;
    float FarClip = 400;
    glm::vec4 Background{0, 0, 0, 1};
    // Fog that hides the far end of the view: colour, and the distances (world units) where it
    // starts and where it is full. FogEnd <= FogStart turns fog off.
    glm::vec3 FogColor{0, 0, 0};
    float FogStart = 30;
    float FogEnd = 150;
    // The first active camera tagged "MainCamera".
    static Camera* Main();
};

enum class LightType { Directional, Point, Spot };

// A light: its direction is the object's +z, its position the object's position. The renderer uses
// the brightest directional light as the key light and one spot light (the camera's) as the lamp.
class Light final : public Component {
public:
    LightType Type = LightType::Directional;
    glm::vec3 Color{1, 1, 1};
    float Intensity = 1;
    float Range = 30;     // point and spot lights, world units
    float SpotAngle = 60; // spot lights, degrees (full cone)
};

// Ambient light of the scene: the floor under all lighting. Used by the renderer when present.
struct AmbientLight {
    static glm::vec3& Color();
};

// A particle effect: emits while its object is active and the emitter enabled (set the object
// active to start an effect, inactive to stop it). Particles live in the emitter's world space and
// are simulated each frame in game time; the renderer draws them as camera-facing quads with additive
// or alpha blending. The buffer is allocated once when the component wakes: no allocation while it runs.
class ParticleEmitter : public Component {
public:
    struct Particle {
        glm::vec3 Position;
        glm::vec3 Velocity;
        float Age;
        float Lifetime;
        float Size; // start size, scaled over life toward EndSize
    };

    // Particles per second while emitting; 0 for bursts only.
    float Rate = 60;
    // Particles released at once each time the emitter starts (object activated).
    int Burst = 0;
    // Keep emitting at Rate while active; false emits only the burst.
    bool Looping = true;
    // Seconds a particle lives, chosen uniformly in [LifetimeMin, LifetimeMax].
    float LifetimeMin = 0.3f, LifetimeMax = 0.6f;
    // Start speed (units/s) along the emitter's +z, and the cone half-angle (degrees) around it;
    // 180 emits in every direction.
    float SpeedMin = 2, SpeedMax = 4;
    float SpreadAngle = 15;
    // Radius of the sphere the particles start in, local units.
    float StartRadius = 0.05f;
    float StartSize = 0.3f, EndSize = 0.05f;
    glm::vec4 StartColor{1, 0.8f, 0.3f, 1}, EndColor{1, 0.2f, 0.0f, 0};
    // World-space acceleration, units/s².
    glm::vec3 Gravity{0, 0, 0};
    // Velocity damping per second (0 = none).
    float Drag = 0;
    // Additive blending (flames, sparks); false for alpha blending (smoke).
    bool Additive = true;
    int MaxParticles = 256;
    // Particles follow the emitter (local space) instead of staying where they were emitted.
    bool LocalSpace = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Emits `count` particles now.
    void Emit(int count);
    // Emitting (object active and enabled) or still has live particles.
    bool IsAlive() const { return emitting || !particles.empty(); }
    bool IsEmitting() const { return emitting; }
    const std::vector<Particle>& Particles() const { return particles; }
    // Advances the simulation by `dt` seconds (Update calls it with the frame time).
    void Simulate(float dt);

private:
    void emit(int count, float span);
    std::vector<Particle> particles;
    float emitDebt = 0;
    bool emitting = false;
};

// The world bend: everything drawn with a bending material is curved sideways (x) and up or down (y)
// by amounts that grow with the square of the distance along +z beyond the pivot. Only the picture
// bends; transforms and physics stay straight. Neutral (0, 0, 0) until game code sets it.
class WorldBend {
public:
    // Bend amounts: x sideways, y up/down, z unused. Usually within -6..6.
    static void SetBend(const glm::vec3& amounts);
    static glm::vec3 Bend();
    // The object the bend is measured from; none bends from the camera's position.
    static void SetPivot(GameObject* pivot);
    static GameObject* Pivot();
    // Screen offset per bend unit per squared unit of distance: offset = amount × Strength × d².
    // With 0.0002 a bend of 6 moves a point 200 units ahead by 48 units.
    static float& Strength();
};

// Post-processing settings of one profile. Neutral defaults leave the picture unchanged.
struct PostProcessProfile {
    std::string Name;
    struct ColorGradingSettings {
        bool Enabled = true;
        // White balance: 0 neutral; positive warms (toward orange), negative cools; usually -100..100.
        float Temperature = 0;
        // 0 neutral; the distance of each colour from mid-grey is scaled by 1 + Contrast × 0.25;
        // usually 0..1.
        float Contrast = 0;
        // 1 neutral, 0 grey.
        float Saturation = 1;
    } ColorGrading;
    struct ChromaticAberrationSettings {
        bool Enabled = true;
        // 0 none .. 1 strong colour fringes toward the screen edges.
        float Intensity = 0;
    } ChromaticAberration;
};

// The scene's post-processing component: the renderer applies the active profile of the first
// active one it finds.
class PostProcessVolume : public Component {
public:
    std::shared_ptr<PostProcessProfile> Profile;
    // The first active volume with a profile in the running world, or null.
    static PostProcessVolume* Active();
};

} // namespace wr
