#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/Object.h"

namespace wr {

struct Material;
class MeshRenderer;

// The tube body of a segment whose content root is `contentRoot`: the first child of the root's parent.
// Null when the layout of the segment lacks it.
GameObject* TubeBodyOf(const Transform& contentRoot);

// Layout authoring on a segment's content root: the obstacles and pickups a designer placed under it are
// captured into a catalogue record.
class TubeDynamicObjects : public Component {
public:
    // Becomes the record's DifficultyLevel.
    int TubeDifficultyLevel = 0;
    // The surface the designer previews; its name becomes the record's TubeMaterialName.
    std::shared_ptr<Material> TubeMaterial;
    // Tiling of the preview surface's main texture.
    glm::vec2 TubeTextureTiling{5.0f, 40.0f};

    // The tube body (see TubeBodyOf).
    GameObject* TubeObject() const { return TubeBodyOf(GetTransform()); }

    // Captures every ObstacleController and BonusController on this object and its active descendants,
    // in hierarchy order, into a record with id `tubeId` (a random id in 1 .. 2147483646 when 0) and hands
    // it to the catalogue (TubesData::AddTube). Returns the id used.
    int Serialize(int tubeId);
    // Applies the tiling to the preview surface and puts it on the tube body.
    void UpdateTexture();
    // Destroys every child of the content root, from the last to the first.
    void Clear();
};

} // namespace wr
