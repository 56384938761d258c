#pragma once

#include <functional>
#include <string_view>

namespace wr {

class Button;
class GameObject;

// The autopilot uses the game's controls only as a player does: a tap on a control through the UI's
// pointer input (EventSystem::Tap), which lands only on a control that is shown, not covered, usable
// and not below an open modal screen.

// Frames a press waits at most for its control to become tappable (a panel opening): one second.
constexpr int PressFrames = 60;

// Taps the control; while it cannot be tapped yet, runs a frame (`frame`) and tries again, at most
// `frames` times. True when the tap clicked it; false for no control or one that never could be tapped.
bool PressControl(Button* control, const std::function<void()>& frame, int frames = PressFrames);

// The control of that name on the object or below it, shown or not; null when there is none.
Button* FindControl(const GameObject& under, std::string_view name);

} // namespace wr
