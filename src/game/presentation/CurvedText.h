#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace wr {

// Bends a UI text along a curve: every vertex of the text's mesh rises by the curve at its distance from
// the rectangle's left edge, times curveMultiplier. The curve's last key follows the rectangle's width,
// so the curve spans the text from its left edge to its right edge.
class CurvedText : public Component, public TextMeshModifier {
public:
    // A key of the curve: the value at a time (here a distance along the text, canvas units).
    struct Key {
        float Time = 0;
        float Value = 0;
    };
    // Keys in ascending time; between keys the curve runs straight, outside them it holds the end value.
    std::vector<Key> curveForText{{0, 0}, {0.5f, 1}, {1, 0}};
    float curveMultiplier = 1;
    // Looked up when created.
    Ref<RectTransform> rectTrans;

    void Awake() override;
    // Moves the curve's last key to the rectangle's width whenever that width changes.
    void LateUpdate() override;
    // The curve's value at a time.
    float Evaluate(float time) const;
    // The text mesh's vertices, x and y in canvas units from the rectangle's pivot: each y rises by the
    // curve at (x + width × pivot x) × curveMultiplier.
    void ModifyMesh(std::span<glm::vec2> vertices) override;

private:
    void fitCurve();

    float fittedWidth = -1;
};

} // namespace wr
