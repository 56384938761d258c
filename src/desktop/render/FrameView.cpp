#include "desktop/render/FrameView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Rendering.h"
#include "engine/World.h"

namespace wr::desktop {

void ViewCuller::SetView(const glm::mat4& viewProj) {
    const glm::mat4 m = glm::transpose(viewProj);
    Planes[0] = m[3] + m[0];
    Planes[1] = m[3] - m[0];
    Planes[2] = m[3] + m[1];
    Planes[3] = m[3] - m[1];
    Planes[4] = m[3] + m[2];
    Planes[5] = m[3] - m[2];
    for (glm::vec4& p : Planes)
        p /= glm::length(glm::vec3(p));
}

bool ViewCuller::Visible(glm::vec3 center, float radius, bool bends) const {
    if (bends && Strength > 0) {
        // Where the bend moves the sphere: shift its centre and widen it by the bend's growth over its
        // length.
        const float d = std::max(center.z - PivotZ, 0.0f);
        const float far = std::max(center.z + radius - PivotZ, 0.0f);
        const glm::vec2 shift = Bend * (Strength * d * d);
        const glm::vec2 shiftFar = Bend * (Strength * far * far);
        center += glm::vec3(shift, 0);
        radius += glm::length(shiftFar - shift);
    }
    if (glm::dot(center - Eye, Forward) - radius > HiddenBeyond)
        return false;
    for (const glm::vec4& p : Planes)
        if (glm::dot(glm::vec3(p), center) + p.w < -radius)
            return false;
    return true;
}

FrameView MakeFrameView(World& world, glm::ivec2 size) {
    FrameView v;
    const Camera* camera = Camera::Main();
    if (!camera && !world.Enabled<Camera>().empty())
        camera = world.Enabled<Camera>()[0];
    v.Cam = camera;
    if (!camera)
        return v;
    v.Background = camera->Background;

    // The view is the inverse of the camera's pose (scale dropped); the projection is left-handed like
    // the engine, so +x is to the right of the screen and +z into it.
    const Transform& ct = camera->GetTransform();
    v.CameraPos = ct.Position();
    const glm::mat4 cameraWorld = glm::translate(glm::mat4(1), v.CameraPos) * glm::mat4_cast(ct.Rotation());
    v.Right = glm::vec3(cameraWorld[0]);
    v.Up = glm::vec3(cameraWorld[1]);
    v.Forward = ct.Forward();
    const float aspect = float(size.x) / float(size.y);
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(std::clamp(camera->FieldOfView, 1.0f, 179.0f)), aspect,
                              camera->NearClip, camera->FarClip);
    v.ViewProj = projection * glm::inverse(cameraWorld);

    // Lights: the brightest directional light is the key; the spot light on the camera (or the first
    // one found) is the lamp.
    const Light* key = nullptr;
    const Light* spot = nullptr;
    for (const Light* l : world.Enabled<Light>()) {
        if (l->Type == LightType::Directional && (!key || l->Intensity > key->Intensity))
            key = l;
        if (l->Type == LightType::Spot) {
            const bool onCamera = l->GetTransform().IsChildOf(ct) || &l->Object() == &camera->Object();
            if (!spot || onCamera)
                spot = l;
        }
    }
    v.Ambient = AmbientLight::Color();
    if (key) {
        v.KeyDir = -glm::normalize(key->GetTransform().Forward());
        v.KeyColor = key->Color * key->Intensity;
    }
    if (spot && spot->Intensity > 0 && spot->Range > 0) {
        v.SpotPos = spot->GetTransform().Position();
        v.SpotDir = glm::normalize(spot->GetTransform().Forward());
        v.SpotColor = spot->Color * spot->Intensity;
        v.SpotCos = std::cos(glm::radians(std::clamp(spot->SpotAngle, 1.0f, 179.0f) * 0.5f));
        v.SpotInvRange = 1.0f / spot->Range;
    }
    // The cone's edge softens over the inner 35 % of the cosine range from the rim to the axis.
    v.SpotConeScale = 1.0f / std::max(0.35f * (1.0f - v.SpotCos), 1e-4f);

    v.FogColor = camera->FogColor;
    v.Fog = {camera->FogStart, camera->FogEnd};

    v.Bend = WorldBend::Bend();
    v.BendStrength = WorldBend::Strength();
    const GameObject* pivot = WorldBend::Pivot();
    v.BendPivotZ = pivot ? pivot->GetTransform().Position().z : v.CameraPos.z;

    // Fog that ends in the background colour hides everything past its end: nothing there is drawn.
    const bool fogHides = camera->FogEnd > camera->FogStart &&
                          glm::length(camera->FogColor - glm::vec3(camera->Background)) < 0.02f;
    v.Culler.SetView(v.ViewProj);
    v.Culler.Eye = v.CameraPos;
    v.Culler.Forward = v.Forward;
    v.Culler.HiddenBeyond = fogHides ? camera->FogEnd : 1e30f;
    v.Culler.Bend = glm::vec2(v.Bend);
    v.Culler.Strength = glm::length(v.Culler.Bend) > 0 ? v.BendStrength : 0.0f;
    v.Culler.PivotZ = v.BendPivotZ;
    return v;
}

} // namespace wr::desktop
