#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/Rendering.h"

namespace wr::content {

// A child object at a local position (and optional local Euler angles, degrees).
GameObject& CreateChild(std::string name, GameObject& parent,
                        const glm::vec3& localPosition = glm::vec3(0.0f),
                        const glm::vec3& localEuler = glm::vec3(0.0f));

// Gives the object a renderer of the mesh with the material.
MeshRenderer& AddRenderer(GameObject& object, std::shared_ptr<const Mesh> mesh,
                          std::shared_ptr<Material> material);

} // namespace wr::content
