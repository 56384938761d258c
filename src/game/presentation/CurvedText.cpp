/*
 * Shifts text vertices vertically along a piecewise linear curve. ModifyMesh calls fitCurve before
 * it evaluates anything, so the curve matches the current width even if LateUpdate has not yet
 * seen a change.
 */
#include "game/presentation/CurvedText.h"

#include "engine/UI.h"

namespace wr {

void CurvedText::Awake() {
    if (RectTransform* rect = GetComponent<RectTransform>())
        rectTrans = rect->Self<RectTransform>();
    fitCurve();
}

void CurvedText::LateUpdate() {
    fitCurve();
}

void CurvedText::fitCurve() {
    const RectTransform* rect = rectTrans.Get();
    if (!rect || curveForText.empty())
        return;
    const float width = rect->CanvasRect().Width;
    if (width == fittedWidth)
        return;
    fittedWidth = width;
    // Just the last key moves: with the default keys and a width of 200, the peak stays at 0.5 and
    // the curve falls from there to 0 at 200.
    curveForText.back().Time = width;
}

float CurvedText::Evaluate(float time) const {
    if (curveForText.empty())
        return 0;
    if (time <= curveForText.front().Time)
        return curveForText.front().Value;
    for (size_t i = 1; i < curveForText.size(); ++i) {
        const Key& a = curveForText[i - 1];
        const Key& b = curveForText[i];
        // Earlier keys are already passed, so time lies after a. Between keys (0, 0) and (0.5, 1),
        // time 0.25 gives 0.5.
        if (time <= b.Time)
            return b.Time > a.Time ? a.Value + (b.Value - a.Value) * (time - a.Time) / (b.Time - a.Time)
                                   : b.Value;
    }
    return curveForText.back().Value;
}

void CurvedText::ModifyMesh(std::span<glm::vec2> vertices) {
    fitCurve();
    const RectTransform* rect = rectTrans.Get();
    // Converts pivot-based x to a distance from the left edge: with width 200 and pivot 0.5, x =
    // -100 reads the curve at 0.
    const float left = rect ? rect->CanvasRect().Width * rect->Pivot.x : 0;
    for (glm::vec2& vertex : vertices)
        vertex.y += Evaluate(vertex.x + left) * curveMultiplier;
}

} // namespace wr
