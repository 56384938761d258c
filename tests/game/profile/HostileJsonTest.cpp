// Hostile JSON texts reach every reader of the game: each takes its usual unreadable or broken path,
// reports why and keeps what it could not read.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetWorld.h"
#include "ProfileFixture.h"
#include "engine/data/DataJson.h"
#include "game/online/TitleDataService.h"
#include "game/profile/CarTuning.h"
#include "game/profile/ConfigError.h"
#include "game/profile/GameData.h"
#include "game/profile/Localizator.h"
#include "game/profile/RequiredAsset.h"
#include "game/track/ConfigCheck.h"

namespace wr {
namespace {

using test::ProfileWorld;

// Reason is looked for inside the error of several readers, so it has to be wording they share.
struct HostileText {
    const char* Name;
    std::string Text;
    const char* Reason; // in the reported error
};

// Each text fails in its own way. The nesting goes to 100,000 levels against a limit of 512, once
// inside a member and once ahead of an object; the second text is also malformed after its
// brackets, yet the depth is the expected reason. The byte 0xFF cannot occur in UTF-8. 1e999 is
// correct JSON syntax but lies beyond the largest double, about 1.8e308.
std::vector<HostileText> hostileTexts() {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    return {
        {"100,000 levels of nesting", "{\"x\":" + deep + ",\"b\":1}", "nested deeper than 512 levels"},
        {"100,000 levels before a sound text", deep + "{\"b\":1}", "nested deeper than 512 levels"},
        {"an invalid UTF-8 byte", "{\"Name\": \"car\xff\", \"b\": 1}", "ill-formed UTF-8 byte"},
        {"a number beyond a double", "{\"b\": 1e999}", "number overflow parsing '1e999'"},
    };
}

// Condition handed to FramesUntil, which needs something to call between frames.
bool initialized() {
    return ProfileManager::Initialized.Get();
}

// The error line logged that contains `text`, or "" when there is none.
std::string errorWith(std::string_view text) {
    // The first match wins, so the log has to be cleared before each reader or an older error
    // would be returned.
    for (const LogEntry& entry : Log::Entries())
        if (entry.Level == LogLevel::Error && entry.Message.find(text) != std::string::npos)
            return entry.Message;
    return "";
}

// Read builds its own world inside the call and must fetch the error before that world goes away.
// An empty result counts as a failure, since it cannot begin with Reported.
struct Reader {
    const char* Name;
    // Feeds the text to the reader and gives back the error it reported.
    std::function<std::string(const std::string&)> Read;
    const char* Reported; // the start of that error
    bool NamesTheReason = true;
};

TEST(HostileJsonTest, EveryReaderTakesItsUnreadablePathAndKeepsTheText) {
    const Reader readers[] = {
        {"stored profile",
         [](const std::string& text) {
             // The text is stored before Load, so Load meets it as a saved profile. The fallback
             // is a default profile with 100 soft coins, while the text itself moves to a separate
             // key.
             ProfileWorld world;
             Settings::SetString(ProfileManager::SettingsKey, text);
             ProfileManager::Load();
             EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 100) << "the default profile";
             EXPECT_EQ(Settings::GetString(ProfileManager::UnreadableKey), text) << "kept aside whole";
             return errorWith("Error while parsing ProfileData");
         },
         "Error while parsing ProfileData "},
        {"backend copy of the profile",
         [](const std::string& text) {
             auto backend = std::make_shared<FakeGameBackend>();
             backend->SignedIn = true;
             backend->UserData[ProfileManager::BackendKey] = text;
             ProfileWorld world(backend);
             ProfileManager::Load();
             // The backend copy is dealt with over later frames, so the test waits for
             // initialization before it looks at the money and the text kept aside.
             EXPECT_TRUE(world.FramesUntil(initialized));
             EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 100) << "the local profile stays";
             EXPECT_EQ(Settings::GetString(ProfileManager::UnreadableBackendKey), text) << "kept aside whole";
             return errorWith("Error while parsing the backend PlayerData");
         },
         "Error while parsing the backend PlayerData "},
        {"configuration check of Data/GameData",
         [](const std::string& text) {
             test::ResourceCopy resources;
             resources.Write(std::string(GameData::Path) + ".json", text);
             resources.Use();
             // The error comes from the returned problem here, not from the log.
             const std::optional<ConfigProblem> problem = CheckConfiguration();
             return problem ? problem->ToString() : std::string();
         },
         "Data/GameData: is not valid JSON: "},
        {"required asset Data/CarTuning",
         [](const std::string& text) {
             test::AssetWorld assets;
             assets.Write(std::string(CarTuning::Path) + ".json", text);
             assets.Start();
             // A required asset fails in two ways at once: the caller gets an exception, and the
             // log gets the line returned below.
             EXPECT_THROW(ReadRequiredAsset<CarTuning>(CarTuning::Path), ConfigError);
             return errorWith("Broken data asset");
         },
         "Broken data asset Data/CarTuning: not valid JSON: "},
        {"localization table",
         [](const std::string& text) {
             test::AssetWorld assets;
             assets.Write("Localizations/English.json", text);
             assets.Start();
             EXPECT_FALSE(Localizator::Load("English"));
             return errorWith("Localizations/English");
         },
         "Resource Localizations/English is not valid JSON: "},
        {"title data",
         [](const std::string& text) {
             World world;
             // Set to 3 so that the 10 expected afterwards proves the defaults were put back, not
             // merely that the old value was left alone.
             TitleDataService::Data->GarageAdvEachNLoads = 3;
             TitleDataService::OnTitleData({{TitleDataService::MainDataKey, text}});
             EXPECT_EQ(TitleDataService::Data->GarageAdvEachNLoads, 10) << "the defaults";
             return errorWith("Title data");
         },
         "Error while parsing Title data", false},
    };
    // Every text goes to every reader, 4 by 6, which makes 24 combinations; the trace names the
    // pair that failed.
    for (const HostileText& hostile : hostileTexts()) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(reader.Name) + ", " + hostile.Name);
            Log::Clear();
            const std::string reported = reader.Read(hostile.Text);
            EXPECT_EQ(reported.rfind(reader.Reported, 0), 0u) << reported;
            // The title data reader is checked only for the start of its message, not for the
            // reason.
            if (reader.NamesTheReason) {
                EXPECT_NE(reported.find(hostile.Reason), std::string::npos) << reported;
            }
        }
    }
}

} // namespace
} // namespace wr
