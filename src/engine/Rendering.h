#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"

namespace wr {

// The rendering model: data only. The desktop renderer draws it; headless runs ignore it.

struct Vertex {
    glm::vec3 Position;
    glm::vec3 Normal;
    glm::vec2 Uv;
};

// A triangle mesh made in code.
struct Mesh {
    std::string Name;
    std::vector<Vertex> Vertices;
    std::vector<uint32_t> Indices;
};

// Surface of a renderer: colour, optional texture with tiling, and a shader chosen per quality level.
struct Material {
    std::string Name;
    glm::vec4 Color{1, 1, 1, 1};
    std::string Texture;          // texture name known to the renderer; empty = plain colour
    glm::vec2 Tiling{1, 1};
    glm::vec2 Offset{0, 0};
    std::vector<std::string> Shaders; // shader name per quality level; the last serves higher levels
    glm::vec3 Emission{0, 0, 0};
};

class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> SharedMesh;
    std::shared_ptr<Material> SharedMaterial;
};

class Camera : public Component {
public:
    // Vertical field of view, degrees; usually 60.
    float FieldOfView = 60;
    float NearClip = 0.1f;
    float FarClip = 400;
    glm::vec4 Background{0, 0, 0, 1};
    static Camera* Main();
};

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType Type = LightType::Directional;
    glm::vec3 Color{1, 1, 1};
    float Intensity = 1;
    float Range = 30;      // point and spot lights, world units
    float SpotAngle = 60;  // spot lights, degrees
};

} // namespace wr
