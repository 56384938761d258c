#pragma once

#include <glm/glm.hpp>

namespace wr {
class Camera;
class World;
} // namespace wr

namespace wr::desktop {

// A bounding sphere against the view: outside the frustum, or wholly beyond the distance where the fog
// hides everything, is not drawn. Spheres of bending surfaces are first moved where the bend draws them.
struct ViewCuller {
    glm::vec4 Planes[6]{};
    glm::vec3 Eye{0};
    glm::vec3 Forward{0, 0, 1};
    float HiddenBeyond = 1e30f;
    glm::vec2 Bend{0};
    float PivotZ = 0;
    float Strength = 0;

    void SetView(const glm::mat4& viewProj);
    bool Visible(glm::vec3 center, float radius, bool bends) const;
};

// What one frame is seen with, worked out once before any pass draws: the camera and its matrices, the
// key light and the spot lamp as the shaders take them, the fog, the world bend and the culler.
struct FrameView {
    // The main camera, else the first enabled one; null draws nothing but the clear.
    const Camera* Cam = nullptr;
    glm::vec4 Background{0, 0, 0, 1};

    glm::vec3 CameraPos{0};
    // The camera's axes in the world: +x right on the screen, +y up, +z into it.
    glm::vec3 Right{1, 0, 0}, Up{0, 1, 0}, Forward{0, 0, 1};
    glm::mat4 ViewProj{1};

    // Lighting: ambient floor, the brightest directional light (toward the light; zero colour when
    // none) and the spot on the camera as precomputed factors (zero colour when there is none).
    glm::vec3 Ambient{0};
    glm::vec3 KeyDir{0, 1, 0}, KeyColor{0};
    glm::vec3 SpotPos{0}, SpotDir{0, 0, 1}, SpotColor{0};
    float SpotCos = 1, SpotConeScale = 1, SpotInvRange = 0;

    // Fog colour, and its start and end distances (end <= start: none).
    glm::vec3 FogColor{0};
    glm::vec2 Fog{0};

    // The world bend: amounts, the z it is measured from and its strength.
    glm::vec3 Bend{0};
    float BendPivotZ = 0;
    float BendStrength = 0;

    ViewCuller Culler;
};

// The view of `world` for a target of `size` pixels.
FrameView MakeFrameView(World& world, glm::ivec2 size);

} // namespace wr::desktop
