/*
 * Turns a layout record into pooled objects under the content root and passes pickups near the car
 * to its collector. Deserialize copies the layout and rewinds two indices; each FixedUpdate then
 * has deserialize handle one record until both lists are used up, and watchBonuses scans the
 * pickups placed so far in that same step. The child lists hold handles and template ids, which
 * Clear uses to give the objects back to the pools. Deserialize leaves those lists alone, so Clear
 * has to run before a new fill or the old objects stay listed beside the new ones.
 */
#include "game/track/TubeDynamicObjectsSpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/Rendering.h"
#include "game/profile/GameData.h"
#include "game/track/BonusTakeTrigger.h"
#include "game/track/PlayerCar.h"
#include "game/track/PoolsManager.h"
#include "game/track/TubeDynamicObjects.h"
#include "game/track/TubesData.h"

namespace wr {

void TubeDynamicObjectsSpawner::Awake() {
    // Room for the catalogue's largest layout, so that no fill during a run grows a list.
    size_t obstacles = 8, bonuses = 64, materialName = 32;
    // The starting figures act as floors: a catalogue of smaller layouts still gets that much
    // room.
    for (const TubeData& tube : TubesData::Instance->Tubes) {
        obstacles = std::max(obstacles, tube.Obstacles.size());
        bonuses = std::max(bonuses, tube.Bonuses.size());
        materialName = std::max(materialName, tube.TubeMaterialName.size());
    }
    tubeData.Obstacles.reserve(obstacles);
    tubeData.Bonuses.reserve(bonuses);
    tubeData.TubeMaterialName.reserve(materialName);
    childObstacles.reserve(obstacles);
    childBonuses.reserve(bonuses);
}

GameObject* TubeDynamicObjectsSpawner::TubeObject() const {
    return TubeBodyOf(GetTransform());
}

void TubeDynamicObjectsSpawner::Deserialize(const TubeData& data) {
    // Assignment keeps the lists' storage, so refills allocate nothing once the largest layout was seen.
    tubeData = data;
    // The surface is drawn at random for each fill; the layout's own TubeMaterialName plays no
    // part here.
    if (GameObject* body = TubeObject())
        if (auto* renderer = body->GetComponent<MeshRenderer>())
            renderer->SharedMaterial = TubesData::Instance->GetRandomMaterial();
    deserializeObstacleI = 0;
    deserializeBonusI = 0;
    ready = false;
}

void TubeDynamicObjectsSpawner::deserialize() {
    if (deserializeObstacleI < tubeData.Obstacles.size()) {
        const ObstacleData& record = tubeData.Obstacles[deserializeObstacleI];
        // A null copy skips the record, but the index still moves on, so one object that cannot be
        // supplied does not stall the fill.
        if (GameObject* copy = PoolsManager::Activate(record, GetTransform()))
            childObstacles.push_back({record.id, copy->Handle(), false});
        ++deserializeObstacleI;
    } else if (deserializeBonusI < tubeData.Bonuses.size()) {
        // A Random slot becomes a fresh power-up at every fill; the layout keeps the Random id.
        BonusData record = tubeData.Bonuses[deserializeBonusI];
        const GameData& config = *GameData::Instance;
        const BonusTemplate* slot = config.GetBonusByID(record.id);
        bool place = true;
        if (slot && slot->bonusType == BonusType::Random) {
            const BonusTemplate* drawn = config.GetRandomBonus();
            place = drawn != nullptr;
            // The drawn id is also what childBonuses stores below, so Clear later names the
            // template that the object was really taken for.
            if (drawn)
                record.id = drawn->id;
        }
        if (place)
            if (GameObject* copy = PoolsManager::Activate(record, GetTransform()))
                childBonuses.push_back({record.id, copy->Handle(), false});
        ++deserializeBonusI;
    } else {
        // Reached one step after the last record: 2 obstacles and 3 pickups take five steps to
        // place and the sixth sets this. An empty layout is ready after one step.
        ready = true;
    }
}

void TubeDynamicObjectsSpawner::FixedUpdate() {
    if (!ready)
        deserialize();
    watchBonuses();
}

void TubeDynamicObjectsSpawner::watchBonuses() {
    PlayerCar* player = PlayerCar::Instance->Get();
    car = player ? player->CarObject().Handle() : Ref<GameObject>();
    if (!player)
        return;
    PickupCollector* bonusCollector = player->Collector();
    if (!bonusCollector)
        return;

    const glm::vec3 carPosition = player->CarObject().GetTransform().Position();
    for (ChildContainer& bonus : childBonuses) {
        if (bonus.taken)
            continue;
        GameObject* object = bonus.t.Get();
        if (!object)
            continue;
        // Read for every pickup: one handed over in this loop may have switched the magnet on.
        const bool magnet = bonusCollector->IsMagnet();
        const float window = magnet ? MagnetWindow : HandOverWindow;
        const Transform& t = object->GetTransform();
        // It moves along the tube only when it is placed or pulled, or its segment moves on.
        if (const uint64_t stamp = t.ChainChangeStamp(); stamp != bonus.zStamp) {
            // z is cached against the stamp, so a pickup at rest costs a comparison per step in
            // place of a position lookup.
            bonus.z = t.Position().z;
            bonus.zStamp = stamp;
        }
        const float z = bonus.z;
        // Both edges are excluded. With the car at z 100 a pickup counts between 98.5 and 101.5,
        // or between 75 and 125 with the magnet on.
        if (!(z > carPosition.z - window && z < carPosition.z + window))
            continue;
        if (!magnet) {
            // The pivot supplies x and y, while z comes from the pickup's own transform. The
            // magnet skips this test, so it takes pickups from anywhere around the tube; without
            // it, a pickup that has no child is passed over.
            const Transform* pivot = t.GetChild(0);
            if (!pivot)
                continue;
            const glm::vec3 p = pivot->Position();
            if (!(std::abs(p.x - carPosition.x) < HandOverWindow &&
                  std::abs(p.y - carPosition.y) < HandOverWindow))
                continue;
        }
        // Marked before the hand-over, so later steps pass over this pickup even if the collector
        // leaves the object in place.
        bonus.taken = true;
        bonusCollector->Trigger(object->GetComponentInChildren<BonusTakeTrigger>());
    }
}

void TubeDynamicObjectsSpawner::Clear() {
    // Handles whose object is gone are skipped. The fill indices and the ready flag stay as they
    // are, so clearing does not by itself end a fill in progress.
    for (const ChildContainer& bonus : childBonuses)
        if (GameObject* object = bonus.t.Get())
            PoolsManager::DeactivateBonus(bonus.id, *object);
    for (const ChildContainer& obstacle : childObstacles)
        if (GameObject* object = obstacle.t.Get())
            PoolsManager::DeactivateObstacle(obstacle.id, *object);
    childBonuses.clear();
    childObstacles.clear();
}

} // namespace wr
