#pragma once

namespace wr::desktop {

class DrawList;
struct FrameStats;
struct FrameView;
class ProgramCache;

// Draws the draw list into the bound target (already cleared): the opaque items with depth writes, then
// the transparent ones blended over them without. A program gets the frame's uniforms before its first
// draw; a draw sends only what differs from the previous draw of the same program.
void DrawScenePass(const DrawList& list, const FrameView& view, const ProgramCache& programs,
                   FrameStats& stats);

} // namespace wr::desktop
