/*
 * Turns finger events into a per-frame list of touches with phases. Down, Move and Up edit the
 * list as events arrive; EndFrame then drops finished touches and resets the rest to Stationary.
 * touches and endAfterFrame are parallel, so both must change together.
 */
#include "desktop/TouchTracker.h"

#include <algorithm>

namespace wr::desktop {

void TouchTracker::Down(int id, glm::vec2 position, double now, int tapCount) {
    Up(id, position); // an id that never came up ends first
    int taps = tapCount;
    // A positive count from the caller wins; otherwise a down close in time and place to the
    // previous one extends its run, 1 to 2 to 3.
    if (taps <= 0) {
        const bool quick = now - lastTapTime <= DoubleTapSeconds;
        const bool near = glm::length(position - lastTapPosition) <= DoubleTapDistance;
        taps = quick && near ? lastTapCount + 1 : 1;
    }
    lastTapTime = now;
    lastTapPosition = position;
    lastTapCount = taps;
    touches.push_back({id, TouchPhase::Began, taps, position});
    endAfterFrame.push_back(false);
}

// Finished entries stop matching their id, so a reused id reaches only its newest entry.
bool TouchTracker::live(size_t i) const {
    const Touch& t = touches[i];
    return t.Phase != TouchPhase::Ended && t.Phase != TouchPhase::Canceled && !endAfterFrame[i];
}

void TouchTracker::Move(int id, glm::vec2 position) {
    for (size_t i = 0; i < touches.size(); ++i) {
        Touch& t = touches[i];
        if (t.FingerId != id || !live(i))
            continue;
        t.Position = position;
        // Began outlasts movement, so the frame still sees the start.
        if (t.Phase != TouchPhase::Began)
            t.Phase = TouchPhase::Moved;
    }
}

void TouchTracker::Up(int id, glm::vec2 position) {
    for (size_t i = 0; i < touches.size(); ++i) {
        Touch& t = touches[i];
        if (t.FingerId != id || !live(i))
            continue;
        t.Position = position;
        // A touch that began and ended between two frames is still seen as begun in the next frame
        // and dropped after it, so quick taps are never lost.
        if (t.Phase == TouchPhase::Began)
            endAfterFrame[i] = true;
        else
            t.Phase = TouchPhase::Ended;
    }
}

void TouchTracker::CancelAll() {
    for (Touch& t : touches)
        t.Phase = TouchPhase::Canceled;
}

void TouchTracker::EndFrame() {
    std::vector<Touch> kept;
    for (size_t i = 0; i < touches.size(); ++i) {
        if (!live(i))
            continue;
        Touch next = touches[i];
        next.Phase = TouchPhase::Stationary;
        kept.push_back(next);
    }
    touches = std::move(kept);
    // Survivors were all unflagged, so fresh false flags lose nothing.
    endAfterFrame.assign(touches.size(), false);
}

} // namespace wr::desktop
