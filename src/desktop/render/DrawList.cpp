/*
 * Turns the world's enabled mesh renderers into two sorted lists of draws. Build empties both
 * lists, reads the quality settings once so that the whole frame picks its programs alike, and
 * passes each renderer to add, which culls it, chooses program and textures and appends one item
 * or several. Items point into the mesh cache and at the renderers' materials, so they must not be
 * used after the next sweep of the cache.
 */
#include "desktop/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "desktop/render/FrameStats.h"
#include "desktop/render/FrameView.h"
#include "desktop/render/MeshCache.h"
#include "desktop/render/ProgramCache.h"
#include "desktop/render/TextureCache.h"
#include "engine/Application.h"
#include "engine/Rendering.h"
#include "engine/World.h"

namespace wr::desktop {

void DrawList::Build(World& world, const FrameView& view, MeshCache& meshes, TextureCache& textures,
                     FrameStats& stats) {
    opaque.clear();
    transparent.clear();
    quality = Application::QualityLevel();
    pixelLighting = Application::CurrentQuality().PixelLighting;
    for (const MeshRenderer* r : world.Enabled<MeshRenderer>())
        add(*r, view, meshes, textures, stats);
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.Program != b.Program ? a.Program < b.Program : a.Depth < b.Depth;
    });
    // Blending depends on what is already drawn, so depth alone decides here, even if programs
    // then switch more often.
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.Depth > b.Depth; });
}

void DrawList::add(const MeshRenderer& r, const FrameView& view, MeshCache& meshes, TextureCache& textures,
                   FrameStats& stats) {
    if (!r.SharedMesh || !r.SharedMaterial)
        return;
    const GpuMesh* gpu = meshes.Get(r.SharedMesh);
    if (!gpu)
        return;
    const Material* mat = r.SharedMaterial.get();
    const glm::mat4 model = r.GetTransform().LocalToWorld();
    // The longest axis scales the radius, so the sphere still covers a mesh stretched unevenly
    // along its axes: scales 1, 2 and 3 turn a radius of 2 into 6.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    auto visible = [&](glm::vec3 center, float radius) {
        return view.Culler.Visible(glm::vec3(model * glm::vec4(center, 1)), radius * scale, mat->Bends);
    };
    if (!visible(gpu->Center, gpu->Radius)) {
        // Counts whole renderers; pieces left out further down do not add to it.
        ++stats.Culled;
        return;
    }
    const bool textured = !mat->Texture.empty();
    const int program = SceneProgramFor(mat->ShaderFor(quality), pixelLighting, textured);
    // Program numbers come in pairs, and halving maps 2k and 2k + 1 to the same scene k.
    const bool tube = program / 2 == TubeScene || program / 2 == TubeSimpleScene;
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling. The
    // depth here is that of the mesh's origin; runs of pieces replace it with their own.
    const DrawItem item{gpu,
                        0,
                        gpu->Count,
                        mat,
                        model,
                        glm::transpose(glm::inverse(glm::mat3(model))),
                        textured ? textures.Get(mat->Texture) : 0,
                        tube ? textures.TubeWall(int(std::lround(mat->Tiling.x))) : 0,
                        program,
                        glm::dot(glm::vec3(model[3]) - view.CameraPos, view.Forward)};
    std::vector<DrawItem>& list = mat->Color.w < 0.999f ? transparent : opaque;
    if (gpu->Pieces.empty()) {
        list.push_back(item);
        return;
    }
    // Runs of neighbouring pieces in view, each at the depth of its nearest piece.
    DrawItem run = item;
    run.Count = 0;
    for (const MeshPiece& piece : gpu->Pieces) {
        if (!visible(piece.Center, piece.Radius)) {
            // A hidden piece closes the open run: seen, seen, hidden, seen gives two draws, the
            // first covering two pieces.
            if (run.Count > 0)
                list.push_back(run);
            run.Count = 0;
            continue;
        }
        const float depth =
            glm::dot(glm::vec3(model * glm::vec4(piece.Center, 1)) - view.CameraPos, view.Forward);
        if (run.Count == 0) {
            run.First = piece.First;
            run.Depth = depth;
        }
        // Adding the counts is enough because CutIntoPieces lays the pieces end to end in the
        // index buffer: the next one starts where the run stops.
        run.Count += piece.Count;
        run.Depth = std::min(run.Depth, depth);
    }
    if (run.Count > 0)
        list.push_back(run);
}

} // namespace wr::desktop
