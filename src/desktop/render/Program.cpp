/*
 * Turns named shader files into a linked GL program. Build compiles the vertex and then the
 * fragment stage; each compile puts the version line and the defines in front of the file's text,
 * with its includes expanded recursively. The first failure stops the work with a message in the
 * caller's error string, and the program's handle is replaced only once linking has succeeded.
 */
#include "desktop/render/Program.h"

#include <algorithm>
#include <vector>

#include "desktop/render/ShaderFiles.h"

namespace wr::desktop {

namespace {

// Appends the file to `out` line by line, calling itself at each include. `open` is the chain of
// files being expanded, outermost first. After a failure `out` keeps the partial text and `open`
// is not unwound.
bool expand(std::string_view name, std::string& out, std::vector<std::string_view>& open,
            std::string& error) {
    for (std::string_view seen : open)
        if (seen == name) {
            error = "the shader file " + std::string(name) + " includes itself";
            return false;
        }
    const std::optional<std::string_view> text = ShaderFile(name);
    if (!text) {
        error = "no shader file " + std::string(name);
        return false;
    }
    open.push_back(name);
    constexpr std::string_view directive = "#include \"";
    size_t at = 0;
    while (at < text->size()) {
        size_t end = text->find('\n', at);
        if (end == std::string_view::npos)
            end = text->size();
        const std::string_view line = text->substr(at, end - at);
        // The directive counts only at the very start of a line; an indented one is copied as
        // ordinary text. Whatever follows the closing quote is dropped.
        if (line.starts_with(directive)) {
            const size_t close = line.find('"', directive.size());
            if (close == std::string_view::npos) {
                error = "an unclosed #include in " + std::string(name);
                return false;
            }
            if (!expand(line.substr(directive.size(), close - directive.size()), out, open, error))
                return false;
        } else {
            out.append(line);
            out.push_back('\n');
        }
        // For a last line without a newline this goes one past the size, which ends the loop.
        at = end + 1;
    }
    // Off the chain again, so a file may be included twice side by side; only a file inside itself
    // is refused.
    open.pop_back();
    return true;
}

// The shaders are written in the common part of GLSL 3.30 and GLSL ES 3.00: each build names its own.
#if defined(__EMSCRIPTEN__)
constexpr const char* ShaderVersion = "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                      "precision mediump sampler2D;\n";
#else
constexpr const char* ShaderVersion = "#version 330 core\n";
#endif

ShaderHandle compile(GLenum stage, std::string_view defines, std::string_view file, std::string& error) {
    // GLSL wants #version before everything but comments and blank space, so the defines come
    // after it.
    std::string text = ShaderVersion + std::string(defines) + "\n";
    if (!ExpandShaderFile(file, text, error))
        return {};
    ShaderHandle shader = ShaderHandle::Adopt(glCreateShader(stage));
    const char* ptr = text.c_str();
    glShaderSource(shader.Id(), 1, &ptr, nullptr);
    glCompileShader(shader.Id());
    GLint ok = 0;
    glGetShaderiv(shader.Id(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader.Id(), GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so an empty log still reads as a terminated string.
        std::vector<char> log(size_t(std::max(1, length)));
        glGetShaderInfoLog(shader.Id(), length, nullptr, log.data());
        error = std::string(file) + ": " + log.data();
        return {};
    }
    return shader;
}

} // namespace

bool ExpandShaderFile(std::string_view name, std::string& out, std::string& error) {
    std::vector<std::string_view> open;
    return expand(name, out, open, error);
}

bool Program::Build(std::string_view defines, std::string_view vertexFile, std::string_view fragmentFile,
                    std::string& error) {
    const ShaderHandle vs = compile(GL_VERTEX_SHADER, defines, vertexFile, error);
    if (!vs)
        return false;
    const ShaderHandle fs = compile(GL_FRAGMENT_SHADER, defines, fragmentFile, error);
    if (!fs)
        return false;
    ProgramHandle linked = ProgramHandle::Create();
    glAttachShader(linked.Id(), vs.Id());
    glAttachShader(linked.Id(), fs.Id());
    glLinkProgram(linked.Id());
    // The linked program keeps its own executable; once detached, the shaders are freed when their
    // handles go out of scope.
    glDetachShader(linked.Id(), vs.Id());
    glDetachShader(linked.Id(), fs.Id());
    GLint ok = 0;
    glGetProgramiv(linked.Id(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(linked.Id(), sizeof log, nullptr, log);
        error = std::string("link of ") + std::string(vertexFile) + " and " + std::string(fragmentFile) +
                ": " + log;
        return false;
    }
    // Deletes the program held before. Uniform locations found in that one have to be looked up
    // again.
    handle = std::move(linked);
    return true;
}

} // namespace wr::desktop
