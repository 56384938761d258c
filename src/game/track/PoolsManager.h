#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/track/TubeData.h"

namespace wr {

// A first-in-first-out queue of free pooled copies with a fixed capacity: a ring buffer that never
// allocates after it is made.
class PoolQueue {
public:
    PoolQueue() = default;
    explicit PoolQueue(size_t capacity) : slots(capacity) {}

    size_t Count() const { return count; }
    size_t Capacity() const { return slots.size(); }
    bool Empty() const { return count == 0; }
    bool Contains(const GameObject& object) const;
    // The copy at the head, removed from the queue; null when empty (or when it was destroyed).
    GameObject* Dequeue();
    // Appends at the tail; false when the queue is full.
    bool Enqueue(GameObject& object);

private:
    std::vector<Ref<GameObject>> slots;
    size_t head = 0;
    size_t count = 0;
};

// Builds, once at boot, every pooled copy of the obstacle and bonus templates of the game configuration,
// and lends them to the tube segments. The copies are children of the pool's object and live as long as
// it does; a copy is in its queue exactly when it is inactive and free.
class PoolsManager : public Component {
public:
    // True once every pool is built.
    static inline PerWorld<bool> Initialized{false};

    // Segments whose content the pools hold at once: twice the busiest layout by default; the scene
    // sets it to the number of segments in its ring, which are all filled at the same time.
    static inline PerWorld<int> SegmentsCovered{2};

    // What Activate did since the world started: copies placed, and records skipped because their
    // queue was empty (one "Not enogh ..." line each).
    struct Tally {
        int64_t ObstaclesPlaced = 0;
        int64_t BonusesPlaced = 0;
        int64_t Misses = 0;
    };
    static inline PerWorld<Tally> Placed;

    void Awake() override;
    void Start() override;

    // Takes the free copy at the head of the record's queue, places it against `parent` (the segment's
    // content root) and activates it. Null, with an error logged, when the queue is empty.
    static GameObject* Activate(const ObstacleData& data, const Transform& parent);
    static GameObject* Activate(const BonusData& data, const Transform& parent);
    // Returns a copy to the tail of its queue, deactivated; nothing when it is already there.
    static void DeactivateObstacle(int id, GameObject& obj);
    static void DeactivateBonus(int id, GameObject& obj);

    // Every pool is sized by one rule: SegmentsCovered times the most records of one layout that take a
    // copy of the template.
    //
    // Bonus copies by template id, every bonus template of the configuration listed: a coin's or a
    // power-up's own records, and for each power-up also the layout's Random records (each may become
    // any power-up). A Random template gets none: a Random record is never placed as itself.
    static std::map<int, int> CountMaxBonusesNumber();
    // Obstacle copies by template id, every obstacle template of the configuration listed (0 when
    // unused). Throws std::runtime_error "no obstacle for id <id>" when a layout uses an id that has no
    // template.
    static std::map<int, int> countMaxObstaclesNumber();

    // Free copies in the queue of a template id (0 when there is no such queue).
    static size_t FreeObstacles(int id);
    static size_t FreeBonuses(int id);

private:
    Routine build();

    static inline PerWorld<std::map<int, PoolQueue>> bonuses;
    static inline PerWorld<std::map<int, PoolQueue>> obstacles;
};

} // namespace wr
