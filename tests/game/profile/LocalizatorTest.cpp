/*
 * Checks how Localizator picks a language, looks up texts, fills placeholders and handles broken
 * tables. The device language decides only the first choice, which is stored as a number under
 * "Language" and then selects the table. A key without a text comes back as itself, and a failed
 * Load leaves the table in use untouched.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/Localizator.h"

namespace wr {
namespace {

// Get is called with no Load and no Localizator component beforehand, so the lookup has to work
// without either.
TEST(LocalizatorTest, TextsComeFromTheShippedEnglishTableAndAMissingKeyIsItself) {
    World world;
    Application::SetDeviceLanguage(SystemLanguage::English);
    EXPECT_EQ(Localizator::Get("languageName"), "English");
    EXPECT_NE(Localizator::Get("shield_tip").find("{0}"), std::string::npos) << "a format with a placeholder";
    EXPECT_EQ(Localizator::Get("no_such_key"), "no_such_key");
}

// An unknown device language falls back to English, stored as 10. The final switch to Russian
// matters for the two English cases: the language must stay 10 and not become 30.
TEST(LocalizatorTest, TheFirstStartTakesTheDevicesLanguageAndStoresIt) {
    struct Case {
        SystemLanguage device;
        int stored;
        const char* play;
    };
    for (const Case& c :
         {Case{SystemLanguage::Russian, 30, "ИГРАТЬ"}, Case{SystemLanguage::English, 10, "PLAY"},
          Case{SystemLanguage::Unknown, 10, "PLAY"}}) {
        World world;
        Application::SetDeviceLanguage(c.device);
        GameObject::Create("Services").AddComponent<Localizator>();
        EXPECT_EQ(Settings::GetInt("Language"), c.stored);
        EXPECT_EQ(Localizator::Get("play"), c.play);
        // Later starts keep the stored choice whatever the device says.
        Application::SetDeviceLanguage(SystemLanguage::Russian);
        EXPECT_EQ(int(Localizator::language()), c.stored);
    }
}

// The whole language part has to match, not just its first letters: "ru_RU.UTF-8" is Russian, but
// "rus" is unknown.
TEST(LocalizatorTest, TheDeviceLanguageIsTheLocalesLanguage) {
    EXPECT_EQ(Application::LanguageOfLocale("ru_RU.UTF-8"), SystemLanguage::Russian);
    EXPECT_EQ(Application::LanguageOfLocale("ru"), SystemLanguage::Russian);
    EXPECT_EQ(Application::LanguageOfLocale("en_GB.UTF-8@euro"), SystemLanguage::English);
    EXPECT_EQ(Application::LanguageOfLocale("C.UTF-8"), SystemLanguage::Unknown);
    EXPECT_EQ(Application::LanguageOfLocale(""), SystemLanguage::Unknown);
    EXPECT_EQ(Application::LanguageOfLocale("rus"), SystemLanguage::Unknown);
}

TEST(LocalizatorTest, FormatFillsEveryPlaceholder) {
    EXPECT_EQ(Localizator::Format("x{0}", "3"), "x3");
    EXPECT_EQ(Localizator::Format("{0} of {0}", "2"), "2 of 2");
    EXPECT_EQ(Localizator::Format("no placeholder", "2"), "no placeholder");
}

TEST(LocalizatorTest, ABrokenTableIsReportedAndLosesNothing) {
    test::AssetWorld assets;
    assets.Write("Localizations/English.json", R"({"hello": "Hello", "count": 3, "list": ["a"]})");
    assets.Write("Localizations/Broken.json", R"({"hello": )");
    assets.Write("Localizations/List.json", R"(["hello"])");
    assets.Start();
    EXPECT_TRUE(Localizator::Load("English"));
    EXPECT_EQ(Localizator::Get("hello"), "Hello");
    EXPECT_EQ(Localizator::Get("count"), "count") << "a value that is not a text is left out";
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"count\""));

    // Three different failures: text cut short, valid JSON that is an array, and a file that was
    // not written.
    EXPECT_FALSE(Localizator::Load("Broken"));
    EXPECT_FALSE(Localizator::Load("List"));
    EXPECT_FALSE(Localizator::Load("Missing"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Localizations/List is not an object"));
    EXPECT_EQ(Localizator::Get("hello"), "Hello") << "the table in use stays";
}

} // namespace
} // namespace wr
