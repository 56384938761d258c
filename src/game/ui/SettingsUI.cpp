/*
 * Connects the settings controls to the managers that hold the values. The panel keeps no copy: a
 * click hands the new value to its manager, and the labels and quality buttons are then redrawn
 * from what that manager reports. Opening the panel redraws everything, so changes made while it
 * was closed appear too.
 */
#include "game/ui/SettingsUI.h"

#include <algorithm>
#include <string>

#include "engine/UI.h"
#include "game/presentation/QualityManager.h"
#include "game/presentation/SoundVolumes.h"
#include "game/profile/Localizator.h"

namespace wr {

void SettingsUI::Awake() {
    PanelUI::Awake();
    languageToken = Localizator::onLanguageUpdated.Subscribe([this] { updateLanguageName(); });
}

void SettingsUI::show() {
    PanelUI::show();
    updateQualityButtons();
    // Set without notifying, so that displaying the stored state does not count as the player
    // flipping the switch.
    if (Toggle* toggle = fpsToggle.Get())
        toggle->SetIsOnWithoutNotify(QualityManager::FPS60());
    updateLanguageName();
    updateVolumes();
}

void SettingsUI::onClick_graphicsQuality(int level) {
    QualityManager::updateQualityLevel(level);
    updateQualityButtons();
}

void SettingsUI::onClick_languageLeft() {
    stepLanguage(-1);
}

void SettingsUI::onClick_languageRight() {
    stepLanguage(1);
}

void SettingsUI::onChangeFPSToggle(bool value) {
    QualityManager::SetFPS60(value);
}

void SettingsUI::onClick_musicVolumeDown() {
    SoundVolumes::SetMusicVolume(SoundVolumes::MusicVolume() - VolumeStep);
    updateVolumes();
}

void SettingsUI::onClick_musicVolumeUp() {
    SoundVolumes::SetMusicVolume(SoundVolumes::MusicVolume() + VolumeStep);
    updateVolumes();
}

void SettingsUI::onClick_soundVolumeDown() {
    SoundVolumes::SetSoundVolume(SoundVolumes::SoundVolume() - VolumeStep);
    updateVolumes();
}

void SettingsUI::onClick_soundVolumeUp() {
    SoundVolumes::SetSoundVolume(SoundVolumes::SoundVolume() + VolumeStep);
    updateVolumes();
}

void SettingsUI::updateVolumes() {
    if (Text* field = musicVolumeField.Get())
        field->SetContent(std::to_string(SoundVolumes::MusicVolume()));
    if (Text* field = soundVolumeField.Get())
        field->SetContent(std::to_string(SoundVolumes::SoundVolume()));
}

void SettingsUI::updateQualityButtons() {
    const int current = QualityManager::QualityLevel();
    for (size_t i = 0; i < QualityButtons.size(); ++i)
        if (Button* button = QualityButtons[i].Get())
            button->Interactable = int(i) != current;
}

void SettingsUI::updateLanguageName() {
    if (Text* field = currentLanguageField.Get())
        field->SetContent(Localizator::Get("languageName"));
}

void SettingsUI::stepLanguage(int step) {
    const auto& order = Localizator::LanguagesOrder;
    const auto found = std::find(order.begin(), order.end(), Localizator::language());
    // A match also means the order is not empty, so the remainders below never divide by zero.
    if (found != order.end()) {
        const int count = int(order.size());
        // step % count may be negative but stays above -count, so adding count keeps the sum from
        // going below zero before the last remainder. With 3 languages, a left step from index 0
        // gives (0 - 1 + 3) % 3 = 2, the last one.
        const int next = (int(found - order.begin()) + step % count + count) % count;
        Localizator::SetLanguage(order[size_t(next)]);
    }
    updateLanguageName();
}

} // namespace wr
