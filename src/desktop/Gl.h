#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <epoxy/gl.h>

namespace wr::desktop {

// A linked GLSL program with its uniform locations looked up once by name.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles "#version 330 core", the defines, then the source of each stage; false with `error`.
    bool Build(std::string_view defines, std::string_view vertex, std::string_view fragment,
               std::string& error);
    void Use() const { glUseProgram(id); }
    GLint Uniform(const char* name);
    GLuint Id() const { return id; }

private:
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
};

// A 2D RGBA texture from 8-bit RGBA rows (top row first), repeating and mipmapped when asked.
GLuint MakeTexture(int width, int height, const void* rgba, bool repeat, bool mipmaps);

} // namespace wr::desktop
