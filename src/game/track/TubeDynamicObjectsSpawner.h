#pragma once

#include <cstddef>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/track/TubeData.h"

namespace wr {

// Fills a tube segment with the obstacles and pickups of a layout, borrowed from the object pools: one
// object per physics step, obstacles first. Each physics step it also watches the segment's pickups and
// hands each one, once, to the player car's collector when the car comes close. On the segment's content
// root.
class TubeDynamicObjectsSpawner : public Component {
public:
    // Half length along z of the window in which a pickup is handed over, units; with the magnet on, and
    // without it (then the pickup's pivot must also lie within this of the car in x and in y).
    static constexpr float MagnetWindow = 25.0f;
    static constexpr float HandOverWindow = 1.5f;

    // One placed object of the current fill.
    struct ChildContainer {
        int id = 0;         // the template id the object was taken for
        Ref<GameObject> t;  // the object
        bool taken = false; // a pickup handed to the car
        // Where the object is along the tube, as of its transforms' stamp `zStamp`.
        float z = 0;
        uint64_t zStamp = 0;
    };

    void Awake() override;
    void FixedUpdate() override;

    // Starts a fill: gives the tube body a random surface and places the layout over the next steps.
    void Deserialize(const TubeData& tubeData);
    // Returns everything of the current fill to the pools.
    void Clear();

    // True when every object of the layout has been placed (or skipped); true before the first fill.
    bool Ready() const { return ready; }
    // The tube body: the first child of the content root's parent; null when missing.
    GameObject* TubeObject() const;
    const std::vector<ChildContainer>& ChildObstacles() const { return childObstacles; }
    const std::vector<ChildContainer>& ChildBonuses() const { return childBonuses; }

private:
    // Places the next object of the layout, or marks the fill ready.
    void deserialize();
    // Hands over the pickups that came close to the player's car.
    void watchBonuses();

    TubeData tubeData;
    bool ready = true;
    std::vector<ChildContainer> childObstacles;
    std::vector<ChildContainer> childBonuses;
    size_t deserializeObstacleI = 0;
    size_t deserializeBonusI = 0;
    Ref<GameObject> car;
};

} // namespace wr
