/*
 * Keeps two volumes as whole percentages in the settings store and hands both to the audio
 * listener as fractions, each setter ending in the same Apply.
 */
#include "game/presentation/SoundVolumes.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Settings.h"

namespace wr {

namespace {

int stored(const char* key) {
    // Clamped on reading too, since the store may hold a number the setters did not write: 250
    // reads as 100, -5 as 0.
    return std::clamp(Settings::GetInt(key, SoundVolumes::DefaultVolume), 0, 100);
}

} // namespace

int SoundVolumes::MusicVolume() {
    return stored(MusicVolumeKey);
}

int SoundVolumes::SoundVolume() {
    return stored(SoundVolumeKey);
}

void SoundVolumes::SetMusicVolume(int volume) {
    Settings::SetInt(MusicVolumeKey, std::clamp(volume, 0, 100));
    Apply();
}

void SoundVolumes::SetSoundVolume(int volume) {
    Settings::SetInt(SoundVolumeKey, std::clamp(volume, 0, 100));
    Apply();
}

void SoundVolumes::Apply() {
    AudioListener::GroupVolume(AudioGroup::Music) = float(MusicVolume()) / 100.0f;
    AudioListener::GroupVolume(AudioGroup::Sound) = float(SoundVolume()) / 100.0f;
}

} // namespace wr
