/*
 * Checks the layout catalogue and the tube materials, first with small hand-written assets and
 * then with the resources that ship with the game. Files are written before the asset world
 * starts, because starting it loads them into the shared TubesData instance. A fill number is then
 * turned into a difficulty level, and a random layout of that level is drawn. The later tests hold
 * the shipped catalogue to the rules that the draw and the pools rely on, and to a rising
 * difficulty.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Rendering.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/GameData.h"
#include "game/track/TubesData.h"

namespace wr {
namespace {

// A catalogue with one layout per listed level (ids level * 10 + k, k counting from 1).
std::string catalogue(const std::vector<std::pair<int, int>>& levelsAndCounts) {
    // The pair {1, 3} gives ids 11, 12 and 13. Ids stay unique up to ten layouts per level; an
    // eleventh of level 0 would get id 11, the same as the first of level 1.
    nlohmann::ordered_json tubes = nlohmann::ordered_json::array();
    for (auto [level, count] : levelsAndCounts)
        for (int k = 1; k <= count; ++k)
            tubes.push_back({{"id", level * 10 + k}, {"DifficultyLevel", level}});
    return nlohmann::ordered_json{{"Tubes", tubes}}.dump();
}

TEST(TubesDataTest, ReadsEveryFieldOfALayout) {
    test::AssetWorld assets;
    assets.Write("Data/Tubes.json", R"({"Tubes": [{
        "id": 77, "DifficultyLevel": 3, "TubeMaterialName": "tube_night",
        "Bonuses": [{"id": 1, "zPosition": 20.5, "zRotation": 180}, {"id": 8, "zPosition": 90, "zRotation": -30}],
        "Obstacles": [{"id": 5, "zPosition": 60, "zRotation": 45, "rotataionSpeed": -90, "rotationOffset": 120}]}]})");
    assets.Start();
    const std::vector<TubeData>& tubes = TubesData::Instance->Tubes;
    // Fields carry distinct values where a mix-up is likely, and negative angles must come back as
    // written: -30 is not turned into 330.
    ASSERT_EQ(tubes.size(), 1u);
    const TubeData& tube = tubes[0];
    EXPECT_EQ(tube.id, 77);
    EXPECT_EQ(tube.DifficultyLevel, 3);
    EXPECT_EQ(tube.TubeMaterialName, "tube_night");
    ASSERT_EQ(tube.Bonuses.size(), 2u);
    EXPECT_EQ(tube.Bonuses[0].id, 1);
    EXPECT_FLOAT_EQ(tube.Bonuses[0].zPosition, 20.5f);
    EXPECT_FLOAT_EQ(tube.Bonuses[0].zRotation, 180);
    EXPECT_FLOAT_EQ(tube.Bonuses[1].zRotation, -30);
    ASSERT_EQ(tube.Obstacles.size(), 1u);
    const ObstacleData& saw = tube.Obstacles[0];
    EXPECT_EQ(saw.id, 5);
    EXPECT_FLOAT_EQ(saw.zPosition, 60);
    EXPECT_FLOAT_EQ(saw.zRotation, 45);
    EXPECT_FLOAT_EQ(saw.rotataionSpeed, -90);
    EXPECT_FLOAT_EQ(saw.rotationOffset, 120);

    // Writing must use the same odd key spelling as reading, or existing catalogues would lose the
    // speed. Reading the written form back closes the circle.
    auto written = nlohmann::ordered_json(tube);
    EXPECT_TRUE(written["Obstacles"][0].contains("rotataionSpeed"));
    EXPECT_EQ(written.get<TubeData>().Obstacles[0].rotationOffset, 120);
}

TEST(TubesDataTest, FillNumberPicksDifficultyByThreesWithinTheLevelsPresent) {
    // Levels are listed in rising order, as the checks at the end take the first as the minimum
    // and the last as the maximum.
    struct Case {
        std::vector<std::pair<int, int>> levels; // level, layouts of that level
        std::map<int, int> fillToLevel;
    };
    // The level is the fill number divided by 3, held within the levels present. In the first
    // catalogue fill 5 gives 1, fill 30 gives 10 and is cut to 2, and fill -4 gives -1 and is
    // raised to 0. In the second, fill 0 is raised to 2 and fill 100 is cut to 3.
    for (const Case& c : std::vector<Case>{
             {{{0, 2}, {1, 2}, {2, 2}},
              {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {8, 2}, {30, 2}, {-4, 0}}},
             {{{2, 1}, {3, 1}}, {{0, 2}, {8, 2}, {9, 3}, {100, 3}}},
         }) {
        // Each case needs its own asset world, because the grouping by level is built once per
        // load.
        test::AssetWorld assets;
        assets.Write("Data/Tubes.json", catalogue(c.levels));
        assets.Start();
        // The layout within a level is random, so ten draws are made to catch one that strays to
        // another level.
        for (auto [fill, level] : c.fillToLevel)
            for (int draw = 0; draw < 10; ++draw)
                ASSERT_EQ(TubesData::generateTubeByIndex(fill).DifficultyLevel, level) << "fill " << fill;
        EXPECT_EQ(TubesData::MinDifficultyLevel(), c.levels.front().first);
        EXPECT_EQ(TubesData::MaxDifficultyLevel(), c.levels.back().first);
    }
}

// The argument 4 ends at level 1, the highest present, whose ids are 11 to 13. With even draws,
// the chance that 200 of them miss one of three layouts is negligible. An id of 1 in the set would
// mean that level 0 leaked in.
TEST(TubesDataTest, DrawsEveryLayoutOfTheLevelAndOnlyThose) {
    test::AssetWorld assets;
    assets.Write("Data/Tubes.json", catalogue({{0, 1}, {1, 3}}));
    assets.Start();
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(TubesData::GetRandomTube(4).id);
    EXPECT_EQ(seen, (std::set<int>{11, 12, 13}));
    EXPECT_EQ(TubesData::generateTubeByIndex(2).id, 1) << "a level of one layout always gives it";
}

TEST(TubesDataTest, AddTubeReplacesInPlaceOrAppendsButTheGroupingStays) {
    test::AssetWorld assets;
    assets.Write("Data/Tubes.json", catalogue({{0, 2}}));
    assets.Start();
    TubesData& tubes = *TubesData::Instance;
    // Asking for a layout first makes sure the grouping exists before the list is changed.
    EXPECT_EQ(TubesData::generateTubeByIndex(0).DifficultyLevel, 0);

    // Id 2 is already at index 1, so the list keeps its size and order. The list holds layouts by
    // value, so these local objects need not outlive the call.
    TubeData replacement(2);
    replacement.DifficultyLevel = 5;
    tubes.AddTube(&replacement);
    ASSERT_EQ(tubes.Tubes.size(), 2u);
    EXPECT_EQ(tubes.Tubes[1].DifficultyLevel, 5);
    TubeData added(99);
    tubes.AddTube(&added);
    // A null pointer is ignored, which is why the size is 3 and not 4.
    tubes.AddTube(nullptr);
    ASSERT_EQ(tubes.Tubes.size(), 3u);
    EXPECT_EQ(tubes.Tubes[2].id, 99);

    // The list now holds a layout of level 5, but the highest known level stays 0, and even fill
    // 30 is held to it. Layouts added later can be saved but do not change which levels are drawn.
    EXPECT_EQ(TubesData::MaxDifficultyLevel(), 0) << "the grouping is built once";
    EXPECT_EQ(TubesData::generateTubeByIndex(30).DifficultyLevel, 0);
}

TEST(TubesDataTest, MaterialsComeFromTheMaterialsFolder) {
    test::AssetWorld assets;
    assets.Write("Data/Tubes.json", catalogue({{0, 1}}));
    // The file names sort opposite to the material names: a_steel comes before b_copper, but
    // copper before steel. The fallback below therefore shows that the order follows the name
    // inside the file.
    assets.Write("Materials/b_copper.json",
                 R"({"Name": "copper", "Color": [0.8, 0.5, 0.3, 1], "Tiling": [5, 40]})");
    assets.Write("Materials/a_steel.json", R"({"Name": "steel"})");
    // A tiling takes two numbers, so the third makes this file invalid. It must be logged and
    // skipped without losing the other two.
    assets.Write("Materials/broken.json", R"({"Name": "broken", "Tiling": [1, 2, 3]})");
    assets.Start();
    TubesData& tubes = *TubesData::Instance;
    ASSERT_EQ(tubes.Materials.size(), 2u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Materials/broken"));
    EXPECT_EQ(tubes.GetMaterialByName("copper")->Tiling, glm::vec2(5, 40));
    // An unknown name gives a usable material instead of null, so callers can read it straight
    // away.
    EXPECT_EQ(tubes.GetMaterialByName("marble")->Name, "copper") << "the first name in order stands in";

    std::set<std::string> drawn;
    for (int i = 0; i < 100; ++i)
        drawn.insert(tubes.GetRandomMaterial()->Name);
    EXPECT_EQ(drawn, (std::set<std::string>{"copper", "steel"}));
}

TEST(TubesDataTest, EmptyCatalogueGivesEmptyLayouts) {
    test::AssetWorld assets;
    assets.Write("Data/Tubes.json", R"({"Tubes": []})");
    assets.Start();
    // With no levels to choose from, the draw still gives a layout, just an empty one, and logs an
    // error. A segment filled from it simply has nothing to place.
    const TubeData& tube = TubesData::generateTubeByIndex(3);
    EXPECT_TRUE(tube.Obstacles.empty());
    EXPECT_TRUE(tube.Bonuses.empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "holds no layouts"));
    // No material files were written either, and here null is the answer, so callers must check
    // for it.
    EXPECT_EQ(TubesData::Instance->GetRandomMaterial(), nullptr);
}

} // namespace
} // namespace wr

namespace wr {
namespace {

// The catalogue that ships in resources/Data: every level from 0 up is present with at least 12 layouts
// (so that a level's layouts do not repeat within a few segments), and every layout uses templates the
// game configuration has, its obstacles between z 25 and 175 and its pickups within the segment.
TEST(ShippedTubesTest, CatalogueCoversEveryLevelWithKnownTemplates) {
    test::AssetWorld assets;
    // This loads the real resource folder instead of files written by the test, so a change to the
    // shipped data alone can make it fail.
    assets.StartAt(WALLRIDE_RESOURCE_DIR);
    const TubesData& tubes = *TubesData::Instance;
    const GameData& game = *GameData::Instance;
    EXPECT_EQ(TubesData::MinDifficultyLevel(), 0);
    EXPECT_GE(TubesData::MaxDifficultyLevel(), 7);

    std::map<int, int> perLevel;
    std::set<int> ids;
    std::set<int> obstacleIds;
    for (const ObstacleTemplate& obstacle : game.Obstacles)
        obstacleIds.insert(obstacle.id);
    for (const TubeData& tube : tubes.Tubes) {
        // Inserting an id that is already in the set returns false, which reports the repeat. Ids
        // must be unique because adding a layout with a known id replaces the old one.
        EXPECT_TRUE(ids.insert(tube.id).second) << "duplicate layout id " << tube.id;
        ++perLevel[tube.DifficultyLevel];
        for (const ObstacleData& obstacle : tube.Obstacles) {
            EXPECT_TRUE(obstacleIds.count(obstacle.id)) << "layout " << tube.id;
            EXPECT_GE(obstacle.zPosition, 25) << "layout " << tube.id;
            EXPECT_LE(obstacle.zPosition, 175) << "layout " << tube.id;
        }
        for (const BonusData& bonus : tube.Bonuses) {
            EXPECT_NE(game.GetBonusByID(bonus.id), nullptr) << "layout " << tube.id;
            EXPECT_GE(bonus.zPosition, 0);
            EXPECT_LE(bonus.zPosition, 200);
        }
    }
    // The loop walks the numbers from lowest to highest, not the map's entries, so a missing level
    // is seen: the lookup creates it with a count of 0, which fails the check.
    for (int level = TubesData::MinDifficultyLevel(); level <= TubesData::MaxDifficultyLevel(); ++level)
        EXPECT_GE(perLevel[level], 12) << "layouts of level " << level;
    EXPECT_FALSE(TubesData::Instance->Materials.empty());
    // The whole load must be silent, which also covers faults that were logged and skipped, such
    // as a broken material file.
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

// The run grows harder level by level: every level holds more obstacles per segment, and more turning
// ones, than the level before it on average; the lowest level already asks for steering in every layout.
TEST(ShippedTubesTest, EveryLevelIsBusierThanTheOneBefore) {
    test::AssetWorld assets;
    assets.StartAt(WALLRIDE_RESOURCE_DIR);
    // The map keeps levels in rising order, so its first entry is the lowest and each later one
    // can be compared with the one before. The pointers refer into the loaded list, which must not
    // change while they are in use.
    std::map<int, std::vector<const TubeData*>> levels;
    for (const TubeData& tube : TubesData::Instance->Tubes)
        levels[tube.DifficultyLevel].push_back(&tube);
    ASSERT_FALSE(levels.empty());
    for (const TubeData* tube : levels.begin()->second)
        EXPECT_GE(tube->Obstacles.size(), 3u) << "layout " << tube->id << " of the lowest level";

    // Starting at -1 lets the first level pass both checks, even with an average of 0.
    double obstacles = -1, turning = -1;
    for (const auto& [level, tubes] : levels) {
        double all = 0, turns = 0;
        for (const TubeData* tube : tubes)
            for (const ObstacleData& obstacle : tube->Obstacles) {
                all += 1;
                // Turning backwards counts too: any speed other than 0 is a turning obstacle.
                turns += obstacle.rotataionSpeed != 0 ? 1 : 0;
            }
        // Averages are compared because levels may hold different numbers of layouts: 42 obstacles
        // in 12 layouts count as 3.5 per segment.
        all /= double(tubes.size());
        turns /= double(tubes.size());
        // The obstacle average must rise strictly, while the turning average may stay level but
        // must not drop.
        EXPECT_GT(all, obstacles) << "obstacles per segment of level " << level;
        EXPECT_GE(turns, turning) << "turning obstacles per segment of level " << level;
        obstacles = all;
        turning = turns;
    }
}

} // namespace
} // namespace wr
