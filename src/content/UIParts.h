#pragma once

#include <string>

#include <glm/glm.hpp>

#include "content/UiLayout.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace wr {
class PanelUI;
}

namespace wr::content {

// Gives the object its place in the UI (centred, 100 x 100 until placed).
RectTransform& AddUIElement(GameObject& object);
// Shows the text of `key` from the translation table, and follows a change of language.
void TranslateText(Text& text, std::string key);
// A rounded button under the parent; `labelKey` (may be empty) names its label's text in the
// translation table.
Button& AddButton(GameObject& parent, std::string name, const std::string& labelKey, const glm::vec4& color,
                  float cornerRadius = 18, float fontSize = 32);
// The same, placed, coloured and sized by the layout.
Button& AddButton(GameObject& parent, std::string name, const std::string& labelKey,
                  const UiLayout::Button& layout);
// A bold one-line text, under the parent; the controllers that own it fill it.
Text& AddLabel(GameObject& parent, std::string name, float size, TextAnchor align);
// A label where the layout puts it, in its size and colour.
Text& AddLabel(GameObject& parent, std::string name, const UiLayout::Label& layout, TextAnchor align);
// A full-size panel under the canvas with its PanelUI; `content` gets the panel's "Content" child, the
// object the panel switches off while hidden.
PanelUI& AddPanel(GameObject& canvas, std::string name, GameObject*& content);

} // namespace wr::content
