/*
 * Small helpers that the scene and template builders use to make positioned child objects and to
 * give an object something to draw.
 */
#include "content/ContentParts.h"

namespace wr::content {

GameObject& CreateChild(std::string name, GameObject& parent, const glm::vec3& localPosition,
                        const glm::vec3& localEuler) {
    // The parent is given at creation, so the pose set below is relative to it.
    GameObject& child = GameObject::Create(std::move(name), &parent.GetTransform());
    child.GetTransform().SetLocalPosition(localPosition);
    child.GetTransform().SetLocalEulerAngles(localEuler);
    return child;
}

// The mesh may be null: the random pickup's template passes none.
MeshRenderer& AddRenderer(GameObject& object, std::shared_ptr<const Mesh> mesh,
                          std::shared_ptr<Material> material) {
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.SharedMesh = std::move(mesh);
    renderer.SharedMaterial = std::move(material);
    return renderer;
}

} // namespace wr::content
