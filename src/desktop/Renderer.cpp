/*
 * Draws one frame of the running world with OpenGL: meshes, then particles, an optional
 * full-screen post pass, and the UI on top. Renderer::Render picks the scene's resolution from the
 * measured working time and the quality preset, then draws either straight into the window or into
 * an offscreen target that postProcess scales up. drawScene finds camera and lights, culls and
 * sorts the mesh renderers, and uploads meshes and textures on first use into caches held by Impl.
 * Init must have succeeded before Render is called, and a GL context must be current throughout.
 */
#include "desktop/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/Gl.h"
#include "desktop/ResolutionScaler.h"
#include "desktop/Textures.h"
#include "desktop/UIRenderer.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/World.h"

namespace wr::desktop {

namespace {

// ---- Shaders ----

// The world bend, shared by meshes and particles: points beyond the pivot (along +z) move sideways
// and up by amount × strength × distance².
constexpr const char* BendGlsl = R"(
uniform vec3 uBend;
uniform float uBendPivotZ;
uniform float uBendStrength;
vec3 bendPoint(vec3 world, float on) {
    float d = max(world.z - uBendPivotZ, 0.0);
    return world + on * vec3(uBend.xy * (uBendStrength * d * d), 0.0);
}
)";

// Key light and the camera's spot. Written without branches and divisions by uniforms: software
// rasterizers run both sides of every branch, so the spot's range and cone come as precomputed
// factors, and an unlit spot has a zero colour. What varies slowly over a surface (the side it is seen
// from, the key light, the spot's fall-off with distance) is lit per vertex; per pixel only the spot's
// cone and its angle to the surface, which a round, sharp-edged lit patch needs.
constexpr const char* LightingGlsl = R"(
uniform vec3 uAmbient;
uniform vec3 uKeyDir;      // toward the light
uniform vec3 uKeyColor;
uniform vec3 uSpotPos;
uniform vec3 uSpotDir;     // the way the spot shines
uniform vec3 uSpotColor;   // zero when there is no spot
uniform float uSpotCos;    // cosine of the half cone
uniform float uSpotConeScale; // 1 / the width of the cone's soft edge in cosine
uniform float uSpotInvRange;
uniform vec3 uCameraPos;
// Every surface is lit from the side we see.
vec3 facingNormal(vec3 world, vec3 n) {
    return dot(n, uCameraPos - world) < 0.0 ? -n : n;
}
vec3 keyLight(vec3 n) {
    float facing = dot(n, uKeyDir);
    return uAmbient + uKeyColor * (max(facing, 0.0) * 0.85 + 0.15 * (facing * 0.5 + 0.5));
}
float spotFalloff(vec3 toSpot) {
    float r = length(toSpot) * uSpotInvRange;
    return clamp((1.0 - r) * 5.0, 0.0, 1.0) / (1.0 + 25.0 * r * r);
}
vec3 spotLight(vec3 n, vec3 toSpot, float falloff) {
    float inv = inversesqrt(max(dot(toSpot, toSpot), 1e-8));
    float cone = clamp((dot(toSpot, -uSpotDir) * inv - uSpotCos) * uSpotConeScale, 0.0, 1.0);
    cone *= cone * (3.0 - 2.0 * cone);
    // Spot intensities run up to about 8; 0.15 per unit keeps the lit patch bright, not white.
    return uSpotColor * (0.15 * max(dot(n, toSpot) * inv, 0.0) * cone * falloff);
}
)";

// Fog and lighting use the unbent world position, and the bend goes into gl_Position alone, so
// bending the track changes neither its shading nor its fog. BendGlsl and LightingGlsl are put in
// front of this text and supply bendPoint, uCameraPos and the light functions. UNLIT variants
// leave vLight and vFalloff unwritten, which works because their fragment stage does not read
// them. SIMPLE adds the spot here, per vertex. A fog end at or before its start turns fog off.
constexpr const char* SceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec2 uTiling;
uniform vec2 uOffset;
uniform float uBendOn;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
out float vFog;
out float vFalloff;
uniform vec2 uFog; // start, end
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    float dist = length(world.xyz - uCameraPos);
    vFog = uFog.y > uFog.x ? smoothstep(uFog.x, uFog.y, dist) : 0.0;
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv * uTiling + uOffset;
    vColor = aColor;
#ifndef UNLIT
    vNormal = facingNormal(vWorld, vNormal);
    vLight = keyLight(vNormal);
    vFalloff = spotFalloff(uSpotPos - vWorld);
#ifdef SIMPLE
    vLight += spotLight(vNormal, uSpotPos - vWorld, vFalloff);
#endif
#endif
    gl_Position = uViewProj * vec4(bendPoint(world.xyz, uBendOn), 1.0);
}
)";

// The order matters: colour, texture and tube pattern multiply first, then light, then emission is
// added so that darkness does not dim it, and fog is mixed in last so that it covers glowing
// surfaces too. Alpha skips light and fog and goes to the blender. In the tube pattern, plate (1,
// 4) has an odd sum and takes shade 0.82, while its row 4 is a multiple of four and takes band
// 1.25, giving about 1.03 before the seam.
constexpr const char* SceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in float vFog;
in float vFalloff;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec2 uTiling;
out vec4 outColor;

#ifdef TUBE
// Wall plates from the tiled UVs: seams, alternating shades and a bright band every fourth plate
// along the tube, so that the speed reads from the wall.
vec3 tubePattern(vec2 uv) {
    vec2 cell = floor(uv);
    vec2 f = fract(uv);
    // A soft seam along each plate's edges, about a pixel and a half wide however far the plate is.
    vec2 edge = clamp(min(f, 1.0 - f) / (fwidth(uv) * 1.5 + 0.02), 0.0, 1.0);
    edge *= edge * (3.0 - 2.0 * edge);
    float seam = mix(0.35, 1.0, edge.x * edge.y);
    float shade = fract((cell.x + cell.y) * 0.5) < 0.25 ? 1.0 : 0.82;
    float band = fract(cell.y * 0.25) < 0.125 ? 1.25 : 1.0;
    return vec3(seam * shade * band);
}
#endif

void main() {
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#ifdef TUBE
    base.rgb *= tubePattern(vUv);
#endif
#if defined(UNLIT)
    vec3 lit = base.rgb;
#elif defined(SIMPLE)
    vec3 lit = base.rgb * vLight;
#else
    // The vertex normals are unit; between them they shorten by a hair, too little to renormalize for.
    vec3 lit = base.rgb * (vLight + spotLight(vNormal, uSpotPos - vWorld, vFalloff));
#endif
    lit += uEmission;
    outColor = vec4(mix(lit, uFogColor, vFog), base.w);
}
)";

constexpr const char* ParticleVertex = R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = aCenter + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aSize;
    vWorld = world;
    vUv = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProj * vec4(bendPoint(world, 1.0), 1.0);
}
)";

// Fog lowers the alpha here instead of mixing in the fog colour. Both blend modes in drawParticles
// scale the source by its alpha, so a far particle fades out under either, where a fog colour
// would be added as light by the additive one.
constexpr const char* ParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec4 outColor;
void main() {
    float dist = length(vWorld - uCameraPos);
    float fog = uFog.y > uFog.x ? smoothstep(uFog.x, uFog.y, dist) : 0.0;
    vec4 c = vColor * texture(uTexture, vUv);
    outColor = vec4(c.rgb, c.w * (1.0 - fog));
}
)";

// A full-screen triangle from the vertex id (a vertex array is still bound, as the core profile asks).
// vUv runs over the screen, vTex over the part of the scene target the scene was drawn into.
constexpr const char* PostVertex = R"(
uniform vec2 uTexScale;
out vec2 vUv;
out vec2 vTex;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    vTex = p * uTexScale;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Scales the scene up to the window with linear filtering, grading (GRADE) and splitting the colours
// toward the edges (ABERRATION) on the way: one variant per need, as every branch would be paid.
constexpr const char* PostFragment = R"(
in vec2 vUv;
in vec2 vTex;
uniform sampler2D uScene;
uniform vec2 uTexScale;
uniform vec2 uTexMax;       // the centre of the drawn part's last texel: nothing beyond it is sampled
uniform float uAberration;  // 0..1
uniform vec3 uTint;         // white balance of the temperature
uniform float uContrast;    // 1 + contrast / 2
uniform float uSaturation;  // 1 neutral
out vec4 outColor;
void main() {
#ifdef ABERRATION
    vec2 fromCenter = vUv - 0.5;
    vec2 shift = fromCenter * (dot(fromCenter, fromCenter) * 0.12 * uAberration) * uTexScale;
    vec3 c;
    c.x = texture(uScene, min(vTex - shift, uTexMax)).r;
    c.y = texture(uScene, min(vTex, uTexMax)).g;
    c.z = texture(uScene, min(vTex + shift, uTexMax)).b;
#else
    vec3 c = texture(uScene, min(vTex, uTexMax)).rgb;
#endif
#ifdef GRADE
    c = (c * uTint - 0.5) * uContrast + 0.5;
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = clamp(mix(vec3(luma), c, uSaturation), 0.0, 1.0);
#endif
    outColor = vec4(c, 1.0);
}
)";

// The variants of the post pass.
enum PostKind { PostCopy, PostGrade, PostGradeAberration, PostKindCount };

// The GPU copy of one mesh, kept in Impl::Meshes under the mesh's address. The weak pointer lets
// the mesh die while its copy is cached; upload and sweepMeshes use it to tell when the copy is
// stale. It has no destructor, so the GL names must go through Impl::release before an entry is
// erased.
struct GpuMesh {
    std::weak_ptr<const Mesh> Source;
    GLuint Vao = 0, Vbo = 0, Ibo = 0;
    GLsizei Count = 0;
    // Bounding sphere in the mesh's own space.
    glm::vec3 Center{0};
    // drawScene multiplies this by the model matrix's largest axis scale before culling.
    float Radius = 0;
};

// A bounding sphere against the view: outside the frustum, or wholly beyond the distance where the fog
// hides everything, is not drawn.
struct Culler {
    // Plane normals point into the frustum: dot(normal, point) + w is the distance inside,
    // negative outside.
    glm::vec4 Planes[6];
    glm::vec3 Eye{0};
    glm::vec3 Forward{0, 0, 1};
    // A limit on depth along Forward; the default is so large that it rejects nothing in practice.
    float HiddenBeyond = 1e30f;
    glm::vec3 Bend{0};
    float PivotZ = 0;
    // Zero turns the bend off in Visible. drawScene fills in Bend, PivotZ and Strength after
    // construction, and they must match the values given to the shaders, or objects would be
    // tested where they are not drawn.
    float Strength = 0;

    Culler(const glm::mat4& viewProj, glm::vec3 eye, glm::vec3 forward, float hiddenBeyond)
        : Eye(eye), Forward(forward), HiddenBeyond(hiddenBeyond) {
        // Transposed, because glm indexes columns while the planes are sums of rows. A point is in
        // view when -w <= x <= w in clip space, so w + x >= 0 is the left plane and w - x >= 0 the
        // right one; y and z follow the same pattern. The z pair relies on a clip depth of -1 to
        // 1, which the projection in drawScene produces.
        const glm::mat4 m = glm::transpose(viewProj);
        Planes[0] = m[3] + m[0];
        Planes[1] = m[3] - m[0];
        Planes[2] = m[3] + m[1];
        Planes[3] = m[3] - m[1];
        Planes[4] = m[3] + m[2];
        Planes[5] = m[3] - m[2];
        // Unit normals make the plane distance a length in world units, so that Visible can
        // compare it with a radius.
        for (glm::vec4& p : Planes)
            p /= glm::length(glm::vec3(p));
    }

    // Conservative: a sphere that touches the view counts as visible, and one near a frustum
    // corner may pass although nothing of it shows.
    bool Visible(glm::vec3 center, float radius, bool bends) const {
        if (bends && Strength > 0) {
            // Where the bend moves the sphere: shift its centre and widen it by the bend's growth over
            // its length.
            const float d = std::max(center.z - PivotZ, 0.0f);
            // With strength 0.001, bend (1, 0), a centre 100 past the pivot and radius 10, the
            // centre moves 10 sideways and the far end 12.1, so the radius grows by 2.1 to 12.1.
            // The near end needs no extra room, since the quadratic changes less on that side.
            const float far = std::max(center.z + radius - PivotZ, 0.0f);
            const glm::vec2 shift = glm::vec2(Bend) * (Strength * d * d);
            const glm::vec2 shiftFar = glm::vec2(Bend) * (Strength * far * far);
            center += glm::vec3(shift, 0);
            radius += glm::length(shiftFar - shift);
        }
        // Depth along the view axis is at most the distance from the eye, so a sphere whose
        // nearest depth is past the limit is past it in distance as well.
        if (glm::dot(center - Eye, Forward) - radius > HiddenBeyond)
            return false;
        for (const glm::vec4& p : Planes)
            if (glm::dot(glm::vec3(p), center) + p.w < -radius)
                return false;
        return true;
    }
};

// One visible mesh of the current drawScene call. The pointers are borrowed: Gpu points into
// Impl::Meshes, whose elements stay put when the map grows, and Mat belongs to the renderer's
// shared material. Neither may be used after the frame. Depth is measured along the camera's
// forward axis to the object's origin, not to the centre of its bounds, and serves sorting alone.
struct DrawItem {
    const GpuMesh* Gpu;
    const Material* Mat;
    glm::mat4 Model;
    int ProgramIndex;
    float Depth;
};

// Scene programs: each kind plain and textured (a texture fetch costs a software rasterizer even when
// it reads a white texel). The tube kinds come last: the wall, drawn after everything inside it, has
// most of its hidden pixels rejected by the depth test before they are shaded.
enum ProgramKind { LitProgram, SimpleProgram, UnlitProgram, TubeProgram, TubeSimpleProgram, KindCount };
// Each kind takes two neighbouring slots, plain at kind * 2 and textured right after it.
constexpr int ProgramCount = KindCount * 2;

// The program of a shader name; without pixel lighting (the preset's choice) lit surfaces are lit per
// vertex.
int programFor(const std::string& shader, bool pixelLighting, bool textured) {
    // A name that matches no case stays lit, per pixel or per vertex as the preset asks. For
    // example, a textured tube without pixel lighting is TubeSimpleProgram, 4, so its index is 4 *
    // 2 + 1 = 9, the last of the ten. Init builds the programs in this same order.
    int kind = LitProgram;
    if (shader == Shaders::Unlit)
        kind = UnlitProgram;
    else if (shader == Shaders::Tube)
        kind = pixelLighting ? TubeProgram : TubeSimpleProgram;
    else if (shader == Shaders::LitSimple || !pixelLighting)
        kind = SimpleProgram;
    return kind * 2 + (textured ? 1 : 0);
}

// One corner of a particle's square as it lies in the vertex buffer; a particle takes six of
// these. The fields must agree with the attribute pointers set in Init and with locations 0 to 3
// in ParticleVertex.
struct ParticleVertexData {
    glm::vec3 Center;
    glm::vec2 Corner;
    float Size;
    glm::vec4 Color;
};

} // namespace

// Holds the renderer's GL objects and the state that lasts from frame to frame: shader programs,
// the mesh and texture caches, the offscreen target and the timing behind the dynamic scale. Its
// destructor needs the GL context to be current; in Desktop the Window member is declared before
// the Renderer and is therefore destroyed after it.
struct Renderer::Impl {
    Program Scene[ProgramCount];
    Program Particles;
    Program Post[PostKindCount];
    UIRenderer UI;
    ResolutionScaler Scaler;
    // The start of the previous Render; the default value marks that there has been none.
    std::chrono::steady_clock::time_point LastFrame{};
    // Seconds of waiting reported through AddIdleTime since the last Render, which subtracts them
    // and starts again from zero.
    double Idle = 0;
    // Keyed by raw address, which a later mesh may reuse, so a hit counts only when
    // GpuMesh::Source still names the same mesh.
    std::unordered_map<const Mesh*, GpuMesh> Meshes;
    // By texture name. A name that gave no image is stored too, with White as its value, so the
    // lookup and the warning happen once per name.
    std::map<std::string, GLuint, std::less<>> Textures;
    GLuint White = 0;
    // Bound for the full-screen triangle, which reads no attributes but needs a vertex array in
    // the core profile.
    GLuint EmptyVao = 0;
    GLuint ParticleVao = 0, ParticleVbo = 0;
    // Bytes allocated for ParticleVbo; drawParticles lets it grow and does not shrink it.
    size_t ParticleCapacity = 0;
    // The scene target, made for the preset's largest scale; smaller scales draw into its lower left.
    GLuint Fbo = 0, FboColor = 0, FboDepth = 0;
    // The allocated size of the target, the window size it was made for, and the part the scene
    // fills this frame. postProcess divides SceneSize by FboSize to find the drawn part.
    glm::ivec2 FboSize{0};
    glm::ivec2 TargetWindow{0};
    glm::ivec2 SceneSize{0};
    FrameStats Stats;
    int64_t Frames = 0;
    std::vector<DrawItem> Opaque, Transparent;
    std::vector<ParticleVertexData> ParticleData;

    ~Impl() {
        // GL names are plain integers, so they are deleted by hand here; the Program members free
        // their own after this body has run.
        for (auto& [mesh, gpu] : Meshes)
            release(gpu);
        for (auto& [name, tex] : Textures)
            glDeleteTextures(1, &tex);
        glDeleteVertexArrays(1, &EmptyVao);
        glDeleteVertexArrays(1, &ParticleVao);
        glDeleteBuffers(1, &ParticleVbo);
        releaseTarget();
    }

    static void release(GpuMesh& gpu) {
        glDeleteVertexArrays(1, &gpu.Vao);
        glDeleteBuffers(1, &gpu.Vbo);
        glDeleteBuffers(1, &gpu.Ibo);
    }

    void releaseTarget() {
        if (Fbo)
            glDeleteFramebuffers(1, &Fbo);
        if (FboColor)
            glDeleteTextures(1, &FboColor);
        if (FboDepth)
            glDeleteRenderbuffers(1, &FboDepth);
        // Zeroed names tell ensureTarget that there is no target, and keep a second call from
        // deleting the names again.
        Fbo = FboColor = FboDepth = 0;
    }

    // A target of at least `size` for a window of `window` pixels: one made larger for the same window
    // (a preset that allowed more) serves on.
    void ensureTarget(glm::ivec2 size, glm::ivec2 window) {
        // For a 1280 by 720 window with a target of that size, a request for 960 by 540 returns
        // here. Another window size always rebuilds, even if the old target would be large enough,
        // so a shrunken window does not hold on to a large one.
        if (Fbo && window == TargetWindow && size.x <= FboSize.x && size.y <= FboSize.y)
            return;
        releaseTarget();
        FboSize = size;
        TargetWindow = window;
        glGenTextures(1, &FboColor);
        glBindTexture(GL_TEXTURE_2D, FboColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has one level, so the minifying filter must not be a mipmap one. Linear
        // filtering does the scaling up in the post pass, and clamping keeps it from wrapping to
        // the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &FboDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, FboDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenFramebuffers(1, &Fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, FboColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, FboDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("The scene render target is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Gives the GL texture of a name, making it on first use with repeat and mipmaps on. The
    // result can always be bound: an empty or unknown name gives the white texel, which leaves the
    // material's colour unchanged when multiplied in.
    GLuint texture(const std::string& name) {
        if (name.empty())
            return White;
        auto found = Textures.find(name);
        if (found != Textures.end())
            return found->second;
        TextureImage image = MakeNamedTexture(name);
        GLuint tex = White;
        if (image.Width > 0)
            tex = MakeTexture(image.Width, image.Height, image.Pixels.data(), true, true);
        else
            Log::Warning("Unknown texture " + name + ": drawn as plain colour");
        Textures.emplace(name, tex);
        return tex;
    }

    // Gives the cached GPU copy of a mesh, uploading it on first use, or null for a mesh without
    // vertices or indices, which the caller skips. The vertices are read once: changing a Mesh in
    // place afterwards does not reach the GPU, whereas a new Mesh object does. The returned
    // pointer holds until the entry is erased.
    const GpuMesh* upload(const std::shared_ptr<const Mesh>& mesh) {
        auto found = Meshes.find(mesh.get());
        if (found != Meshes.end()) {
            if (found->second.Source.lock() == mesh)
                return &found->second;
            release(found->second); // another mesh now lives at the same address
            Meshes.erase(found);
        }
        if (mesh->Vertices.empty() || mesh->Indices.empty())
            return nullptr;
        GpuMesh gpu;
        gpu.Source = mesh;
        gpu.Count = GLsizei(mesh->Indices.size());
        // Starts inverted, so that the first vertex sets both corners.
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const Vertex& v : mesh->Vertices) {
            lo = glm::min(lo, v.Position);
            hi = glm::max(hi, v.Position);
        }
        // The sphere sits at the middle of the bounding box and reaches the farthest vertex. For a
        // box from (0, 0, 0) to (2, 4, 4) the centre is (1, 2, 2), and a vertex in a corner gives
        // radius 3.
        gpu.Center = (lo + hi) * 0.5f;
        for (const Vertex& v : mesh->Vertices)
            gpu.Radius = std::max(gpu.Radius, glm::length(v.Position - gpu.Center));
        glGenVertexArrays(1, &gpu.Vao);
        glBindVertexArray(gpu.Vao);
        glGenBuffers(1, &gpu.Vbo);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->Vertices.size() * sizeof(Vertex)),
                     mesh->Vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &gpu.Ibo);
        // The index buffer binding is part of the vertex array's state, so it is made while the
        // array is bound and must not be undone before the array is unbound. The vertex buffer is
        // captured by the glVertexAttribPointer calls below instead.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->Indices.size() * sizeof(uint32_t)),
                     mesh->Indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Uv));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, Color));
        glBindVertexArray(0);
        return &Meshes.emplace(mesh.get(), gpu).first->second;
    }

    // Drops the GPU copies of meshes nobody holds any more.
    void sweepMeshes() {
        // Needed besides the check in upload, which notices a dead mesh only if a new one turns up
        // at its address. Erasing gives back the next iterator, so the loop steps on in the other
        // branch alone.
        for (auto it = Meshes.begin(); it != Meshes.end();) {
            if (it->second.Source.expired()) {
                release(it->second);
                it = Meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Sets what is the same for every object of the frame and leaves the program in use. Uniform
    // values belong to one program and last until changed, so drawScene calls this once per frame
    // for each program it draws with. Names that a variant does not use resolve to -1, and GL
    // ignores them, so all variants share this code. A missing camera or light gets values that
    // switch its effect off.
    void setFrameUniforms(Program& p, const glm::mat4& viewProj, const glm::vec3& cameraPos,
                          const Camera* camera, const Light* key, const Light* spot) {
        p.Use();
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p.Uniform("uCameraPos"), 1, glm::value_ptr(cameraPos));
        const glm::vec3 bend = WorldBend::Bend();
        glUniform3fv(p.Uniform("uBend"), 1, glm::value_ptr(bend));
        const GameObject* pivot = WorldBend::Pivot();
        // Without a pivot the bend starts at the camera. The culler in drawScene and drawParticles
        // make the same choice and must keep doing so.
        glUniform1f(p.Uniform("uBendPivotZ"), pivot ? pivot->GetTransform().Position().z : cameraPos.z);
        glUniform1f(p.Uniform("uBendStrength"), WorldBend::Strength());
        glUniform3fv(p.Uniform("uAmbient"), 1, glm::value_ptr(AmbientLight::Color()));
        glm::vec3 keyDir(0, 1, 0), keyColor(0);
        if (key) {
            // Forward is the way the light shines, while the shader wants the direction toward the
            // light. Without a key light the colour stays zero, which leaves the ambient light.
            keyDir = -glm::normalize(key->GetTransform().Forward());
            keyColor = key->Color * key->Intensity;
        }
        glUniform3fv(p.Uniform("uKeyDir"), 1, glm::value_ptr(keyDir));
        glUniform3fv(p.Uniform("uKeyColor"), 1, glm::value_ptr(keyColor));
        glm::vec3 spotPos(0), spotDir(0, 0, 1), spotColor(0);
        float spotCos = 1, spotInvRange = 0;
        if (spot && spot->Intensity > 0 && spot->Range > 0) {
            spotPos = spot->GetTransform().Position();
            spotDir = glm::normalize(spot->GetTransform().Forward());
            spotColor = spot->Color * spot->Intensity;
            // SpotAngle is the full cone in degrees: 60 gives a half angle of 30 and a cosine of
            // about 0.866. The clamp keeps the half angle between 0.5 and 89.5 degrees.
            spotCos = std::cos(glm::radians(std::clamp(spot->SpotAngle, 1.0f, 179.0f) * 0.5f));
            spotInvRange = 1.0f / spot->Range;
        }
        // The cone's edge softens over the inner 35 % of the cosine range from the rim to the axis.
        const float spotConeScale = 1.0f / std::max(0.35f * (1.0f - spotCos), 1e-4f);
        glUniform3fv(p.Uniform("uSpotPos"), 1, glm::value_ptr(spotPos));
        glUniform3fv(p.Uniform("uSpotDir"), 1, glm::value_ptr(spotDir));
        glUniform3fv(p.Uniform("uSpotColor"), 1, glm::value_ptr(spotColor));
        glUniform1f(p.Uniform("uSpotCos"), spotCos);
        glUniform1f(p.Uniform("uSpotConeScale"), spotConeScale);
        glUniform1f(p.Uniform("uSpotInvRange"), spotInvRange);
        const glm::vec3 fogColor = camera ? camera->FogColor : glm::vec3(0);
        const glm::vec2 fog = camera ? glm::vec2(camera->FogStart, camera->FogEnd) : glm::vec2(0);
        glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(fogColor));
        glUniform2fv(p.Uniform("uFog"), 1, glm::value_ptr(fog));
        glUniform1i(p.Uniform("uTexture"), 0);
    }

    void drawScene(glm::ivec2 size);
    void drawParticles(const glm::mat4& viewProj, const glm::mat4& cameraWorld, const glm::vec3& cameraPos,
                       const Camera* camera);
    void postProcess(glm::ivec2 size, PostKind kind, const PostProcessProfile& profile);
    static PostKind postKind(const PostProcessProfile& profile);
};

// Makes no GL calls yet; those start in Init, once the window's context exists.
Renderer::Renderer() : impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
Renderer::~Renderer() = default;

const FrameStats& Renderer::Stats() const {
    return impl->Stats;
}

// Builds the shader programs, then the white texel and the vertex arrays, and the UI renderer
// last. It stops at the first failure, with the failing group named in front of the error. Call it
// once, with the GL context current, before Render.
bool Renderer::Init(std::string& error) {
    // In the order of ProgramKind, because i / 2 picks the kind and i % 2 the textured variant: i
    // = 7 is kind 3, TUBE, with TEXTURED, the index programFor gives a textured tube.
    const char* kinds[KindCount] = {"", "#define SIMPLE\n", "#define UNLIT\n", "#define TUBE\n",
                                    "#define TUBE\n#define SIMPLE\n"};
    // GLSL needs functions and uniforms declared before use, so the shared parts come ahead of the
    // stage that calls them.
    const std::string vertex = std::string(BendGlsl) + LightingGlsl + SceneVertex;
    const std::string fragment = std::string(LightingGlsl) + SceneFragment;
    for (int i = 0; i < ProgramCount; ++i) {
        const std::string defines = std::string(kinds[i / 2]) + (i % 2 ? "#define TEXTURED\n" : "");
        if (!impl->Scene[i].Build(defines, vertex, fragment, error)) {
            error = "scene shader: " + error;
            return false;
        }
    }
    if (!impl->Particles.Build("", std::string(BendGlsl) + ParticleVertex, ParticleFragment, error)) {
        error = "particle shader: " + error;
        return false;
    }
    // In the order of PostKind. The aberration variant grades as well, so postProcess must give it
    // neutral grading values when grading is off.
    const char* postDefines[PostKindCount] = {"", "#define GRADE\n", "#define GRADE\n#define ABERRATION\n"};
    for (int i = 0; i < PostKindCount; ++i)
        if (!impl->Post[i].Build(postDefines[i], PostVertex, PostFragment, error)) {
            error = "post-processing shader: " + error;
            return false;
        }
    const uint8_t white[4] = {255, 255, 255, 255};
    impl->White = MakeTexture(1, 1, white, true, false);
    glGenVertexArrays(1, &impl->EmptyVao);
    glGenVertexArrays(1, &impl->ParticleVao);
    glGenBuffers(1, &impl->ParticleVbo);
    glBindVertexArray(impl->ParticleVao);
    // The buffer must be bound before the attribute pointers are set, as they record it. They keep
    // referring to the same buffer name when drawParticles gives it larger storage, so this is set
    // up once.
    glBindBuffer(GL_ARRAY_BUFFER, impl->ParticleVbo);
    const GLsizei stride = sizeof(ParticleVertexData);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ParticleVertexData, Center));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ParticleVertexData, Corner));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ParticleVertexData, Size));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ParticleVertexData, Color));
    glBindVertexArray(0);
    return impl->UI.Init(error);
}

// Waits are summed until the next Render takes them off. With 16.7 ms between two frames and 10 ms
// reported here, the scaler sees 6.7 ms of work rather than a full budget.
void Renderer::AddIdleTime(double seconds) {
    impl->Idle += seconds;
}

float Renderer::SceneScale() const {
    return impl->Scaler.Scale();
}

// Draws a frame for a window of `size` pixels and leaves the default framebuffer bound. Timing
// comes first, because it sets the scale used for this frame. The scene then takes one of two
// routes, and the UI follows at full window resolution on both, so that text stays sharp when the
// scene is scaled down.
void Renderer::Render(glm::ivec2 size) {
    // The last frame's working time: from its start to this one's, less the waits for the frame rate.
    const auto now = std::chrono::steady_clock::now();
    // The first frame has no predecessor to measure from, so it gives the scaler nothing.
    if (impl->LastFrame != std::chrono::steady_clock::time_point{}) {
        // A frame rate target of zero or less counts as 60, a budget of about 16.7 ms.
        const double fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
        const double work = std::chrono::duration<double>(now - impl->LastFrame).count() - impl->Idle;
        impl->Scaler.AddFrame(work, 1.0 / fps);
    }
    impl->LastFrame = now;
    impl->Idle = 0;

    impl->Stats = {};
    // About every five seconds at 60 frames a second. It runs before the scene is gathered, so no
    // DrawItem of this frame can point to an entry it erases.
    if (++impl->Frames % 300 == 0)
        impl->sweepMeshes();
    const QualityPreset& quality = Application::CurrentQuality();
    // The smaller of the two values is the lower end, so the range stays ordered even if a
    // preset's minimum exceeds its scale.
    impl->Scaler.SetRange(std::min(quality.MinRenderScale, quality.RenderScale), quality.RenderScale);
    auto scaled = [&](float scale) {
        // Adding 0.5 before the conversion rounds to the nearest pixel: 1280 by 720 at 0.75 gives
        // 960 by 540. The clamp keeps at least one pixel and at most the window's size.
        return glm::clamp(glm::ivec2(glm::vec2(size) * scale + 0.5f), glm::ivec2(1), size);
    };
    const glm::ivec2 sceneSize = scaled(impl->Scaler.Scale());
    const PostProcessVolume* volume = quality.PostProcessing ? PostProcessVolume::Active() : nullptr;
    const PostProcessProfile neutral;
    // The reference may point to the local profile above, which lives until the end of this call.
    // A preset without post-processing gets that one whatever volume is active.
    const PostProcessProfile& profile = volume && volume->Profile ? *volume->Profile : neutral;
    const PostKind post = Impl::postKind(profile);
    impl->SceneSize = sceneSize;
    if (sceneSize == size && post == PostCopy) {
        // Nothing to grade or scale: the scene goes straight to the window, saving a full-screen pass.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        impl->drawScene(size);
    } else {
        // Made once for the largest scale the preset allows, so that the dynamic scale never reallocates.
        impl->ensureTarget(glm::max(scaled(impl->Scaler.MaxScale()), sceneSize), size);
        glBindFramebuffer(GL_FRAMEBUFFER, impl->Fbo);
        glViewport(0, 0, sceneSize.x, sceneSize.y);
        // The clear too keeps to the part drawn into (a clear ignores the viewport).
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, sceneSize.x, sceneSize.y);
        impl->drawScene(sceneSize);
        // Scissoring would otherwise also cut the post pass and the UI down to the scene's smaller
        // area.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        impl->postProcess(size, post, profile);
    }
    impl->Stats.UIElements = impl->UI.Render(size);
}

// Clears the bound framebuffer and draws the world into it, with viewport and scissor already set
// by Render. The steps are: find the camera, choose the lights, gather and cull the mesh
// renderers, sort, then draw opaque, transparent and particles in that order. Without a camera or
// a world it stops after the clear, so the target does not keep an old picture.
void Renderer::Impl::drawScene(glm::ivec2 size) {
    World* world = World::CurrentOrNull();
    // When there is no main camera, the first enabled one on an active object serves.
    Camera* camera = Camera::Main();
    if (!camera && world)
        for (auto& o : world->Objects())
            if (!o->IsDestroying() && o->ActiveInHierarchy())
                if (auto* c = o->GetComponent<Camera>(); c && c->Enabled()) {
                    camera = c;
                    break;
                }
    const glm::vec4 background = camera ? camera->Background : glm::vec4(0, 0, 0, 1);
    glClearColor(background.x, background.y, background.z, 1);
    glClearDepth(1);
    // Must come before the clear: with depth writes off, glClear would leave the old depth values
    // in place.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || !world)
        return;

    // Camera: the view is the inverse of the camera's pose (scale dropped); the projection is
    // left-handed like the engine, so +x is to the right of the screen and +z into it.
    const Transform& ct = camera->GetTransform();
    const glm::vec3 cameraPos = ct.Position();
    // Position and rotation without scale, so a scaled camera object does not distort the view.
    // drawParticles takes its right and up axes from this matrix too.
    const glm::mat4 cameraWorld = glm::translate(glm::mat4(1), cameraPos) * glm::mat4_cast(ct.Rotation());
    const glm::mat4 view = glm::inverse(cameraWorld);
    // Taken from the size actually drawn, which differs from the window's when the scene is
    // scaled.
    const float aspect = float(size.x) / float(size.y);
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(std::clamp(camera->FieldOfView, 1.0f, 179.0f)), aspect,
                              camera->NearClip, camera->FarClip);
    const glm::mat4 viewProj = projection * view;

    // Lights: the brightest directional light is the key; the spot light on the camera (or the first
    // one found) is the lamp.
    const Light* key = nullptr;
    const Light* spot = nullptr;
    std::vector<Light*> lights;
    for (auto& o : world->Objects()) {
        if (o->IsDestroying() || !o->ActiveInHierarchy())
            continue;
        lights.clear();
        o->GetComponents(lights);
        for (Light* l : lights) {
            if (!l->Enabled())
                continue;
            // The strict comparison keeps the first found of equally bright lights.
            if (l->Type == LightType::Directional && (!key || l->Intensity > key->Intensity))
                key = l;
            if (l->Type == LightType::Spot) {
                // On the camera means on its own object or below it. Such a spot replaces one
                // found earlier, and with several of them the last one found is used.
                const bool onCamera = l->GetTransform().IsChildOf(ct) || &l->Object() == &camera->Object();
                if (!spot || onCamera)
                    spot = l;
            }
        }
    }

    // Fog that ends in the background colour hides everything past its end: nothing there is drawn.
    const bool fogHides =
        camera->FogEnd > camera->FogStart && glm::length(camera->FogColor - glm::vec3(background)) < 0.02f;
    // The colours count as equal below a difference of 0.02, since cutting off objects under a
    // visibly different fog colour would show them popping in. Otherwise 1e30 stands for no limit.
    Culler culler(viewProj, cameraPos, ct.Forward(), fogHides ? camera->FogEnd : 1e30f);
    culler.Bend = WorldBend::Bend();
    // The shader bends by x and y alone, so a bend without them leaves the strength at zero and
    // Visible skips the bend's work.
    culler.Strength = glm::length(glm::vec2(culler.Bend)) > 0 ? WorldBend::Strength() : 0.0f;
    const GameObject* bendPivot = WorldBend::Pivot();
    culler.PivotZ = bendPivot ? bendPivot->GetTransform().Position().z : cameraPos.z;

    const int quality = Application::QualityLevel();
    const bool pixelLighting = Application::CurrentQuality().PixelLighting;
    Opaque.clear();
    Transparent.clear();
    std::vector<MeshRenderer*> renderers;
    for (auto& o : world->Objects()) {
        if (o->IsDestroying() || !o->ActiveInHierarchy())
            continue;
        renderers.clear();
        o->GetComponents(renderers);
        for (MeshRenderer* r : renderers) {
            if (!r->Enabled() || !r->SharedMesh || !r->SharedMaterial)
                continue;
            const GpuMesh* gpu = upload(r->SharedMesh);
            if (!gpu)
                continue;
            const Material* mat = r->SharedMaterial.get();
            const glm::mat4 model = o->GetTransform().LocalToWorld();
            const glm::vec3 at(model[3]);
            const glm::vec3 center(model * glm::vec4(gpu->Center, 1));
            // The longest of the three axes: a mesh of radius 0.5 scaled by 1, 2 and 3 gets 1.5,
            // enough to stay enclosed when it is stretched unevenly.
            const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                          glm::length(glm::vec3(model[2]))});
            if (!culler.Visible(center, gpu->Radius * scale, mat->Bends)) {
                ++Stats.Culled;
                continue;
            }
            // The material's colour alone decides the pass: alpha below 0.999 is transparent.
            // Alpha from a texture or from vertex colours does not move a mesh there, and blending
            // is off while opaque items are drawn.
            DrawItem item{gpu, mat, model,
                          programFor(mat->ShaderFor(quality), pixelLighting, !mat->Texture.empty()),
                          glm::dot(at - cameraPos, ct.Forward())};
            (mat->Color.w < 0.999f ? Transparent : Opaque).push_back(item);
        }
    }
    // Opaque front to back by program (fewer switches, early depth rejects); transparent back to front.
    std::sort(Opaque.begin(), Opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.ProgramIndex != b.ProgramIndex ? a.ProgramIndex < b.ProgramIndex : a.Depth < b.Depth;
    });
    // Blending depends on what is already drawn, so depth alone decides here, at the price of more
    // program switches.
    std::sort(Transparent.begin(), Transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.Depth > b.Depth; });

    // Reset on every call, because camera, lights and bend may have changed since the programs
    // were last set up.
    bool ready[ProgramCount] = {};
    int current = -1;
    auto draw = [&](const DrawItem& item) {
        Program& p = Scene[item.ProgramIndex];
        // setFrameUniforms also puts the program in use. A program that is ready but was left for
        // another needs only the switch back, since it has kept its uniforms.
        if (!ready[item.ProgramIndex]) {
            setFrameUniforms(p, viewProj, cameraPos, camera, key, spot);
            ready[item.ProgramIndex] = true;
            current = item.ProgramIndex;
        } else if (current != item.ProgramIndex) {
            p.Use();
            current = item.ProgramIndex;
        }
        const Material& m = *item.Mat;
        glUniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(item.Model));
        // The inverse transpose keeps normals at right angles to the surface under uneven scale.
        // The vertex shader normalizes the result, so its length does not matter.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.Model)));
        glUniformMatrix3fv(p.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(p.Uniform("uColor"), 1, glm::value_ptr(m.Color));
        glUniform3fv(p.Uniform("uEmission"), 1, glm::value_ptr(m.Emission));
        glUniform2fv(p.Uniform("uTiling"), 1, glm::value_ptr(m.Tiling));
        glUniform2fv(p.Uniform("uOffset"), 1, glm::value_ptr(m.Offset));
        glUniform1f(p.Uniform("uBendOn"), m.Bends ? 1.0f : 0.0f);
        // Programs for untextured materials do not sample, so whatever texture is still bound does
        // no harm. This matches the test that chose the program.
        if (!m.Texture.empty()) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture(m.Texture));
        }
        glBindVertexArray(item.Gpu->Vao);
        glDrawElements(GL_TRIANGLES, item.Gpu->Count, GL_UNSIGNED_INT, nullptr);
        ++Stats.DrawCalls;
        Stats.Triangles += item.Gpu->Count / 3;
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE); // meshes are lit from the side seen; the tube is seen from inside
    glDisable(GL_BLEND);
    for (const DrawItem& item : Opaque)
        draw(item);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces and particles are still tested against the opaque depth but write none
    // of their own, so they do not cut each other out.
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : Transparent)
        draw(item);
    drawParticles(viewProj, cameraWorld, cameraPos, camera);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the particles of all active emitters with one draw call per emitter, after the meshes. It
// relies on drawScene for the depth and blend state, and for having checked that a world exists.
// Emitters are drawn in the order found, and their particles in the order stored.
void Renderer::Impl::drawParticles(const glm::mat4& viewProj, const glm::mat4& cameraWorld,
                                   const glm::vec3& cameraPos, const Camera* camera) {
    World* world = World::CurrentOrNull();
    std::vector<ParticleEmitter*> emitters;
    std::vector<ParticleEmitter*> found;
    for (auto& o : world->Objects()) {
        if (o->IsDestroying() || !o->ActiveInHierarchy())
            continue;
        found.clear();
        o->GetComponents(found);
        for (ParticleEmitter* e : found)
            if (e->Enabled() && !e->Particles().empty())
                emitters.push_back(e);
    }
    if (emitters.empty())
        return;
    Particles.Use();
    glUniformMatrix4fv(Particles.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // The first two columns of the camera's pose are its right and up axes in world space.
    const glm::vec3 right(cameraWorld[0]), up(cameraWorld[1]);
    glUniform3fv(Particles.Uniform("uCamRight"), 1, glm::value_ptr(right));
    glUniform3fv(Particles.Uniform("uCamUp"), 1, glm::value_ptr(up));
    glUniform3fv(Particles.Uniform("uCameraPos"), 1, glm::value_ptr(cameraPos));
    const glm::vec2 fog = camera ? glm::vec2(camera->FogStart, camera->FogEnd) : glm::vec2(0);
    glUniform2fv(Particles.Uniform("uFog"), 1, glm::value_ptr(fog));
    const glm::vec3 bend = WorldBend::Bend();
    glUniform3fv(Particles.Uniform("uBend"), 1, glm::value_ptr(bend));
    const GameObject* pivot = WorldBend::Pivot();
    glUniform1f(Particles.Uniform("uBendPivotZ"), pivot ? pivot->GetTransform().Position().z : cameraPos.z);
    glUniform1f(Particles.Uniform("uBendStrength"), WorldBend::Strength());
    glUniform1i(Particles.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture("glow"));
    glBindVertexArray(ParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, ParticleVbo);
    static const glm::vec2 corners[6] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                         {-0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}};
    for (ParticleEmitter* e : emitters) {
        ParticleData.clear();
        // Particles in local space are kept relative to the emitter and move with it; the others
        // are already in world coordinates.
        const glm::mat4 toWorld = e->LocalSpace ? e->GetTransform().LocalToWorld() : glm::mat4(1);
        for (const ParticleEmitter::Particle& p : e->Particles()) {
            // The fraction of its life a particle has used. At age 1 of 4 it is 0.25, so a size
            // going from 2 to 0 is 1.5 now, and the colour is a quarter of the way to EndColor.
            const float t = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
            const float size = p.Size + (e->EndSize - p.Size) * t;
            const glm::vec4 color = glm::mix(e->StartColor, e->EndColor, t);
            const glm::vec3 center =
                e->LocalSpace ? glm::vec3(toWorld * glm::vec4(p.Position, 1)) : p.Position;
            for (const glm::vec2& corner : corners)
                ParticleData.push_back({center, corner, size, color});
        }
        const size_t bytes = ParticleData.size() * sizeof(ParticleVertexData);
        // At least doubling keeps reallocations rare: with 24000 bytes allocated, a need for 26400
        // allocates 48000. The storage is made without data, and the call below fills the part in
        // use.
        if (bytes > ParticleCapacity) {
            ParticleCapacity = std::max(bytes, ParticleCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ParticleCapacity), nullptr, GL_STREAM_DRAW);
        }
        // Successive emitters overwrite the same start of the buffer. GL keeps the order of
        // commands, so an earlier draw still sees its own vertices.
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), ParticleData.data());
        if (e->Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(ParticleData.size()));
        ++Stats.DrawCalls;
        Stats.Particles += int(e->Particles().size());
    }
    // The last emitter may have been additive; this returns to the usual blending.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

PostKind Renderer::Impl::postKind(const PostProcessProfile& profile) {
    const auto& g = profile.ColorGrading;
    const auto& a = profile.ChromaticAberration;
    // Below these the change stays under one level of an 8-bit channel, or half a pixel of fringe.
    const bool grades = g.Enabled && (std::abs(g.Temperature) > 0.2f || std::abs(g.Contrast) > 0.004f ||
                                      std::abs(g.Saturation - 1) > 0.004f);
    // Tested first, since the aberration variant includes grading and so covers both effects at
    // once.
    if (a.Enabled && a.Intensity > 0.01f)
        return PostGradeAberration;
    return grades ? PostGrade : PostCopy;
}

// Draws the scene target over the whole window through the chosen variant. Render must have bound
// the window's framebuffer and set SceneSize and FboSize for this frame first.
void Renderer::Impl::postProcess(glm::ivec2 size, PostKind kind, const PostProcessProfile& profile) {
    // A full-screen pass must cover every pixel, whatever depth the window's buffer holds.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    Program& p = Post[kind];
    p.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, FboColor);
    glUniform1i(p.Uniform("uScene"), 0);
    // A 960 wide scene in a 1280 wide target gives a scale of 0.75 and a maximum of 959.5 / 1280,
    // about 0.7496. Stopping at that texel centre keeps linear filtering from mixing in the
    // undrawn texels beside the scene.
    const glm::vec2 texScale = glm::vec2(SceneSize) / glm::vec2(FboSize);
    const glm::vec2 texMax = (glm::vec2(SceneSize) - 0.5f) / glm::vec2(FboSize);
    glUniform2fv(p.Uniform("uTexScale"), 1, glm::value_ptr(texScale));
    glUniform2fv(p.Uniform("uTexMax"), 1, glm::value_ptr(texMax));
    const auto& grading = profile.ColorGrading;
    const auto& aberration = profile.ChromaticAberration;
    glUniform1f(p.Uniform("uAberration"),
                aberration.Enabled ? std::clamp(aberration.Intensity, 0.0f, 1.0f) : 0);
    const float t = grading.Enabled ? std::clamp(grading.Temperature / 100.0f, -1.0f, 1.0f) : 0;
    // Warm raises red and lowers blue: a temperature of 50 gives t = 0.5 and a tint of (1.125,
    // 1.015, 0.875). At zero, or with grading off, the tint is 1 in each channel.
    const glm::vec3 tint(1 + 0.25f * t, 1 + 0.03f * t, 1 - 0.25f * t);
    glUniform3fv(p.Uniform("uTint"), 1, glm::value_ptr(tint));
    glUniform1f(p.Uniform("uContrast"), 1 + (grading.Enabled ? grading.Contrast : 0) * 0.5f);
    glUniform1f(p.Uniform("uSaturation"), grading.Enabled ? grading.Saturation : 1);
    glViewport(0, 0, size.x, size.y);
    glBindVertexArray(EmptyVao);
    // The vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), a triangle that
    // covers the screen and is clipped to it.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++Stats.DrawCalls;
}

// Copies the window's framebuffer into tightly packed RGB rows, top row first, the form WritePng
// takes. It waits for the GPU to finish drawing, so it suits single pictures more than every
// frame.
std::vector<uint8_t> Renderer::ReadPixels(glm::ivec2 size) const {
    std::vector<uint8_t> rgba(size_t(size.x * size.y * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom to top; images run top to bottom.
    std::vector<uint8_t> rgb(size_t(size.x * size.y * 3));
    for (int y = 0; y < size.y; ++y) {
        // In a picture 720 high, row 0 comes from GL's row 719. The alpha byte is dropped on the
        // way, as four bytes per pixel become three.
        const uint8_t* src = &rgba[size_t((size.y - 1 - y) * size.x * 4)];
        uint8_t* dst = &rgb[size_t(y * size.x * 3)];
        for (int x = 0; x < size.x; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return rgb;
}

} // namespace wr::desktop
