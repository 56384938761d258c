#pragma once

#include <map>
#include <string>

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace wr {

// The game's remote settings, read from the backend's title data "MainData".
struct TitleData {
    // Returns to the menu between two interstitial adverts.
    int GarageAdvEachNLoads = 10;

    // Reads the JSON object text; a missing member keeps its default, others are ignored. Throws
    // std::exception when the text is not a JSON object (or not JSON at all) or a member has the wrong
    // type or a number its field cannot hold.
    static TitleData FromJson(const std::string& text);
};

// Reads the title data from the backend once per application run, as soon as the backend client is
// signed in. Its object survives scene loads.
class TitleDataService : public Component {
public:
    // Title-data key of the game's record.
    static constexpr const char* MainDataKey = "MainData";

    // Exists from application start with the defaults; replaced when the title data arrives.
    static inline PerWorld<TitleData> Data{};
    static inline PerWorld<Ref<TitleDataService>> Instance{};

    void Awake() override;
    void Start() override;

    // What the request's answer does to Data.
    static void OnTitleData(const std::map<std::string, std::string>& data);

private:
    static Routine requestWhenSignedIn();
};

} // namespace wr
