#pragma once

#include <string>
#include <string_view>

#include "desktop/render/Gl.h"

#include "desktop/render/GlHandles.h"

namespace wr::desktop {

// A linked GLSL program built from the embedded shader files (src/desktop/render/shaders). Uniform
// locations are looked up once after building, into a struct of locations kept with the program; draws
// never look a name up.
class Program {
public:
    // Compiles "#version 330 core", the defines, then each stage's file, in which a line
    // `#include "name.glsl"` stands for that file's text; false with `error` (which names the file).
    bool Build(std::string_view defines, std::string_view vertexFile, std::string_view fragmentFile,
               std::string& error);
    void Use() const { glUseProgram(handle.Id()); }
    // The location of a uniform, -1 when the program has none by that name (writes there do nothing).
    // For set-up after Build, not for draws.
    GLint Location(const char* name) const { return glGetUniformLocation(handle.Id(), name); }
    GLuint Id() const { return handle.Id(); }

private:
    ProgramHandle handle;
};

// A shader file's text with its #include lines replaced by the included files; false with
// `error` for an unknown file or an include cycle.
bool ExpandShaderFile(std::string_view name, std::string& out, std::string& error);

} // namespace wr::desktop
