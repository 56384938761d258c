#pragma once

#include <optional>
#include <string_view>

namespace wr::desktop {

// The text of a shader file of src/desktop/render/shaders by its file name ("scene.vert.glsl"), embedded
// in the program when it was built; none for an unknown name.
std::optional<std::string_view> ShaderFile(std::string_view name);

} // namespace wr::desktop
