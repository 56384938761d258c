/*
 * Builds the settings panel on its own canvas, and the button and version label that go into the
 * garage. Controls inside the panel call SettingsUI, which in turn receives Refs to the widgets
 * whose state it shows: the quality buttons, the toggle, the language name and the two volume
 * values. Those controls live with the panel and refer to it directly. The opening button lives in
 * the garage, so it goes through a Ref that may have become empty.
 */
#include "content/SettingsPanel.h"

#include <string>

#include "content/UIParts.h"
#include "engine/UI.h"
#include "game/presentation/PrintAppVersion.h"
#include "game/ui/SettingsUI.h"

namespace wr::content {

namespace {

// Above the menu canvas (0), below the run screens (3) and the dialogs (5), like the upgrades panel.
constexpr int settingsCanvasOrder = 1;

// Assembles the toggle by hand from a rounded background, a checkmark box and a label stretched
// over the whole control. The background's place, colour, corner radius and font size all come
// from layout.Fps. The caller still has to subscribe to OnValueChanged.
Toggle& addFpsToggle(GameObject& card, const UiLayout::SettingsLayout& layout) {
    GameObject& object = GameObject::Create("FpsToggle", &card.GetTransform());
    layout.Fps.ApplyTo(AddUIElement(object));
    Image& image = object.AddComponent<Image>();
    image.Sprite = "rounded";
    image.Color = layout.Fps.Color;
    image.CornerRadius = layout.Fps.CornerRadius;
    GameObject& check = AddBox(object, "Checkmark", layout.FpsCheck);
    // The checkmark lies over the toggle's own image; letting pointers through it leaves that
    // image to receive the click.
    check.GetComponent<Image>()->RaycastTarget = false;
    GameObject& text = GameObject::Create("Label", &object.GetTransform());
    AddUIElement(text).Stretch();
    Text& label = text.AddComponent<Text>();
    label.FontSize = layout.Fps.FontSize;
    TranslateText(label, "settings_fps60");
    Toggle& toggle = object.AddComponent<Toggle>();
    // The toggle gets a handle to the checkmark object, which is what it shows or hides with its
    // value.
    toggle.Checkmark = check.Handle();
    toggle.Keys = {"F"};
    return toggle;
}

// One volume row, `shift` to the right of the layout's: caption, value, down and up. The handlers are
// the settings panel's.
Text& addVolumeRow(GameObject& card, SettingsUI& settings, const UiLayout::SettingsLayout& layout,
                   const std::string& name, const std::string& captionKey, float shift,
                   void (SettingsUI::*down)(), void (SettingsUI::*up)()) {
    // Takes the place by value, so the shared layout is not changed and the next row starts from
    // the same positions. Being generic, it serves labels and buttons alike. With a shift of 300,
    // a caption laid out at x = -150 lands at x = 150.
    auto shifted = [shift](auto place) {
        place.Position.x += shift;
        return place;
    };
    TranslateText(AddLabel(card, name + "Caption", shifted(layout.VolumeCaption), TextAnchor::MiddleCenter),
                  captionKey);
    Text& value = AddLabel(card, name + "Value", shifted(layout.VolumeValue), TextAnchor::MiddleCenter);
    Button& lower = AddButton(card, name + "DownButton", "settings_volume_down", shifted(layout.VolumeDown));
    // The member pointer is captured by value because it is a parameter of this function, while
    // the click comes long after the function has returned.
    settings.Hold(lower.OnClick.Subscribe([&settings, down] { (settings.*down)(); }));
    Button& higher = AddButton(card, name + "UpButton", "settings_volume_up", shifted(layout.VolumeUp));
    settings.Hold(higher.OnClick.Subscribe([&settings, up] { (settings.*up)(); }));
    return value;
}

} // namespace

// The canvas and its panel come first, since the controls need the SettingsUI to call; the
// garage's own button and label come last.
void BuildSettingsPanel(GameObject& garageContent, const UiLayout::SettingsLayout& layout) {
    GameObject& canvasObject = GameObject::Create("SettingsCanvas");
    AddUIElement(canvasObject);
    canvasObject.AddComponent<Canvas>().SortingOrder = settingsCanvasOrder;
    GameObject* content = nullptr;
    SettingsUI& settings = AddPanel<SettingsUI>(canvasObject, "SettingsPanel", content);
    content->AddComponent<Modal>();
    AddVeil(*content, layout.Veil);
    GameObject& card = AddBox(*content, "Card", layout.Card);
    TranslateText(AddLabel(card, "Title", layout.Title, TextAnchor::MiddleCenter), "settings_title");

    TranslateText(AddLabel(card, "QualityCaption", layout.QualityCaption, TextAnchor::MiddleCenter),
                  "settings_quality");
    for (size_t i = 0; i < layout.QualityLabels.size(); ++i) {
        UiLayout::Button place = layout.Quality;
        // A copy of the one quality button in the layout, moved right by i spacings. With a
        // spacing of 120, the buttons stand 0, 120 and 240 from the first place.
        place.Position.x += layout.QualitySpacing * float(i);
        Button& button = AddButton(card, "QualityButton" + std::to_string(i), layout.QualityLabels[i], place);
        // Keys count from one and levels from zero: the first button answers to "1" and sets level
        // 0.
        button.Keys = {std::to_string(i + 1)};
        // A copy for the handler to keep, since i moves on with the loop.
        const int level = static_cast<int>(i);
        settings.Hold(
            button.OnClick.Subscribe([&settings, level] { settings.onClick_graphicsQuality(level); }));
        // Appended in level order, so a button's index in QualityButtons is the level it sets.
        // Changing the order of the loop would break that match.
        settings.QualityButtons.push_back(button.Self<Button>());
    }

    Toggle& fps = addFpsToggle(card, layout);
    settings.Hold(
        fps.OnValueChanged.Subscribe([&settings](bool value) { settings.onChangeFPSToggle(value); }));
    settings.fpsToggle = fps.Self<Toggle>();

    TranslateText(AddLabel(card, "LanguageCaption", layout.LanguageCaption, TextAnchor::MiddleCenter),
                  "settings_language");
    settings.currentLanguageField =
        AddLabel(card, "LanguageName", layout.LanguageName, TextAnchor::MiddleCenter).Self<Text>();
    Button& left = AddButton(card, "LanguageLeftButton", "previous_car", layout.LanguageLeft);
    left.Keys = {"Left"};
    settings.Hold(left.OnClick.Subscribe([&settings] { settings.onClick_languageLeft(); }));
    Button& right = AddButton(card, "LanguageRightButton", "next_car", layout.LanguageRight);
    right.Keys = {"Right"};
    settings.Hold(right.OnClick.Subscribe([&settings] { settings.onClick_languageRight(); }));

    settings.VolumeStep = layout.VolumeStep;
    // The music row stands at the layout's own position, and the sound row below reuses the same
    // places moved right by VolumeSpacing.
    settings.musicVolumeField =
        addVolumeRow(card, settings, layout, "MusicVolume", "settings_music", 0,
                     &SettingsUI::onClick_musicVolumeDown, &SettingsUI::onClick_musicVolumeUp)
            .Self<Text>();
    settings.soundVolumeField =
        addVolumeRow(card, settings, layout, "SoundVolume", "settings_sound", layout.VolumeSpacing,
                     &SettingsUI::onClick_soundVolumeDown, &SettingsUI::onClick_soundVolumeUp)
            .Self<Text>();

    Button& close = AddButton(card, "SettingsCloseButton", "settings_close", layout.Close);
    // O closes the panel as well as opening it. The two do not clash because the open panel's keys
    // go before the garage's.
    close.Keys = {"Escape", "O"};
    close.Hold(close.OnClick.Subscribe([&settings] { settings.hide(); }));

    Button& open = AddButton(garageContent, "SettingsButton", "settings", layout.Open);
    open.Keys = {"O"};
    const Ref<SettingsUI> panelRef = settings.Self<SettingsUI>();
    // Once the panel is gone, Get gives null and the click does nothing.
    open.Hold(open.OnClick.Subscribe([panelRef] {
        if (SettingsUI* target = panelRef.Get())
            target->show();
    }));

    Text& version = AddLabel(garageContent, "Version", layout.Version, TextAnchor::MiddleCenter);
    version.Bold = false;
    version.Object().AddComponent<PrintAppVersion>();
}

} // namespace wr::content
