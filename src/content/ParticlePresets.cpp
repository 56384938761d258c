#include "content/ParticlePresets.h"

#include <array>
#include <functional>

#include "engine/data/GlmJson.h"
#include "game/profile/RequiredAsset.h"

namespace wr::content {

namespace {

// Every emitter setting a preset may give, by its member name.
struct Setting {
    const char* Name;
    std::function<void(const data::Json&, ParticleEmitter&)> Read;
};

template <class T>
Setting setting(const char* name, T ParticleEmitter::*field) {
    return {name, [name, field](const data::Json& j, ParticleEmitter& e) { data::Read(j, name, e.*field); }};
}

const std::array<Setting, 18>& settings() {
    static const std::array<Setting, 18> all{
        setting("Rate", &ParticleEmitter::Rate),
        setting("Burst", &ParticleEmitter::Burst),
        setting("Looping", &ParticleEmitter::Looping),
        setting("LifetimeMin", &ParticleEmitter::LifetimeMin),
        setting("LifetimeMax", &ParticleEmitter::LifetimeMax),
        setting("SpeedMin", &ParticleEmitter::SpeedMin),
        setting("SpeedMax", &ParticleEmitter::SpeedMax),
        setting("SpreadAngle", &ParticleEmitter::SpreadAngle),
        setting("StartRadius", &ParticleEmitter::StartRadius),
        setting("StartSize", &ParticleEmitter::StartSize),
        setting("EndSize", &ParticleEmitter::EndSize),
        setting("StartColor", &ParticleEmitter::StartColor),
        setting("EndColor", &ParticleEmitter::EndColor),
        setting("Gravity", &ParticleEmitter::Gravity),
        setting("Drag", &ParticleEmitter::Drag),
        setting("Additive", &ParticleEmitter::Additive),
        setting("MaxParticles", &ParticleEmitter::MaxParticles),
        setting("LocalSpace", &ParticleEmitter::LocalSpace),
    };
    return all;
}

void applyPreset(const data::Json& preset, ParticleEmitter& emitter) {
    data::RequireObject(preset, "A particle preset");
    for (const auto& [name, value] : preset.items()) {
        bool known = false;
        for (const Setting& s : settings())
            known = known || name == s.Name;
        if (!known)
            throw data::DataError(name, "is no particle emitter setting");
    }
    for (const Setting& s : settings())
        s.Read(preset, emitter);
}

} // namespace

void ParticlePresets::Require(std::string_view preset) const {
    if (!Presets.contains(preset))
        detail::failAsset(Path, "there is no particle preset " + std::string(preset));
}

void ParticlePresets::Apply(std::string_view preset, ParticleEmitter& emitter) const {
    Require(preset);
    applyPreset(Presets.find(preset)->second, emitter);
}

void from_json(const data::Json& j, ParticlePresets& presets) {
    data::RequireObject(j, "Particles");
    for (const auto& [name, preset] : j.items()) {
        // Checked against a scratch emitter now, so that applying it later cannot fail.
        ParticleEmitter scratch;
        try {
            applyPreset(preset, scratch);
        } catch (const data::DataError& e) {
            throw e.Under(name);
        }
        presets.Presets.emplace(name, preset);
    }
}

} // namespace wr::content
