#include "desktop/render/ResolutionScaler.h"

#include <algorithm>
#include <cmath>

namespace wr::desktop {

namespace {

float floorToStep(float scale) {
    return std::floor(scale / ResolutionScaler::Step + 1e-3f) * ResolutionScaler::Step;
}

} // namespace

void ResolutionScaler::SetRange(float low, float high) {
    high = std::clamp(high, 0.25f, 1.0f);
    low = std::clamp(low, 0.25f, high);
    if (low == minScale && high == maxScale)
        return;
    minScale = low;
    maxScale = high;
    scale = ceiling = high;
    sinceDrop = 0;
    count = 0;
}

void ResolutionScaler::AddFrame(double work, double budget) {
    if (!(work > 0) || work > StallSeconds || !(budget > 0) || minScale == maxScale)
        return;
    samples[size_t(count++)] = work;
    if (count < Window)
        return;
    count = 0;
    if (++sinceDrop >= RetryAfter)
        ceiling = maxScale;
    // The median: one slow frame (another process on the core) moves nothing.
    std::array<double, Window> sorted = samples;
    std::nth_element(sorted.begin(), sorted.begin() + Window / 2, sorted.end());
    const double typical = sorted[Window / 2];
    if (typical > HighWater * budget && scale > minScale) {
        // The scene's cost goes with its pixels, the square of the scale; the rest of the frame does
        // not shrink, so the step falls short and the next decisions finish the way down.
        const float factor = float(std::clamp(std::sqrt(0.85 * budget / typical), 0.8, 0.97));
        float next = floorToStep(scale * factor);
        if (scale >= 1.0f)
            next = std::min(next, FirstStepBelowFull);
        next = std::clamp(next, minScale, scale);
        ceiling = std::max(next, scale - Step);
        sinceDrop = 0;
        scale = next;
    } else if (typical < LowWater * budget && scale < std::min(ceiling, maxScale)) {
        scale = std::min({maxScale, ceiling, floorToStep(scale) + Step});
    }
}

} // namespace wr::desktop
