#include "content/TubeSegmentTemplate.h"

#include "content/ContentParts.h"
#include "content/Meshes.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "game/track/TubeController.h"
#include "game/track/TubeDynamicObjectsSpawner.h"
#include "game/track/TubeLeaveTrigger.h"
#include "game/track/TubeLevelGenerator.h"
#include "game/track/TubesData.h"

namespace wr::content {

namespace {

static_assert(Meshes::TubeLength == TubeLevelGenerator::TubeStep,
              "a segment's body fills its slot in the ring");

GameObject& buildTubeSegment() {
    GameObject& root = GameObject::Create("Tube");
    root.AddComponent<TubeController>();

    // The body spans the segment's 200 units, centred on its origin. Its surface until the first fill
    // gives it one of the catalogue's.
    GameObject& body = CreateChild("Body", root, {0.0f, 0.0f, -0.5f * Meshes::TubeLength});
    AddRenderer(body, Meshes::TubeBody(), TubesData::Instance->GetMaterialByName("tube_steel"));

    // Layouts place their objects by z from the segment's start, so the content root sits where the
    // body begins; all content then lies before the leave trigger.
    GameObject& contentRoot = CreateChild("Content", root, {0.0f, 0.0f, -0.5f * Meshes::TubeLength});
    contentRoot.AddComponent<TubeDynamicObjectsSpawner>();

    // Thick enough along z that a car at top speed (under 2 units a step) cannot skip it, wide enough
    // to cover the whole wall at any roll.
    GameObject& leave = CreateChild("LeaveTrigger", root, {0.0f, 0.0f, LeaveTriggerZ});
    BoxCollider& volume = leave.AddComponent<BoxCollider>(glm::vec3(12.0f, 12.0f, 4.0f));
    volume.IsTrigger = true;
    leave.AddComponent<TubeLeaveTrigger>();
    return root;
}

} // namespace

void RegisterTubeSegmentTemplate() {
    Resources::RegisterTemplate(TubeSegmentPath, buildTubeSegment);
}

} // namespace wr::content
