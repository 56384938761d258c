#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/data/DataJson.h"

namespace wr::content {

// Which sound files the car, the interface and the music play, and at what volume: the data asset
// "Data/Sounds". Each sound is a resource path of a clip ("Sounds/coin_1" is resources/Sounds/coin_1.wav).
struct SoundsData {
    static constexpr const char* Path = "Data/Sounds";

    struct Car {
        std::string Engine, NitroStart, NitroLoop;
        std::vector<std::string> Crash, Skid;
        // 0..1; the nitro plays at 0.7.
        float EngineVolume = 1, SkidVolume = 1, CrashVolume = 1;
    };
    struct Interface {
        std::vector<std::string> Click, Coin;
        std::string Purchase, Error, PowerUp, ChestOpen;
    };
    struct Music {
        std::vector<std::string> Tracks;
        // The music source's volume before the fade-up, and whether it loops.
        float StartVolume = 0;
        bool Loop = true;
    };
    Car CarSounds;
    Interface InterfaceSounds;
    Music MusicSounds;
};
void from_json(const data::Json& j, SoundsData& sounds);

// The clip at the resource path; null (with an error naming the path logged) when it is missing or
// broken, or when the path is empty.
std::shared_ptr<const AudioClip> LoadClip(const std::string& path);
// The clips of the paths that load; those that do not are logged and left out.
std::vector<std::shared_ptr<const AudioClip>> LoadClips(const std::vector<std::string>& paths);

// The car's sounds (CarAudio) on the car's root, with the clips and volumes of "Data/Sounds".
void AddCarAudio(GameObject& car);
// The object that plays the interface's sounds (UIAudio) and the music (MusicManager, its source and
// the low-pass filter that muffles it), surviving scene loads.
GameObject& CreateAudioObject();

} // namespace wr::content
