#pragma once

namespace wr::desktop {

// What the last frame drew.
struct FrameStats {
    int DrawCalls = 0;
    int Triangles = 0;
    int Particles = 0;
    int UIElements = 0;
    // Renderers left out: outside the view or hidden by the fog.
    int Culled = 0;
};

} // namespace wr::desktop
