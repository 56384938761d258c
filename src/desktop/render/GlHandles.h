/*
 * Ties the lifetime of OpenGL ids to C++ scope. One template holds the id and the ownership rules,
 * and a small struct per kind of object supplies the matching glGen, glCreate and glDelete calls.
 * An id enters through Create or Adopt, passes between handles by move, and leaves through Reset,
 * which the destructor and move assignment also use.
 */
#pragma once

#include <utility>

#include "desktop/render/Gl.h"

namespace wr::desktop {

// One OpenGL object owned by a move-only value: made by Create(), deleted when the value goes (a zero id
// owns nothing). Every handle needs the context that made it to be current when it is deleted.
template <class Kind>
class GlHandle {
public:
    GlHandle() = default;
    ~GlHandle() { Reset(); }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;
    // The source is left at zero, so just one of the two handles deletes the object.
    GlHandle(GlHandle&& other) noexcept : id(std::exchange(other.id, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        // Without this check a self-move would delete the object in Reset and leave the handle
        // empty.
        if (this != &other) {
            Reset();
            id = std::exchange(other.id, 0);
        }
        return *this;
    }

    // Compiles only for kinds that have a Create of their own; a shader has none, because
    // glCreateShader needs the stage.
    static GlHandle Create() {
        GlHandle handle;
        handle.id = Kind::Create();
        return handle;
    }
    // Takes over an id made elsewhere.
    static GlHandle Adopt(GLuint id) {
        GlHandle handle;
        handle.id = id;
        return handle;
    }

    GLuint Id() const { return id; }
    explicit operator bool() const { return id != 0; }
    void Reset() {
        // Empty and moved-from handles make no GL call here, so they can be destroyed without a
        // current context.
        if (id)
            Kind::Delete(id);
        // Clearing the id keeps a later Reset or the destructor from deleting it a second time.
        id = 0;
    }

private:
    GLuint id = 0;
};

namespace gl_kinds {
struct Buffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenBuffers(1, &id);
        return id;
    }
    static void Delete(GLuint id) { glDeleteBuffers(1, &id); }
};
struct VertexArray {
    static GLuint Create() {
        GLuint id = 0;
        glGenVertexArrays(1, &id);
        return id;
    }
    static void Delete(GLuint id) { glDeleteVertexArrays(1, &id); }
};
struct Texture {
    static GLuint Create() {
        GLuint id = 0;
        glGenTextures(1, &id);
        return id;
    }
    static void Delete(GLuint id) { glDeleteTextures(1, &id); }
};
struct Renderbuffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        return id;
    }
    static void Delete(GLuint id) { glDeleteRenderbuffers(1, &id); }
};
struct Framebuffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenFramebuffers(1, &id);
        return id;
    }
    static void Delete(GLuint id) { glDeleteFramebuffers(1, &id); }
};
// Made with Adopt(glCreateShader(stage)).
struct Shader {
    static void Delete(GLuint id) { glDeleteShader(id); }
};
struct Program {
    static GLuint Create() { return glCreateProgram(); }
    static void Delete(GLuint id) { glDeleteProgram(id); }
};
} // namespace gl_kinds

using BufferHandle = GlHandle<gl_kinds::Buffer>;
using VertexArrayHandle = GlHandle<gl_kinds::VertexArray>;
using TextureHandle = GlHandle<gl_kinds::Texture>;
using RenderbufferHandle = GlHandle<gl_kinds::Renderbuffer>;
using FramebufferHandle = GlHandle<gl_kinds::Framebuffer>;
using ShaderHandle = GlHandle<gl_kinds::Shader>;
using ProgramHandle = GlHandle<gl_kinds::Program>;

} // namespace wr::desktop
