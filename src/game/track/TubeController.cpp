/*
 * Recycles one segment of the tube ring. Awake looks up the ring above the segment and the spawner
 * below it; Recreate then has the ring move the segment, rolls it, and swaps its old content for
 * the layout chosen by the shared fill counter.
 */
#include "game/track/TubeController.h"

#include "engine/Random.h"
#include "game/track/TubeData.h"
#include "game/track/TubeDynamicObjectsSpawner.h"
#include "game/track/TubeLevelGenerator.h"

namespace wr {

void TubeController::Awake() {
    if (Transform* parent = GetTransform().Parent())
        if (auto* ring = parent->Object().GetComponentInParent<TubeLevelGenerator>())
            levelController = ring->Self<TubeLevelGenerator>();
    if (auto* spawner = GetComponentInChildren<TubeDynamicObjectsSpawner>(true))
        currentDynamic = spawner->Self<TubeDynamicObjectsSpawner>();
}

void TubeController::Initialize(int value) {
    index = value;
}

void TubeController::Recreate() {
    // Move and roll first: the content is placed later against the segment's new pose.
    if (TubeLevelGenerator* ring = levelController.Get())
        ring->PlaceFirst(index);
    const int roll = Random::Range(0, 360);
    GetTransform().SetRotation(EulerRotation({0.0f, 0.0f, static_cast<float>(roll)}));
    const TubeData& layout = TubeLevelGenerator::LayoutForFill(TubeLevelGenerator::TubesCounter);
    if (TubeDynamicObjectsSpawner* spawner = currentDynamic.Get()) {
        // Clear has to come first: Deserialize rewinds the fill but keeps the lists of placed
        // objects, so the old ones would stay beside the new.
        spawner->Clear();
        spawner->Deserialize(layout);
    }
    TubeLevelGenerator::TubesCounter = TubeLevelGenerator::TubesCounter + 1;
}

} // namespace wr
