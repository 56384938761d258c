#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/Input.h"

namespace wr::desktop {

// Turns pointer events (mouse buttons, fingers) into the engine's touches of each frame: a touch is
// Began in the frame it went down, Moved or Stationary while held, Ended in the frame it came up and
// then gone. Taps count up when a new touch begins within DoubleTapSeconds and DoubleTapDistance of
// the previous one (the double-tap rule); a mouse passes its own click count (a double click is a
// double tap).
class TouchTracker {
public:
    static constexpr double DoubleTapSeconds = 0.3;
    static constexpr float DoubleTapDistance = 60; // pixels

    // `tapCount` 0 lets the tracker count taps itself.
    void Down(int id, glm::vec2 position, double now, int tapCount = 0);
    void Move(int id, glm::vec2 position);
    void Up(int id, glm::vec2 position);
    // Ends every touch (focus lost).
    void CancelAll();

    // The touches of the coming frame.
    const std::vector<Touch>& FrameTouches() const { return touches; }
    // After the frame: ended touches go, began ones become stationary.
    void EndFrame();

private:
    bool live(size_t index) const;
    std::vector<Touch> touches;
    std::vector<bool> endAfterFrame; // began and came up before the frame ran
    double lastTapTime = -1e9;
    glm::vec2 lastTapPosition{0};
    int lastTapCount = 0;
};

} // namespace wr::desktop
