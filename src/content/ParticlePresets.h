#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Rendering.h"
#include "engine/data/DataJson.h"

namespace wr::content {

// Particle emitter presets by name: the data asset "Data/Particles". A preset sets the emitter settings
// it names (ParticleEmitter's fields: "Rate", "Burst", "Looping", "LifetimeMin", "StartColor", ...);
// the others keep the emitter's defaults. A member that is no emitter setting is an error, so that a
// misspelt name does not go unnoticed.
struct ParticlePresets {
    static constexpr const char* Path = "Data/Particles";

    std::map<std::string, data::Json, std::less<>> Presets;

    // Throws ConfigError (logged) "Data/Particles: there is no particle preset <name>" when the preset is
    // not in the file.
    void Require(std::string_view preset) const;
    // Gives the emitter the settings of the preset; Require it first.
    void Apply(std::string_view preset, ParticleEmitter& emitter) const;
};

void from_json(const data::Json& j, ParticlePresets& presets);

} // namespace wr::content
