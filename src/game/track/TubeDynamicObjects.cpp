/*
 * Collects the obstacles and bonuses under a content root into one layout record for the tube
 * catalogue, puts the chosen material on the segment's tube body, and destroys the root's
 * children.
 */
#include "game/track/TubeDynamicObjects.h"

#include <vector>

#include "engine/Random.h"
#include "engine/Rendering.h"
#include "game/track/BonusController.h"
#include "game/track/ObstacleController.h"
#include "game/track/TubesData.h"

namespace wr {

// Goes up to the segment and down to its first child, so the body must stay first there; a root
// without a parent gives null.
GameObject* TubeBodyOf(const Transform& contentRoot) {
    const Transform* segment = contentRoot.Parent();
    const Transform* body = segment ? segment->GetChild(0) : nullptr;
    return body ? &body->Object() : nullptr;
}

int TubeDynamicObjects::Serialize(int tubeId) {
    std::vector<ObstacleController*> obstacles;
    std::vector<BonusController*> bonuses;
    Object().GetComponentsInChildren(obstacles);
    Object().GetComponentsInChildren(bonuses);

    // 0 asks for a new id: Serialize(0) draws a positive one, Serialize(7) keeps 7.
    const int id = tubeId != 0 ? tubeId : Random::Range(1, 2147483647);
    TubeData data(id);
    data.DifficultyLevel = TubeDifficultyLevel;
    data.TubeMaterialName = TubeMaterial ? TubeMaterial->Name : std::string();
    data.Obstacles.reserve(obstacles.size());
    for (const ObstacleController* o : obstacles)
        data.Obstacles.push_back(o->GetData());
    data.Bonuses.reserve(bonuses.size());
    for (const BonusController* b : bonuses)
        data.Bonuses.push_back(b->GetData());
    TubesData::Instance->AddTube(&data);
    return id;
}

void TubeDynamicObjects::UpdateTexture() {
    if (!TubeMaterial)
        return;
    // Set on the material itself, so it changes even when no body is found.
    TubeMaterial->Tiling = TubeTextureTiling;
    if (GameObject* body = TubeObject())
        if (auto* renderer = body->GetComponent<MeshRenderer>())
            renderer->SharedMaterial = TubeMaterial;
}

void TubeDynamicObjects::Clear() {
    const auto& children = GetTransform().Children();
    // Last to first, so a child leaving the list during Destroy cannot shift those still to visit.
    for (size_t i = children.size(); i-- > 0;)
        GameObject::Destroy(children[i]->Object());
}

} // namespace wr
