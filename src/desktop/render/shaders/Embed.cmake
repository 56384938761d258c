# Writes OUTPUT, a C++ source holding every .glsl file of SHADER_DIR as a raw string literal, found by
# its file name through wr::desktop::ShaderFile. Run as a build step: cmake -DSHADER_DIR=... -DOUTPUT=... -P
file(GLOB shaders RELATIVE "${SHADER_DIR}" "${SHADER_DIR}/*.glsl")
list(SORT shaders)
set(entries "")
foreach(name IN LISTS shaders)
  file(READ "${SHADER_DIR}/${name}" text)
  string(FIND "${text}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name} holds the literal's closing sequence )glsl\"")
  endif()
  string(APPEND entries "    {\"${name}\", R\"glsl(${text})glsl\"},\n")
endforeach()
set(source "// Generated from src/desktop/render/shaders/*.glsl at build time: do not edit.
#include \"desktop/render/ShaderFiles.h\"

#include <utility>

namespace wr::desktop {

namespace {
constexpr std::pair<std::string_view, std::string_view> Files[] = {
${entries}};
} // namespace

std::optional<std::string_view> ShaderFile(std::string_view name) {
    for (const auto& [fileName, text] : Files)
        if (fileName == name)
            return text;
    return std::nullopt;
}

} // namespace wr::desktop
")
# Rewritten only when it changes, so that an unchanged shader set recompiles nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL source)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${source}")
