#pragma once

#include <optional>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/track/TubeData.h"

namespace wr {

class MeshRenderer;

// A pooled obstacle: placed on the tube axis at a distance along it and an
// angle around it. Its pivot may turn about the axis in phase with every other
// obstacle of the same speed and offset, its two light groups blink together,
// and the pieces a car knocks away or shatters come back when it returns to its
// pool.
class ObstacleController final : public Component {
public:
    // Template id; matches ObstacleData::id.
    int id = 0;
    // The part that turns around the tube axis.
    Ref<GameObject> pivot;
    // The parts a collision can hide or shatter (a piece with a Shatter is
    // reassembled, others shown).
    std::vector<Ref<GameObject>> pieces;
    // Two groups of lights; the blinking runs only when both groups exist (either
    // may be empty).
    std::optional<std::vector<Ref<MeshRenderer>>> lighting1;
    std::optional<std::vector<Ref<MeshRenderer>>> lighting2;

    // Set by SetData.
    float zPosition = 0;       // along the axis from the segment's content root, units
    float zRotation = 0;       // around the axis, degrees, relative to the segment's roll
    float zRotationSpeed = 0;  // turning speed of the pivot, degrees per second; 0 = fixed
    float zRotationOffset = 0; // phase of the pivot, degrees

    // Places the copy: on the axis at data.zPosition of `parent`'s space, rolled
    // by data.zRotation plus the parent's roll. The copy is not made a child of
    // `parent`.
    void SetData(const ObstacleData& data, const Transform& parent);
    // The record that would place this obstacle where it stands (layout
    // authoring).
    ObstacleData GetData() const;
    // Reassembles shattered pieces and shows hidden ones.
    void Reset();

    void FixedUpdate() override;

private:
    void setLights(const std::vector<Ref<MeshRenderer>>& group) const;

    float lightingStateTime = 0; // light-clock time of the next switch
    bool lightingState = false;  // lights on
};

} // namespace wr
