/*
 * Turns the sound asset into playing components: tables of fields bind its JSON keys to
 * SoundsData, and two builders copy the resulting clips and volumes onto the car and onto a
 * separate audio object. Each builder fetches the asset through soundsData, resolves the paths
 * with LoadClip or LoadClips, and assigns the results to components it has just added. A path that
 * yields no clip leaves a null or a shorter list and does not stop the building.
 */
#include "content/Sounds.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/data/Record.h"
#include "game/car/CarAudio.h"
#include "game/presentation/MusicManager.h"
#include "game/presentation/SoundVolumes.h"
#include "game/presentation/UIAudio.h"

namespace wr::content {

namespace {

// Crash and Skid bind to lists of paths, while the other sounds here bind to one path each. A
// key's type in the asset has to match its member.
constexpr auto carFields = data::Fields<SoundsData::Car>(
    "Car", data::Required("Engine", &SoundsData::Car::Engine),
    data::Required("NitroStart", &SoundsData::Car::NitroStart),
    data::Required("NitroLoop", &SoundsData::Car::NitroLoop),
    data::Required("Crash", &SoundsData::Car::Crash), data::Required("Skid", &SoundsData::Car::Skid),
    data::Required("EngineVolume", &SoundsData::Car::EngineVolume),
    data::Required("SkidVolume", &SoundsData::Car::SkidVolume),
    data::Required("CrashVolume", &SoundsData::Car::CrashVolume));

constexpr auto interfaceFields =
    data::Fields<SoundsData::Interface>("Interface", data::Required("Click", &SoundsData::Interface::Click),
                                        data::Required("Coin", &SoundsData::Interface::Coin),
                                        data::Required("Purchase", &SoundsData::Interface::Purchase),
                                        data::Required("Error", &SoundsData::Interface::Error),
                                        data::Required("PowerUp", &SoundsData::Interface::PowerUp),
                                        data::Required("ChestOpen", &SoundsData::Interface::ChestOpen));

constexpr auto musicFields =
    data::Fields<SoundsData::Music>("Music", data::Required("Tracks", &SoundsData::Music::Tracks),
                                    data::Required("StartVolume", &SoundsData::Music::StartVolume),
                                    data::Required("Loop", &SoundsData::Music::Loop));

// The keys differ from the member names here: "Car" fills CarSounds, for example. Renaming a
// member leaves the asset valid, but renaming a key does not.
constexpr auto soundsFields =
    data::Fields<SoundsData>("Sounds", data::Required("Car", &SoundsData::CarSounds),
                             data::Required("Interface", &SoundsData::InterfaceSounds),
                             data::Required("Music", &SoundsData::MusicSounds));

// The data asset, or an empty one (every sound silent) when it cannot be read; the loader has logged why.
std::shared_ptr<const SoundsData> soundsData() {
    if (auto loaded = Resources::Load<SoundsData>(SoundsData::Path))
        return loaded;
    // Callers dereference the result without a check, so null must not leave this function. The
    // default record has empty paths, car volumes of 1 and a music volume of 0.
    return std::make_shared<const SoundsData>();
}

} // namespace

// The overloads for the nested structs are not in the header; they serve the reading of the whole
// asset below.
void from_json(const data::Json& j, SoundsData::Car& car) {
    data::ReadFields(j, car, carFields);
}

void from_json(const data::Json& j, SoundsData::Interface& sounds) {
    data::ReadFields(j, sounds, interfaceFields);
}

void from_json(const data::Json& j, SoundsData::Music& music) {
    data::ReadFields(j, music, musicFields);
}

void from_json(const data::Json& j, SoundsData& sounds) {
    data::ReadFields(j, sounds, soundsFields);
}

std::shared_ptr<const AudioClip> LoadClip(const std::string& path) {
    // An empty path stands for no sound, so Resources is not asked for it.
    if (path.empty())
        return nullptr;
    return Resources::LoadAudioClip(path);
}

std::vector<std::shared_ptr<const AudioClip>> LoadClips(const std::vector<std::string>& paths) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    // Order and duplicates are kept, but a failed path leaves no gap, so positions need not match
    // the input: if the second of three paths fails, the third clip lands at index 1.
    for (const std::string& path : paths)
        if (auto clip = LoadClip(path))
            clips.push_back(std::move(clip));
    return clips;
}

void AddCarAudio(GameObject& car) {
    // This pointer has to stay in scope while the clips are assigned, because sounds refers into
    // the record it holds.
    const auto data = soundsData();
    const SoundsData::Car& sounds = data->CarSounds;
    // The fields are filled after AddComponent returns, so the component's constructor cannot
    // count on them.
    CarAudio& audio = car.AddComponent<CarAudio>();
    audio.engineSound = LoadClip(sounds.Engine);
    audio.nitroStart = LoadClip(sounds.NitroStart);
    audio.nitroLoop = LoadClip(sounds.NitroLoop);
    audio.crashSounds = LoadClips(sounds.Crash);
    audio.skidSounds = LoadClips(sounds.Skid);
    audio.EngineVolume = sounds.EngineVolume;
    audio.SkidVolume = sounds.SkidVolume;
    audio.CrashVolume = sounds.CrashVolume;
}

GameObject& CreateAudioObject() {
    const auto data = soundsData();
    const SoundsData& sounds = *data;
    GameObject& object = GameObject::Create("Audio");
    SoundVolumes::Apply();

    UIAudio& ui = object.AddComponent<UIAudio>();
    const SoundsData::Interface& interface = sounds.InterfaceSounds;
    ui.click = LoadClips(interface.Click);
    ui.coin = LoadClips(interface.Coin);
    ui.purchase = LoadClip(interface.Purchase);
    ui.error = LoadClip(interface.Error);
    ui.powerUp = LoadClip(interface.PowerUp);
    ui.chestOpen = LoadClip(interface.ChestOpen);

    // The music on an object of its own: its low-pass muffles it, not the interface's sounds.
    GameObject& musicObject = GameObject::Create("Music", &object.GetTransform());
    AudioSource& music = musicObject.AddComponent<AudioSource>();
    // With the default record this is 0, so the source starts silent.
    music.Volume = sounds.MusicSounds.StartVolume;
    music.Loop = sounds.MusicSounds.Loop;
    music.Group = AudioGroup::Music;
    musicObject.AddComponent<AudioLowPassFilter>().CutoffFrequency = MusicManager::OpenCutoff;
    // No clip is put on the source here; the manager receives the whole list together with the
    // source.
    MusicManager& manager = musicObject.AddComponent<MusicManager>();
    manager.clips = LoadClips(sounds.MusicSounds.Tracks);
    manager.source = music.Self<AudioSource>();
    return object;
}

} // namespace wr::content
