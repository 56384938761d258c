#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/state/GameState.h"

namespace wr {

class TubeController;
struct TubeData;

// The endless tube: a fixed ring of segments standing one after another on the world z axis. On every
// Menu entry the ring is rebuilt from z = 0; during a run a segment the player's car has left is moved
// beyond the farthest one, rolled and refilled (TubeController::Recreate).
//
// The car starts from z 0, the origin of the ring's first segment and the middle of its body. That
// segment's fill at a reset (fill 0) is the run-up and holds nothing: the garage view and the car's
// first 100 units are clear, and the first layout begins where the second segment does, 100 units
// ahead of the car.
class TubeLevelGenerator : public Component {
public:
    // The tube ring of the game scene; null while none is awake.
    static inline PerWorld<Ref<TubeLevelGenerator>> Instance{};
    // Segment fills since the last reset: the fill number handed to the layout chooser next.
    static inline PerWorld<int> TubesCounter{0};
    // Length of one segment along the axis, world units: the distance between consecutive origins.
    static constexpr float TubeStep = 200.0f;

    // The ring's segments, set in the scene; a segment's slot is its index.
    std::vector<Ref<TubeController>> tubes;

    // Moves the segment in slot `tubeIndex` to TubeStep beyond the farthest one: (0, 0, lastTubePosition
    // + TubeStep). Its rotation is left alone.
    void PlaceFirst(int tubeIndex);
    // The layout of a fill: none for the run-up (fill 0), else the catalogue's for the fill number.
    static const TubeData& LayoutForFill(int fill);
    // World z of the origin of the segment placed last (the farthest one).
    float LastTubePosition() const { return lastTubePosition; }

    void Awake() override;

private:
    void onUpdateGameState(GameState state);

    float lastTubePosition = -TubeStep;
    EventToken stateToken;
};

} // namespace wr
