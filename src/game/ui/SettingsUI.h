#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "game/presentation/PanelUI.h"

namespace wr {

class Button;
class Text;
class Toggle;

// The settings panel: the graphics quality level (one button per level; the button at index i selects
// level i and the current level's button cannot be pressed), the 60 frames-per-second switch and the
// language, stepped with two arrows through Localizator::LanguagesOrder; the music's and the sounds'
// volumes, each stepped by VolumeStep between 0 and 100 with a down and an up button.
class SettingsUI : public PanelUI {
public:
    // Set in the scene.
    std::vector<Ref<Button>> QualityButtons;
    Ref<Toggle> fpsToggle;
    Ref<Text> currentLanguageField;
    Ref<Text> musicVolumeField;
    Ref<Text> soundVolumeField;
    int VolumeStep = 10;

    // Opens the panel, then shows the current level, the switch and the language's name.
    void show() override;

    void Awake() override;

    void onClick_graphicsQuality(int level);
    void onClick_languageLeft();
    void onClick_languageRight();
    void onChangeFPSToggle(bool value);
    void onClick_musicVolumeDown();
    void onClick_musicVolumeUp();
    void onClick_soundVolumeDown();
    void onClick_soundVolumeUp();

private:
    void updateQualityButtons();
    void updateLanguageName();
    void updateVolumes();
    // Moves `step` places along LanguagesOrder, wrapping; a language outside the order stays.
    void stepLanguage(int step);

    EventToken languageToken;
};

} // namespace wr
