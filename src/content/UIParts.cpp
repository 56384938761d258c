#include "content/UIParts.h"

#include <utility>

#include "game/ui/PanelUI.h"

namespace wr::content {

RectTransform& AddUIElement(GameObject& object) {
    return object.AddComponent<RectTransform>();
}

Button& AddButton(GameObject& parent, std::string name, const std::string& label, const glm::vec4& color) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    AddUIElement(object);
    Image& image = object.AddComponent<Image>();
    image.Sprite = "rounded";
    image.Color = color;
    image.CornerRadius = 18;
    Button& button = object.AddComponent<Button>();
    GameObject& text = GameObject::Create("Label", &object.GetTransform());
    AddUIElement(text).Stretch();
    text.AddComponent<Text>().SetContent(label);
    return button;
}

Text& AddLabel(GameObject& parent, std::string name, const std::string& content, float size,
               TextAnchor align) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    AddUIElement(object);
    Text& text = object.AddComponent<Text>();
    text.SetContent(content);
    text.FontSize = size;
    text.Bold = true;
    text.Alignment = align;
    text.Wrap = false;
    return text;
}

PanelUI& AddPanel(GameObject& canvas, std::string name, GameObject*& content) {
    GameObject& panel = GameObject::Create(std::move(name), &canvas.GetTransform());
    AddUIElement(panel).Stretch();
    PanelUI& ui = panel.AddComponent<PanelUI>();
    content = &GameObject::Create("Content", &panel.GetTransform());
    AddUIElement(*content).Stretch();
    return ui;
}

} // namespace wr::content
