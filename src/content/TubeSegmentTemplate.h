#pragma once

namespace wr::content {

// Resource path of the tube segment template.
inline constexpr const char* TubeSegmentPath = "Prefabs/Tube";
// Where a segment's leave trigger stands, along z from the segment's origin: past the end of the
// segment's body (it spans -100..100) by enough that the chase camera, a few units behind the car, has
// left the segment too when it is recycled.
inline constexpr float LeaveTriggerZ = 115.0f;

// Registers the tube segment: the body (first child), the content root with the spawner, and the
// leave trigger.
void RegisterTubeSegmentTemplate();

} // namespace wr::content
