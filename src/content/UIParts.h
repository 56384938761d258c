#pragma once

#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "content/UiLayout.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "game/presentation/PanelUI.h"

namespace wr {
class Bar;
}

namespace wr::content {

// Gives the object its place in the UI (centred, 100 x 100 until placed).
RectTransform& AddUIElement(GameObject& object);
// Shows the text of `key` from the translation table, and follows a change of language.
void TranslateText(Text& text, std::string key);
// A rounded button under the parent, tagged "ClickSound" (it clicks when pressed); `labelKey` (may be
// empty) names its label's text in the translation table.
Button& AddButton(GameObject& parent, std::string name, const std::string& labelKey, const glm::vec4& color,
                  float cornerRadius = 18, float fontSize = 32);
// The same, placed, coloured and sized by the layout.
Button& AddButton(GameObject& parent, std::string name, const std::string& labelKey,
                  const UiLayout::Button& layout);
// A bold one-line text, under the parent; the controllers that own it fill it.
Text& AddLabel(GameObject& parent, std::string name, float size, TextAnchor align);
// A label where the layout puts it, in its size and colour.
Text& AddLabel(GameObject& parent, std::string name, const UiLayout::Label& layout, TextAnchor align);
// A full-size image over the parent in the colour, which also keeps pointers from what lies below.
Image& AddVeil(GameObject& parent, const glm::vec4& color);
// A rounded frame where the layout puts it, in its colour.
GameObject& AddBox(GameObject& parent, std::string name, const UiLayout::Box& layout);
// A bar in the box's place whose handle fills it from the left, drawn in the box's colour (the box itself
// left clear: a track under it is drawn apart).
Bar& AddBar(GameObject& parent, std::string name, const UiLayout::Box& layout);

// Gives the object a panel's canvas group and animation controller, timed by the layout's "Panels":
// "show" fades and grows the object in from where it stands, "hide" fades and shrinks it out, and
// "instaShow" and "instaHide" jump to the ends; on real time, so panels move during a pause. Hidden, its
// children are inactive; closing, it takes no pointers.
void AddPanelAnimation(GameObject& panel);

// Makes the object an animated panel (AddPanelAnimation) with a PanelUI of type P.
template <class P = PanelUI>
P& AddPanelUI(GameObject& panel) {
    AddPanelAnimation(panel);
    return panel.AddComponent<P>();
}

// A full-size animated panel under the canvas with its PanelUI of type P (AddPanelUI); `content` gets the
// panel's "Content" child, the object the panel switches off while hidden.
template <class P = PanelUI>
P& AddPanel(GameObject& canvas, std::string name, GameObject*& content) {
    GameObject& panel = GameObject::Create(std::move(name), &canvas.GetTransform());
    AddUIElement(panel).Stretch();
    // The content first: a panel woken outside a scene build hides it at once.
    content = &GameObject::Create("Content", &panel.GetTransform());
    AddUIElement(*content).Stretch();
    return AddPanelUI<P>(panel);
}

} // namespace wr::content
