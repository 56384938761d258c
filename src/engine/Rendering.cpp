/*
 * Picks shaders by quality, simulates particles on the CPU, and keeps the ambient colour and the
 * bend settings in PerWorld values. An emitter's OnEnable clears its state and releases the burst;
 * Update then passes the frame time to Simulate, which ages and moves the live particles, removes
 * the dead and emits new ones through emit(). The bend and ambient setters change plain data, with
 * no drawing here.
 */
#include "engine/Rendering.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/Application.h"
#include "engine/PerWorld.h"
#include "engine/World.h"

namespace wr {

// ---- Material ----

const std::string& Material::ShaderFor(int qualityLevel) const {
    static const std::string lit = Shaders::Lit;
    // The fallback is a static string because the method returns a reference. With two shaders,
    // level 5 is clamped to index 1 and level -1 to index 0; an entry that is an empty string also
    // gives the lit shader.
    if (Shaders.empty())
        return lit;
    size_t index = size_t(std::clamp(qualityLevel, 0, int(Shaders.size()) - 1));
    return Shaders[index].empty() ? lit : Shaders[index];
}

// ---- Ambient ----

namespace {
PerWorld<glm::vec3> ambientColor{glm::vec3(0.18f, 0.18f, 0.22f)};
} // namespace

glm::vec3& AmbientLight::Color() {
    return ambientColor.Get();
}

// ---- ParticleEmitter ----

namespace {

// Particles draw from their own generator so that effects never shift the game's random sequence.
float particleRandom() {
    // Xorshift state, shared by all emitters. It must not be zero, because the shifts and xors
    // would then yield zero forever.
    static uint64_t state = 0x9E3779B97F4A7C15ull;
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The top 24 bits over 2^24 give [0, 1); 24 bits fit a float exactly, so the result cannot
    // round up to 1.
    return float(state >> 40) / float(1 << 24);
}

float between(float a, float b) {
    return a + (b - a) * particleRandom();
}

// A unit direction within `halfAngle` degrees of +z, uniform over the cap.
glm::vec3 coneDirection(float halfAngleDegrees) {
    // Equal steps in z cover equal areas of a sphere, so a uniform z gives uniform directions. A
    // half-angle of 60 draws z from 0.5 to 1; 180 draws from -1 to 1, the whole sphere.
    const float cosMax = std::cos(glm::radians(std::clamp(halfAngleDegrees, 0.0f, 180.0f)));
    const float z = between(cosMax, 1.0f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float phi = between(0.0f, glm::two_pi<float>());
    return {r * std::cos(phi), r * std::sin(phi), z};
}

} // namespace

void ParticleEmitter::Awake() {
    particles.reserve(size_t(std::max(0, MaxParticles)));
}

void ParticleEmitter::OnEnable() {
    emitting = true;
    emitDebt = 0;
    particles.clear();
    if (Burst > 0)
        Emit(int(std::lround(float(Burst) * Application::CurrentQuality().ParticleScale)));
}

void ParticleEmitter::OnDisable() {
    emitting = false;
    particles.clear();
}

void ParticleEmitter::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleEmitter::Emit(int count) {
    emit(count, 0);
}

void ParticleEmitter::emit(int count, float span) {
    const Transform& t = GetTransform();
    const glm::mat4 toWorld = t.LocalToWorld();
    const glm::quat rotation = t.Rotation();
    for (int i = 0; i < count && int(particles.size()) < MaxParticles; ++i) {
        // The cube root spreads the start points evenly through the ball's volume: a random 0.125
        // gives half the radius, and that inner half holds one eighth of the volume.
        glm::vec3 offset = coneDirection(180) * (StartRadius * std::cbrt(particleRandom()));
        glm::vec3 direction = coneDirection(SpreadAngle);
        Particle p;
        if (LocalSpace) {
            p.Position = offset;
            p.Velocity = direction * between(SpeedMin, SpeedMax);
        } else {
            p.Position = glm::vec3(toWorld * glm::vec4(offset, 1));
            // The offset goes through the full matrix but the velocity is only rotated, so the
            // object's scale changes the start area and not the speed.
            p.Velocity = rotation * direction * between(SpeedMin, SpeedMax);
        }
        p.Age = 0;
        p.Lifetime = std::max(0.01f, between(LifetimeMin, LifetimeMax));
        p.Size = StartSize;
        // Spread over the frame that emitted them, so a stream has no gaps at low frame rates.
        const float age = span * particleRandom();
        p.Age = age;
        p.Position += p.Velocity * age;
        particles.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0)
        return;
    // Exponential damping does not depend on the step size: two steps of dt/2 multiply to the same
    // factor as one step of dt.
    const float damping = Drag > 0 ? std::exp(-Drag * dt) : 1.0f;
    for (Particle& p : particles) {
        p.Age += dt;
        p.Velocity = (p.Velocity + Gravity * dt) * damping;
        p.Position += p.Velocity * dt;
    }
    // Dead particles go before new ones are emitted, so their places count as free under
    // MaxParticles.
    std::erase_if(particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
    if (emitting && Looping && Rate > 0) {
        // Carries the fraction of a particle between frames: a debt of 1.5 emits one and keeps
        // 0.5. Particles refused because the buffer is full are still paid off, so they are
        // dropped and not emitted later.
        emitDebt += Rate * Application::CurrentQuality().ParticleScale * dt;
        const int count = int(emitDebt);
        emitDebt -= float(count);
        emit(count, dt);
    }
}

// ---- WorldBend ----

namespace {
struct BendState {
    glm::vec3 Amounts{0, 0, 0};
    Ref<GameObject> Pivot;
    float Strength = 0.0002f;
};
PerWorld<BendState> bendState;
} // namespace

void WorldBend::SetBend(const glm::vec3& amounts) {
    bendState->Amounts = amounts;
}

glm::vec3 WorldBend::Bend() {
    return bendState->Amounts;
}

void WorldBend::SetPivot(GameObject* pivot) {
    bendState->Pivot = pivot ? pivot->Handle() : Ref<GameObject>();
}

// An object already marked for destruction counts as no pivot, even while its handle still
// resolves.
GameObject* WorldBend::Pivot() {
    GameObject* pivot = bendState->Pivot.Get();
    return pivot && !pivot->IsDestroying() ? pivot : nullptr;
}

float& WorldBend::Strength() {
    return bendState->Strength;
}

// ---- PostProcessVolume ----

PostProcessVolume* PostProcessVolume::Active() {
    World* w = World::CurrentOrNull();
    if (!w)
        return nullptr;
    for (PostProcessVolume* volume : w->Enabled<PostProcessVolume>())
        if (volume->Profile)
            return volume;
    return nullptr;
}

} // namespace wr
