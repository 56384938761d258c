#pragma once

#include <memory>
#include <vector>

#include "engine/Rendering.h"
#include "engine/data/DataJson.h"

namespace wr {

// Post-processing profiles are records under the resource folder "PostProcessing", one JSON file each,
// loaded by path ("PostProcessing/Profile-1"):
// {"Name": "Profile-1", "ColorGrading": {"Enabled": true, "Temperature": 6, "Contrast": 0.67,
// "Saturation": 1}, "ChromaticAberration": {"Enabled": true, "Intensity": 0}}. Absent members keep
// PostProcessProfile's defaults; the Name defaults to the file's name. The quality level whose profile
// it is shows in the name (see QualityManager).
void from_json(const data::Json& j, PostProcessProfile& profile);
void from_json(const data::Json& j, PostProcessProfile::ColorGradingSettings& grading);
void from_json(const data::Json& j, PostProcessProfile::ChromaticAberrationSettings& aberration);

inline constexpr const char* PostProcessingFolder = "PostProcessing";

// Every profile of the folder, read afresh, in name order. A broken one is logged with its file and
// member and left out.
std::vector<std::shared_ptr<PostProcessProfile>> LoadPostProcessProfiles();

} // namespace wr
