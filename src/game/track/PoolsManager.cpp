/*
 * Builds a fixed stock of obstacle and bonus copies up front, then lends them to track segments
 * and takes them back. The layouts decide the stock: for each id, the largest number in a single
 * layout times the number of segments covered. Start runs build() as a routine over several
 * frames, and Initialized turns true only when both kinds are pooled. After that Activate takes a
 * copy from the front of its id's queue, and the Deactivate methods put it at the back, so copies
 * are reused in turn. No copy is created on demand: an empty queue is logged and counted as a
 * miss.
 */
#include "game/track/PoolsManager.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/profile/GameData.h"
#include "game/track/BonusController.h"
#include "game/track/BonusesAnimation.h"
#include "game/track/ObstacleController.h"
#include "game/track/PickupAnimationMarker.h"
#include "game/track/PlayerCar.h"
#include "game/track/TubesData.h"

namespace wr {

// ---- PoolQueue ----

bool PoolQueue::Contains(const GameObject& object) const {
    // The queue is a ring: the live entries are the count slots from head on, wrapping at the end.
    // With 4 slots, head 3 and count 2 they are slots 3 and 0.
    for (size_t i = 0; i < count; ++i)
        if (slots[(head + i) % slots.size()] == &object)
            return true;
    return false;
}

GameObject* PoolQueue::Dequeue() {
    if (count == 0)
        return nullptr;
    GameObject* object = slots[head].Get();
    slots[head].Reset();
    head = (head + 1) % slots.size();
    --count;
    return object;
}

bool PoolQueue::Enqueue(GameObject& object) {
    // A queue without slots is full at count 0, so it returns here before the modulo below would
    // divide by zero.
    if (count == slots.size())
        return false;
    slots[(head + count) % slots.size()] = object.Handle();
    ++count;
    return true;
}

// ---- PoolsManager ----

namespace {

PoolQueue* findQueue(std::map<int, PoolQueue>& queues, int id) {
    auto it = queues.find(id);
    return it != queues.end() ? &it->second : nullptr;
}

// Raises each id's entry of `most` to its count in `counts`; stops at an id that `most` does not list
// and returns it.
std::optional<int> raiseTo(std::map<int, int>& most, const std::map<int, int>& counts) {
    // Keeps a maximum, not a sum: layouts with 3 and 5 of an id leave 5. Entries raised before an
    // unlisted id is met stay raised.
    for (const auto& [id, count] : counts) {
        auto it = most.find(id);
        if (it == most.end())
            return id;
        it->second = std::max(it->second, count);
    }
    return std::nullopt;
}

// Covers the worst case, in which every covered segment carries the layout richest in an id: a
// maximum of 5 over 4 segments would need 20 copies.
void coverSegments(std::map<int, int>& copies) {
    for (auto& entry : copies)
        entry.second *= PoolsManager::SegmentsCovered.Get();
}

} // namespace

void PoolsManager::Awake() {
    Initialized = false;
    // The copies are children of this object: they live as long as the program, across scene loads.
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
}

void PoolsManager::Start() {
    StartRoutine(build());
}

std::map<int, int> PoolsManager::CountMaxBonusesNumber() {
    const GameData& config = *GameData::Instance;
    std::map<int, int> result;
    // Each configured id starts at 0, so ids that no layout uses still appear in the result, and
    // raiseTo can tell a configured id from an unlisted one.
    for (const BonusTemplate& bonus : config.Bonuses)
        result.emplace(bonus.id, 0);
    std::map<int, int> counts;
    for (const TubeData& tube : TubesData::Instance->Tubes) {
        counts.clear();
        int randomSlots = 0;
        for (const BonusData& b : tube.Bonuses) {
            const BonusTemplate* slot = config.GetBonusByID(b.id);
            if (!slot)
                continue; // placing it logs the missing pool
            if (slot->bonusType == BonusType::Random)
                ++randomSlots;
            else
                ++counts[b.id];
        }
        // A Random slot may become any power-up: each power-up's pool covers every one of them.
        for (const BonusTemplate& bonus : config.Bonuses)
            if (IsPowerUp(bonus.bonusType))
                counts[bonus.id] += randomSlots;
        raiseTo(result, counts);
    }
    coverSegments(result);
    return result;
}

std::map<int, int> PoolsManager::countMaxObstaclesNumber() {
    std::map<int, int> result;
    for (const ObstacleTemplate& obstacle : GameData::Instance->Obstacles)
        result.emplace(obstacle.id, 0);
    std::map<int, int> counts;
    for (const TubeData& tube : TubesData::Instance->Tubes) {
        counts.clear();
        for (const ObstacleData& o : tube.Obstacles)
            ++counts[o.id];
        // Unlike an unknown bonus, which is skipped, an unknown obstacle id ends the count, and
        // build() catches the exception.
        if (const std::optional<int> unknown = raiseTo(result, counts))
            throw std::runtime_error("no obstacle for id " + std::to_string(*unknown));
    }
    coverSegments(result);
    return result;
}

Routine PoolsManager::build() {
    co_await WaitForSeconds(0.1);

    Transform& pool = GetTransform();
    const GameData& config = *GameData::Instance;
    auto& bonusQueues = bonuses.Get();
    bonusQueues.clear();
    std::vector<Ref<GameObject>> visuals;
    std::map<int, int> bonusCounts = CountMaxBonusesNumber();

    for (const BonusTemplate& entry : config.Bonuses) {
        const int copies = bonusCounts[entry.id];
        PoolQueue queue(static_cast<size_t>(copies));
        // Templates that no layout needs are not loaded. They still get an empty queue below, so
        // their id is known to the pool.
        if (const Template* source = copies > 0 ? entry.Load() : nullptr) {
            for (int i = 0; i < copies; ++i) {
                GameObject& copy = GameObject::Instantiate(*source, &pool);
                auto* controller = copy.GetComponent<BonusController>();
                if (!controller) {
                    Log::Error("Bonus template " + entry.TemplatePath +
                               " has no BonusController; it is not pooled");
                    GameObject::Destroy(copy);
                    // All copies come from the same template, so the remaining ones would lack the
                    // controller too.
                    break;
                }
                // Layouts name the copy by the configuration's id; the template agrees with it.
                if (controller->id != entry.id || controller->bonusType != entry.bonusType) {
                    if (i == 0)
                        Log::Warning(
                            "Bonus template " + entry.TemplatePath +
                            " disagrees with the configuration on its id or type; the configuration wins");
                    controller->id = entry.id;
                    controller->bonusType = entry.bonusType;
                }
                if (entry.bonusType != BonusType::Random)
                    if (auto* marker = copy.GetComponentInChildren<PickupAnimationMarker>(true))
                        visuals.push_back(marker->Object().Handle());
                copy.SetActive(false);
                queue.Enqueue(copy);
            }
        }
        // The queue enters the map only once it is filled. The routine then yields for a frame, so
        // the instantiating is spread out; a request for an id not yet entered finds no queue and
        // counts as a miss.
        bonusQueues.insert_or_assign(entry.id, std::move(queue));
        co_await NextFrame{};
    }

    // Handed over in one batch after the last bonus template, and before the obstacle count, which
    // may end the routine.
    BonusesAnimation::SetBonuses(std::move(visuals));

    auto& obstacleQueues = obstacles.Get();
    obstacleQueues.clear();
    std::map<int, int> counts;
    try {
        counts = countMaxObstaclesNumber();
    } catch (const std::exception& e) {
        Log::Error(e.what());
        // The bonus pools stay usable, but the obstacle queues were just cleared and Initialized
        // stays false, so every obstacle request ends as a miss.
        co_return;
    }

    for (const ObstacleTemplate& entry : config.Obstacles) {
        const int copies = counts[entry.id];
        PoolQueue queue(static_cast<size_t>(copies));
        if (const Template* source = copies > 0 ? entry.Load() : nullptr) {
            for (int i = 0; i < copies; ++i) {
                GameObject& copy = GameObject::Instantiate(*source, &pool);
                auto* controller = copy.GetComponent<ObstacleController>();
                if (!controller) {
                    Log::Error("Obstacle template " + entry.TemplatePath +
                               " has no ObstacleController; it is not pooled");
                    GameObject::Destroy(copy);
                    break;
                }
                if (controller->id != entry.id) {
                    if (i == 0)
                        Log::Warning("Obstacle template " + entry.TemplatePath +
                                     " disagrees with the configuration on its id; the configuration wins");
                    controller->id = entry.id;
                }
                copy.SetActive(false);
                queue.Enqueue(copy);
            }
        }
        obstacleQueues.insert_or_assign(entry.id, std::move(queue));
        co_await NextFrame{};
    }

    Initialized = true;
}

GameObject* PoolsManager::Activate(const ObstacleData& data, const Transform& parent) {
    PoolQueue* queue = findQueue(obstacles.Get(), data.id);
    GameObject* copy = queue ? queue->Dequeue() : nullptr;
    // An id without a queue and a queue with nothing left both end here; the caller gets null and
    // has to do without the object.
    if (!copy) {
        Log::Error("Not enogh obstacles: id=" + std::to_string(data.id));
        ++Placed->Misses;
        return nullptr;
    }
    ++Placed->ObstaclesPlaced;
    // Placed before it is shown, so the copy does not become active at its previous position. The
    // unchecked controller relies on build() having rejected templates without one.
    copy->GetComponent<ObstacleController>()->SetData(data, parent);
    copy->SetActive(true);
    return copy;
}

GameObject* PoolsManager::Activate(const BonusData& data, const Transform& parent) {
    PoolQueue* queue = findQueue(bonuses.Get(), data.id);
    GameObject* copy = queue ? queue->Dequeue() : nullptr;
    if (!copy) {
        Log::Error("Not enogh bonuses: id=" + std::to_string(data.id));
        ++Placed->Misses;
        return nullptr;
    }
    ++Placed->BonusesPlaced;
    copy->GetComponent<BonusController>()->SetData(data, parent);
    copy->SetActive(true);
    return copy;
}

void PoolsManager::DeactivateObstacle(int id, GameObject& obj) {
    PoolQueue* queue = findQueue(obstacles.Get(), id);
    if (!queue) {
        Log::Error("There is no obstacle pool for id=" + std::to_string(id));
        return;
    }
    // Returning the same copy twice is ignored. A second entry would let two later requests
    // receive the same object.
    if (queue->Contains(obj))
        return;
    // The queue has one slot for each copy planned, so when it is full the object cannot be one
    // that was lent out. It is left active and untouched.
    if (!queue->Enqueue(obj)) {
        Log::Error("The obstacle pool of id=" + std::to_string(id) + " is full; " + obj.Name() +
                   " is not its copy");
        return;
    }
    obj.SetActive(false);
    // Repairs the pieces on return, so the next Activate hands out a whole obstacle.
    if (auto* controller = obj.GetComponent<ObstacleController>())
        controller->Reset();
}

void PoolsManager::DeactivateBonus(int id, GameObject& obj) {
    PoolQueue* queue = findQueue(bonuses.Get(), id);
    if (!queue) {
        Log::Error("There is no bonus pool for id=" + std::to_string(id));
        return;
    }
    if (queue->Contains(obj))
        return;
    if (!queue->Enqueue(obj)) {
        Log::Error("The bonus pool of id=" + std::to_string(id) + " is full; " + obj.Name() +
                   " is not its copy");
        return;
    }
    obj.SetActive(false);
    // The collector may still hold this pickup, and must let go before the copy is lent out again
    // elsewhere. A repeated return has already left above and does not tell it twice.
    if (PlayerCar* player = PlayerCar::Instance->Get())
        if (PickupCollector* collector = player->Collector())
            collector->DeactivateBonus(obj);
}

// Gives 0 both for an id without a pool and for a pool whose copies are all in use.
size_t PoolsManager::FreeObstacles(int id) {
    const PoolQueue* queue = findQueue(obstacles.Get(), id);
    return queue ? queue->Count() : 0;
}

size_t PoolsManager::FreeBonuses(int id) {
    const PoolQueue* queue = findQueue(bonuses.Get(), id);
    return queue ? queue->Count() : 0;
}

} // namespace wr
