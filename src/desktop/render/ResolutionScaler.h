#pragma once

#include <array>

namespace wr::desktop {

// Dynamic resolution: the share of each axis of the window that the 3D scene is rendered at, chosen so
// that frames keep within their budget. It drops quickly when frames run long and climbs back slowly
// when they have room, inside the range the quality preset allows; a range of one value fixes it.
class ResolutionScaler {
public:
    // Frames run long above this share of the budget and have room below the second one.
    static constexpr double HighWater = 0.9;
    static constexpr double LowWater = 0.7;
    // Frames measured for each decision, and the step by which the scale moves.
    static constexpr int Window = 12;
    static constexpr float Step = 0.05f;
    // Below the full resolution the scene needs a pass that scales it up to the window: leaving the
    // full resolution goes at least this far down at once, where the saving pays for that pass.
    static constexpr float FirstStepBelowFull = 0.75f;
    // A scale found too slow is not tried again until this many decisions have passed.
    static constexpr int RetryAfter = 30;
    // Longer frames are stalls (loading, a dragged window, a breakpoint), not the cost of drawing.
    static constexpr double StallSeconds = 0.25;

    // The preset's range, each within 0.25..1; a new range starts at its top.
    void SetRange(float minScale, float maxScale);
    // One frame's working time (waits for the frame-rate target left out) and the budget of a frame.
    void AddFrame(double workSeconds, double budgetSeconds);
    float Scale() const { return scale; }
    float MinScale() const { return minScale; }
    float MaxScale() const { return maxScale; }

private:
    float minScale = 1, maxScale = 1, scale = 1;
    // The highest scale the climb may reach for now: just below the last one found too slow.
    float ceiling = 1;
    int sinceDrop = 0;
    std::array<double, Window> samples{};
    int count = 0;
};

} // namespace wr::desktop
