/*
 * Turns the JSON records of the post-processing folder into shared profile objects. Three field
 * tables tie JSON member names to struct members, and the from_json overloads hand them to the
 * record reader, the profile's table leading on to the two nested settings. The loader walks the
 * folder and collects each profile that reads without a ConfigError.
 */
#include "game/presentation/PostProcessProfileAsset.h"

#include <string>

#include "engine/Resources.h"
#include "engine/data/Record.h"
#include "game/profile/ConfigError.h"
#include "game/profile/RequiredAsset.h"

namespace wr {

namespace {

using Grading = PostProcessProfile::ColorGradingSettings;
using Aberration = PostProcessProfile::ChromaticAberrationSettings;

constexpr auto gradingFields = data::Fields<Grading>(
    "ColorGrading", data::Member("Enabled", &Grading::Enabled),
    data::Member("Temperature", &Grading::Temperature), data::Member("Contrast", &Grading::Contrast),
    data::Member("Saturation", &Grading::Saturation));

constexpr auto aberrationFields =
    data::Fields<Aberration>("ChromaticAberration", data::Member("Enabled", &Aberration::Enabled),
                             data::Member("Intensity", &Aberration::Intensity));

constexpr auto profileFields = data::Fields<PostProcessProfile>(
    "PostProcessProfile", data::Member("Name", &PostProcessProfile::Name),
    data::Member("ColorGrading", &PostProcessProfile::ColorGrading),
    data::Member("ChromaticAberration", &PostProcessProfile::ChromaticAberration));

} // namespace

void from_json(const data::Json& j, PostProcessProfile& profile) {
    data::ReadFields(j, profile, profileFields);
}

void from_json(const data::Json& j, Grading& grading) {
    data::ReadFields(j, grading, gradingFields);
}

void from_json(const data::Json& j, Aberration& aberration) {
    data::ReadFields(j, aberration, aberrationFields);
}

std::vector<std::shared_ptr<PostProcessProfile>> LoadPostProcessProfiles() {
    std::vector<std::shared_ptr<PostProcessProfile>> profiles;
    for (const std::string& path : Resources::AssetsIn(PostProcessingFolder)) {
        // The try sits inside the loop, so a ConfigError costs one profile and the walk goes on
        // with the next path.
        try {
            auto profile = std::make_shared<PostProcessProfile>(ReadRequiredAsset<PostProcessProfile>(path));
            // QualityManager picks a profile by the digits in its name, so a nameless one could
            // not be matched to a level. "PostProcessing/Profile-1" gives "Profile-1"; in a path
            // without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
            if (profile->Name.empty())
                profile->Name = path.substr(path.find_last_of('/') + 1);
            profiles.push_back(std::move(profile));
        } catch (const ConfigError&) {
            // Logged with the file and the member; the other profiles still serve.
        }
    }
    return profiles;
}

} // namespace wr
