#include "content/UIParts.h"

#include <utility>

#include "game/ui/PanelUI.h"
#include "game/ui/TranslateByKey.h"

namespace wr::content {

RectTransform& AddUIElement(GameObject& object) {
    return object.AddComponent<RectTransform>();
}

void TranslateText(Text& text, std::string key) {
    text.Object().AddComponent<TranslateByKey>().key = std::move(key);
}

Button& AddButton(GameObject& parent, std::string name, const std::string& labelKey, const glm::vec4& color,
                  float cornerRadius, float fontSize) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    AddUIElement(object);
    Image& image = object.AddComponent<Image>();
    image.Sprite = "rounded";
    image.Color = color;
    image.CornerRadius = cornerRadius;
    Button& button = object.AddComponent<Button>();
    GameObject& text = GameObject::Create("Label", &object.GetTransform());
    AddUIElement(text).Stretch();
    Text& label = text.AddComponent<Text>();
    label.FontSize = fontSize;
    if (!labelKey.empty())
        TranslateText(label, labelKey);
    return button;
}

Button& AddButton(GameObject& parent, std::string name, const std::string& labelKey,
                  const UiLayout::Button& layout) {
    Button& button =
        AddButton(parent, std::move(name), labelKey, layout.Color, layout.CornerRadius, layout.FontSize);
    layout.ApplyTo(*button.Object().GetComponent<RectTransform>());
    return button;
}

Text& AddLabel(GameObject& parent, std::string name, float size, TextAnchor align) {
    GameObject& object = GameObject::Create(std::move(name), &parent.GetTransform());
    AddUIElement(object);
    Text& text = object.AddComponent<Text>();
    text.FontSize = size;
    text.Bold = true;
    text.Alignment = align;
    text.Wrap = false;
    return text;
}

Text& AddLabel(GameObject& parent, std::string name, const UiLayout::Label& layout, TextAnchor align) {
    Text& text = AddLabel(parent, std::move(name), layout.FontSize, align);
    text.Color = layout.Color;
    layout.ApplyTo(*text.GetComponent<RectTransform>());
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
