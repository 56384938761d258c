#pragma once

#include <span>

#include <glm/glm.hpp>

namespace wr {

// What a touch did since the previous frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame.
struct Touch {
    // Stable for as long as the finger stays down.
    int FingerId = 0;
    TouchPhase Phase = TouchPhase::Began;
    // Quick taps in a row at about the same place: 1 for a single tap, 2 for the second of a double tap.
    int TapCount = 1;
    // Screen pixels, origin at the top-left corner.
    glm::vec2 Position{0.0f};
};

// Touch input of the running world. The front end (or a test) reports the touches of each frame before
// the frame runs; a touch that has begun is seen as Began in that frame only.
class Input {
public:
    // The touches of this frame, in the order they were reported; valid until the next SetTouches.
    static std::span<const Touch> Touches();
    static int TouchCount() { return static_cast<int>(Touches().size()); }
    // Replaces the touches of the frame. Copies; allocates only when more touches than ever before are
    // reported at once.
    static void SetTouches(std::span<const Touch> touches);
    static void ClearTouches() { SetTouches({}); }
};

} // namespace wr
