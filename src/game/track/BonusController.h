#pragma once

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/profile/BonusType.h"
#include "game/track/TubeData.h"

namespace wr {

class BonusTakeTrigger;

// A pooled bonus pickup (a coin or a power-up) on the inside wall of a segment. The root stands on the
// tube axis; the pivot, its first child, holds the visible pickup and the take trigger 4.02 units out.
class BonusController : public Component {
public:
    // Distance of the pickup from the tube axis, units.
    static constexpr float WallOffset = 4.02f;

    // Template id; matches BonusData::id.
    int id = 0;
    // What the pickup gives.
    BonusType bonusType = BonusType::Coin;
    // The root's first child: carries the visible pickup and the take trigger.
    Ref<GameObject> pivot;
    // The pickup's take trigger.
    Ref<BonusTakeTrigger> Trigger;
    // Whether the car's magnet pulls this pickup.
    bool AffectedByMagnet = false;

    // Set by SetData.
    float zPosition = 0; // along the axis from the segment's content root, units
    float zRotation = 0; // around the axis, degrees, relative to the segment's roll

    // Places the copy at data.zPosition of `parent`'s space, rolled by data.zRotation plus the parent's
    // roll, with the pivot back on the wall (undoing any pull of the magnet). The copy keeps its own id
    // and is not made a child of `parent`.
    void SetData(const BonusData& data, const Transform& parent);
    // The record that would place this pickup where it stands (layout authoring).
    BonusData GetData() const;
    // Returns the copy to its pool and gives what it holds.
    BonusType Take();
};

} // namespace wr
