#pragma once

namespace wr::content {

// The developer overlay (DebugGUI) on the topmost canvas, hidden until F3 is pressed; F3 hides it again.
// Built last, so that it finds the track, the garage and every other canvas of the scene.
void BuildDebugOverlay();

} // namespace wr::content
