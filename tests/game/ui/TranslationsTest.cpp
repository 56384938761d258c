/*
 * Gathers the translation keys the game uses and checks them against the English and Russian
 * tables. Keys come from the labels of two loaded scenes, from literals found by scanning the
 * source tree, and from the car data, and each is stored with the place it was found so that a
 * failure can name it. The two tables are then compared with each other, key by key and
 * placeholder by placeholder.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/GameScene.h"
#include "content/InitializationScene.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/GameFixture.h"
#include "game/profile/CarsData.h"
#include "game/profile/Localizator.h"
#include "game/ui/TranslateByKey.h"

namespace wr {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// Returns a copy, because the next Load changes the current table: English has to survive the
// loading of Russian for the two to be compared.
Table tableOf(const char* language) {
    EXPECT_TRUE(Localizator::Load(language)) << language;
    return Localizator::Lang.Get();
}

// Where each key was asked for, for the failure message.
using Keys = std::map<std::string, std::string>;

// The keys of every TranslateByKey of the running world, shown or hidden.
void addSceneKeys(Keys& keys, const char* scene) {
    std::vector<TranslateByKey*> labels;
    for (const auto& object : World::Current().Objects()) {
        labels.clear();
        object->GetComponents(labels);
        // emplace keeps the first entry for a key, so a key used in both scenes is reported under
        // the one walked first.
        for (const TranslateByKey* label : labels)
            keys.emplace(label->key, std::string(scene) + " scene, " + object->Name());
    }
}

// The keys that code asks the table for by a literal: Localizator::Get("...") in the sources.
void addCodeKeys(Keys& keys) {
    // Matches only a quoted literal right after the bracket: Get("play") yields play, while a key
    // held in a variable is passed over.
    const std::regex lookup(R"re(Localizator::Get\("([^"]+)"\))re");
    const std::filesystem::path root = std::filesystem::path(WALLRIDE_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() ||
            (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), lookup), end; it != end; ++it)
            keys.emplace((*it)[1].str(), std::filesystem::relative(entry.path(), root).string());
    }
}

class TranslationsTest : public test::GameFixture {};

TEST_F(TranslationsTest, EveryKeyTheGameAsksForIsInBothLanguages) {
    Keys keys;
    world.Scenes().LoadScene(content::InitializationSceneName);
    world.Frame(0.0);
    addSceneKeys(keys, content::InitializationSceneName);
    LoadGame();
    addSceneKeys(keys, content::GameSceneName);
    addCodeKeys(keys);
    // Car names are keys held in data, so the scan for literals cannot find them.
    for (const CarData& car : CarsData::Instance->Cars)
        keys.emplace(car.carName, "Data/CarsData, car " + std::to_string(car.id));
    keys.emplace("languageName", "the settings panel");
    // Without this floor a walk that found nothing would let the loop over the keys pass without
    // checking anything.
    ASSERT_GT(keys.size(), 60u) << "the walk found the scenes' texts";

    const Table english = tableOf("English");
    const Table russian = tableOf("Russian");
    for (const auto& [key, where] : keys) {
        EXPECT_TRUE(english.contains(key)) << "\"" << key << "\" (" << where << ") is missing from English";
        EXPECT_TRUE(russian.contains(key)) << "\"" << key << "\" (" << where << ") is missing from Russian";
    }
    // The two tables hold the same keys, and the same placeholders in each text.
    const std::regex placeholder(R"(\{[^}]*\})");
    // A multiset ignores order but counts repeats: "{0} of {1}" agrees with "{1}: {0}", while "{0}
    // {0}" does not agree with "{0}".
    auto placeholders = [&placeholder](const std::string& text) {
        std::multiset<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
            found.insert(it->str());
        return found;
    };
    for (const auto& [key, text] : english) {
        const auto other = russian.find(key);
        if (other == russian.end()) {
            ADD_FAILURE() << "\"" << key << "\" is in English but not in Russian";
            continue;
        }
        EXPECT_EQ(placeholders(text), placeholders(other->second)) << key;
    }
    // The loop above starts from the English keys, so a key found only in Russian shows up only
    // here.
    for (const auto& [key, text] : russian)
        EXPECT_TRUE(english.contains(key)) << "\"" << key << "\" is in Russian but not in English";
    EXPECT_EQ(russian.at("languageName"), "Русский");
    EXPECT_EQ(english.at("languageName"), "English");
}

} // namespace
} // namespace wr
