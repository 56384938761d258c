/*
 * Runs CheckConfiguration() over the shipped data files and over copies holding a single defect,
 * and compares the problem it returns by file, member path and message. The table-driven test
 * gives each case a fresh asset world, copies the shipped files in, overwrites or removes one of
 * them, starts the world and then registers content before checking. Indices and member paths in
 * the table refer to the shipped data, so reordering or shortening those files shifts what is
 * expected here.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "engine/Resources.h"
#include "game/profile/AssetWorld.h"
#include "game/track/ConfigCheck.h"

namespace wr {
namespace {

using Json = nlohmann::ordered_json;

// Parses a fresh copy on each call, so an edit made for one case cannot reach the next. A file
// that cannot be opened leaves nothing to parse, and Json::parse throws instead of returning an
// empty document.
Json shipped(const std::string& file) {
    std::ifstream in(Resources::Root() / "Data" / (file + ".json"));
    return Json::parse(in);
}

// Content is registered before the check because template paths in the data are matched against
// the registered templates. An empty optional means the configuration is sound; ToString() runs
// only when the expectation fails, so the empty optional is not dereferenced.
TEST(ConfigCheckTest, TheShippedConfigurationIsSound) {
    World world;
    RegisterContent();
    const auto problem = CheckConfiguration();
    EXPECT_FALSE(problem) << problem->ToString();
}

// One asset of the shipped configuration broken at a time: the check names the file and the member as
// written, and says what is wrong.
TEST(ConfigCheckTest, ABrokenAssetIsNamedByItsFileAndMember) {
    // File has neither directory nor extension; the loop adds "Data/" and ".json". An empty Member
    // stands for a problem with the file as a whole, and Message needs to be only a part of the
    // reported text.
    struct Case {
        const char* File;
        std::function<void(Json&)> Break; // null: the file is missing
        const char* Member;
        const char* Message;
    };
    // Some values are picked to hit one particular rule. 4294967297 is 2^32 + 1, which would
    // become 1 if cut to 32 bits, so the range has to be checked on the full number. A reward
    // turned into a "car" is reported at IdValue, because its 0 is then taken as a car id.
    // Appending 99 to CarsOrder is expected at index 8, so the shipped list has 8 entries. Mind
    // that operator[] on a mistyped key adds the key instead of failing.
    const std::vector<Case> cases = {
        {"ContentData", [](Json& j) { j["UpgradesInfo"][2]["LevelsInfo"][3].erase("Count"); },
         "UpgradesInfo[2].LevelsInfo[3].Count", "is missing"},
        {"ContentData",
         [](Json& j) {
             // The table is found by name, not by position. With the whole entry gone there is no
             // element left to point at, so the expected member is the array itself.
             for (size_t i = 0; i < j["UpgradesInfo"].size(); ++i)
                 if (j["UpgradesInfo"][i]["Name"] == "keys")
                     j["UpgradesInfo"].erase(i);
         },
         "UpgradesInfo", "has no table for the upgrade \"keys\""},
        {"ContentData", [](Json& j) { j["UpgradesInfo"][0]["LevelsInfo"][1]["Type"] = "Gold"; },
         "UpgradesInfo[0].LevelsInfo[1].Type", "\"Gold\" is no MoneyType"},
        {"ContentData", [](Json& j) { j["UpgradesInfo"][1]["LevelsInfo"][2]["Type"] = 1; },
         "UpgradesInfo[1].LevelsInfo[2].Type", "must be Soft, Details or Keys"},
        {"ContentData", [](Json& j) { j["QuestsLevels"][0]["quests"][0]["targetNumber"] = "3"; },
         "QuestsLevels[0].quests[0].targetNumber", "must be a whole number, not string"},
        {"ContentData", [](Json& j) { j["ChestItems"][0]["Weight"] = -5; }, "ChestItems[0].Weight",
         "must not be negative"},
        {"CarsData", [](Json& j) { j["Cars"][1]["price"]["Count"] = "ten"; }, "Cars[1].price.Count",
         "must be a whole number, not string"},
        {"CarsData", [](Json& j) { j["Cars"][0]["id"] = 4294967297LL; }, "Cars[0].id",
         "must be a whole number from -2147483648 to 2147483647"},
        {"CarsData", [](Json& j) { j["CarsOrder"].push_back(99); }, "CarsOrder[8]", "names car 99"},
        {"CarsData", [](Json& j) { j["Cars"][3]["upgrades"].erase("shieldSeconds"); },
         "Cars[3].upgrades.shieldSeconds", "is missing"},
        {"GameData", [](Json& j) { j["StartCarId"] = 42; }, "StartCarId", "names car 42"},
        {"GameData", [](Json& j) { j.erase("StartCarId"); }, "StartCarId", "is missing"},
        {"GameData", [](Json& j) { j["Bonuses"][3]["templatePath"] = "Bonuses/none"; },
         "Bonuses[3].templatePath", "no template is registered as \"Bonuses/none\""},
        {"GameData", [](Json& j) { j["Obstacles"][4]["id"] = 1; }, "Obstacles[4].id",
         "obstacle id 1 is used by Obstacles[0].id already"},
        {"GameData", [](Json& j) { j["ChestsPacks"][2]["rewards"][1]["Type"] = "car"; },
         "ChestsPacks[2].rewards[1].IdValue", "names car 0"},
        {"Tubes", [](Json& j) { j["Tubes"][5]["Obstacles"][0]["id"] = 99; }, "Tubes[5].Obstacles[0].id",
         "obstacle 99 is not among the Obstacles of Data/GameData"},
        {"Tubes", [](Json& j) { j["Tubes"][0]["Bonuses"][0].erase("zPosition"); },
         "Tubes[0].Bonuses[0].zPosition", "is missing"},
        {"Tubes", [](Json& j) { j["Tubes"] = Json::array(); }, "Tubes", "must hold at least one layout"},
        {"Tubes", [](Json& j) { j = "not an object"; }, "", "must be an object, not string"},
        {"Tubes", nullptr, "", "is missing or cannot be read"},
        // Booleans are not numbers.
        {"ContentData", [](Json& j) { j["QuestsLevels"][0]["quests"][0]["targetNumber"] = true; },
         "QuestsLevels[0].quests[0].targetNumber", "must be a whole number, not boolean"},
        {"ContentData", [](Json& j) { j["UpgradesInfo"][0]["LevelsInfo"][1]["Value"] = true; },
         "UpgradesInfo[0].LevelsInfo[1].Value", "must be a number, not boolean"},
        {"CarsData", [](Json& j) { j["Cars"][0]["upgrades"]["magnetSeconds"] = false; },
         "Cars[0].upgrades.magnetSeconds", "must be a number, not boolean"},
        {"GameData", [](Json& j) { j["MaxUpgradeLevel"] = true; }, "MaxUpgradeLevel",
         "must be a whole number, not boolean"},
        // A layout the pools cannot hold.
        {"Tubes",
         [](Json& j) {
             Json& obstacles = j["Tubes"][2]["Obstacles"];
             // A copy, not a reference: push_back may reallocate the array and would leave a
             // reference to its first element dangling. Repeating a valid obstacle keeps the count
             // as the only defect.
             const Json first = obstacles[0];
             while (obstacles.size() < 5000)
                 obstacles.push_back(first);
         },
         "Tubes[2].Obstacles", "holds 5000 obstacles; a layout holds at most 50"},
        {"Tubes",
         [](Json& j) {
             Json& bonuses = j["Tubes"][3]["Bonuses"];
             const Json first = bonuses[0];
             // 201 is one more than the limit of 200, so this case tests the exact boundary.
             while (bonuses.size() < 201)
                 bonuses.push_back(first);
         },
         "Tubes[3].Bonuses", "holds 201 pickups; a layout holds at most 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Member);
        test::AssetWorld assets;
        assets.CopyFrom(Resources::Root());
        const std::string broken = std::string("Data/") + c.File + ".json";
        if (c.Break) {
            Json j = shipped(c.File);
            c.Break(j);
            assets.Write(broken, j.dump());
        } else {
            assets.Remove(broken);
        }
        assets.Start();
        RegisterContent();
        const auto problem = CheckConfiguration();
        // ASSERT, because the lines below dereference the problem. A failure here leaves the whole
        // test, so the remaining cases do not run.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->File, std::string("Data/") + c.File);
        EXPECT_EQ(problem->Member, c.Member);
        EXPECT_NE(problem->Message.find(c.Message), std::string::npos) << problem->Message;
    }
}

TEST(ConfigCheckTest, TextThatIsNotJsonIsReportedForTheWholeFile) {
    test::AssetWorld assets;
    assets.Write("Data/CarsData.json", "{\"Cars\": [");
    assets.Start();
    const auto problem = CheckConfiguration();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->File, "Data/CarsData");
    EXPECT_EQ(problem->Member, "");
    // rfind with position 0 matches only at the start of the string. The parser's own wording
    // after the prefix is left open.
    EXPECT_EQ(problem->ToString().rfind("Data/CarsData: is not valid JSON: ", 0), 0u) << problem->ToString();
}

} // namespace
} // namespace wr
