/*
 * A routine polls the backend client until it is signed in, asks once for the title data, and
 * passes the answer to OnTitleData, which replaces the shared Data as a whole. Until then, or
 * after a failed request, readers get the values Data already holds.
 */
#include "game/online/TitleDataService.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/data/DataJson.h"
#include "platform/GameBackend.h"

namespace wr {

namespace {
constexpr float PollSeconds = 0.2f;
} // namespace

TitleData TitleData::FromJson(const std::string& text) {
    const data::Json json = data::ParseJson(text);
    if (!json.is_object())
        throw std::invalid_argument("MainData is not a JSON object");
    TitleData title;
    // A whole number that fits; a text, a fraction or 1e12 throws and the defaults stay.
    if (auto member = json.find("GarageAdvEachNLoads"); member != json.end())
        data::ReadMember(&*member, "GarageAdvEachNLoads", title.GarageAdvEachNLoads);
    return title;
}

void TitleDataService::Awake() {
    Instance = Self<TitleDataService>();
    World::Current().DontDestroyOnLoad(GetTransform().Root().Object());
}

void TitleDataService::Start() {
    StartRoutine(requestWhenSignedIn());
}

Routine TitleDataService::requestWhenSignedIn() {
    while (!GameBackend::Instance->IsSignedIn())
        co_await WaitForSeconds(PollSeconds);
    GameBackend::Instance->GetTitleData(OnTitleData, [](const BackendError& error) {
        Log::Warning("Got error getting titleData:");
        Log::Warning(error.Report);
    });
}

void TitleDataService::OnTitleData(const std::map<std::string, std::string>& data) {
    auto found = data.find(MainDataKey);
    // An answer without the record keeps the current Data, whereas a record that cannot be read
    // resets it to the defaults.
    if (found == data.end()) {
        Log::Info("No MainData");
        return;
    }
    try {
        // FromJson fills a separate object, so a throw halfway through never leaves a partly read
        // record in Data.
        Data = TitleData::FromJson(found->second);
    } catch (const std::exception&) {
        Log::Error("Error while parsing Title data");
        Data = TitleData{};
    }
}

} // namespace wr
