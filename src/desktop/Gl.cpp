/*
 * Compiles and links GLSL programs and makes RGBA textures for the renderer. Program::Build runs
 * compile for the vertex and then the fragment stage, links both into id, and hands GL's log back
 * through the caller's error string when a step fails. Uniform answers from a cache filled on
 * first use. These calls need a current GL context.
 */
#include "desktop/Gl.h"

#include <vector>

namespace wr::desktop {

namespace {

GLuint compile(GLenum stage, std::string_view defines, std::string_view source, std::string& error) {
    // GLSL wants #version ahead of other code, so the defines go behind it and before the source
    // they switch.
    const std::string text =
        std::string("#version 330 core\n") + std::string(defines) + "\n" + std::string(source);
    GLuint shader = glCreateShader(stage);
    const char* ptr = text.c_str();
    glShaderSource(shader, 1, &ptr, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so that log.data() is a valid empty string when the driver
        // gives no log.
        std::vector<char> log(size_t(std::max(1, length)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

Program::~Program() {
    if (id)
        glDeleteProgram(id);
}

bool Program::Build(std::string_view defines, std::string_view vertex, std::string_view fragment,
                    std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, defines, vertex, error);
    if (!vs)
        return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders are only marked here; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }
    return true;
}

GLint Program::Uniform(const char* name) {
    auto found = uniforms.find(name);
    if (found != uniforms.end())
        return found->second;
    // A name that is not active gives -1, which is cached too; glUniform calls ignore -1, so
    // callers need no check.
    GLint location = glGetUniformLocation(id, name);
    uniforms.emplace(name, location);
    return location;
}

GLuint MakeTexture(int width, int height, const void* rgba, bool repeat, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without mipmaps a mipmap filter would leave the texture incomplete, and it would sample as
    // black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

} // namespace wr::desktop
