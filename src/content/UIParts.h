#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/UI.h"

namespace wr {
class PanelUI;
}

namespace wr::content {

// Gives the object its place in the UI (centred, 100 x 100 until placed).
RectTransform& AddUIElement(GameObject& object);
// A rounded button with a text label, under the parent.
Button& AddButton(GameObject& parent, std::string name, const std::string& label, const glm::vec4& color);
// A bold single-line label, under the parent.
Text& AddLabel(GameObject& parent, std::string name, const std::string& content, float size,
               TextAnchor align);
// A full-size panel under the canvas with its PanelUI; `content` gets the panel's "Content" child, the
// object the panel switches off while hidden.
PanelUI& AddPanel(GameObject& canvas, std::string name, GameObject*& content);

} // namespace wr::content
