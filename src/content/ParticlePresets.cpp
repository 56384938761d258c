/*
 * Reads the named particle presets out of JSON and later copies one of them onto an emitter. Both
 * paths go through applyPreset: from_json runs it on a throwaway emitter to validate, Apply runs
 * it on the real one. The map keeps a preset's JSON rather than a finished emitter, so Apply works
 * on whatever emitter it is given.
 */
#include "content/ParticlePresets.h"

#include "engine/data/GlmJson.h"
#include "engine/data/Record.h"
#include "game/profile/RequiredAsset.h"

namespace wr::content {

namespace {

// Every emitter setting a preset may give, by its member name; the others keep the emitter's defaults.
constexpr auto emitterFields = data::Fields<ParticleEmitter>(
    "A particle preset", data::Member("Rate", &ParticleEmitter::Rate),
    data::Member("Burst", &ParticleEmitter::Burst), data::Member("Looping", &ParticleEmitter::Looping),
    data::Member("LifetimeMin", &ParticleEmitter::LifetimeMin),
    data::Member("LifetimeMax", &ParticleEmitter::LifetimeMax),
    data::Member("SpeedMin", &ParticleEmitter::SpeedMin),
    data::Member("SpeedMax", &ParticleEmitter::SpeedMax),
    data::Member("SpreadAngle", &ParticleEmitter::SpreadAngle),
    data::Member("StartRadius", &ParticleEmitter::StartRadius),
    data::Member("StartSize", &ParticleEmitter::StartSize),
    data::Member("EndSize", &ParticleEmitter::EndSize),
    data::Member("StartColor", &ParticleEmitter::StartColor),
    data::Member("EndColor", &ParticleEmitter::EndColor), data::Member("Gravity", &ParticleEmitter::Gravity),
    data::Member("Drag", &ParticleEmitter::Drag), data::Member("Additive", &ParticleEmitter::Additive),
    data::Member("MaxParticles", &ParticleEmitter::MaxParticles),
    data::Member("LocalSpace", &ParticleEmitter::LocalSpace));

void applyPreset(const data::Json& preset, ParticleEmitter& emitter) {
    data::RequireObject(preset, emitterFields.Name);
    // Names are checked before ReadFields runs, so a preset with an unknown setting throws while
    // the emitter is still untouched.
    for (const auto& [name, value] : preset.items())
        if (!emitterFields.Has(name))
            throw data::DataError(name, "is no particle emitter setting");
    data::ReadFields(preset, emitter, emitterFields);
}

} // namespace

void ParticlePresets::Require(std::string_view preset) const {
    if (!Presets.contains(preset))
        detail::FailAsset(Path, "there is no particle preset " + std::string(preset));
}

void ParticlePresets::Apply(std::string_view preset, ParticleEmitter& emitter) const {
    Require(preset);
    // The result of find is used unchecked because Require has just thrown for a missing name.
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
            // applyPreset knows only the setting at fault; the preset's name is known here, so it
            // is added to the error on the way out.
            throw e.Under(name);
        }
        // emplace keeps an entry that already exists, so reading into a filled ParticlePresets
        // adds new names but does not replace old ones.
        presets.Presets.emplace(name, preset);
    }
}

} // namespace wr::content
