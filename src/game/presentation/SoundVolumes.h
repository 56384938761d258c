#pragma once

namespace wr {

// The player's music and sound volumes, 0..100 in the settings store (100 unless set): Apply hands them
// to the listener, at start and whenever they change.
class SoundVolumes {
public:
    static constexpr const char* MusicVolumeKey = "MusicVolume";
    static constexpr const char* SoundVolumeKey = "SoundVolume";
    static constexpr int DefaultVolume = 100;

    static int MusicVolume();
    static int SoundVolume();
    // Store the volume, clamped to 0..100, and apply it.
    static void SetMusicVolume(int volume);
    static void SetSoundVolume(int volume);
    // Sets the listener's music and sound volumes from the store.
    static void Apply();
};

} // namespace wr
