/*
 * Loads material records from JSON files in a test asset folder and checks the materials made from
 * them: defaults, names, sharing and the errors for broken or absent records. It also checks which
 * of them TubesData takes as tube surfaces.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Rendering.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/ConfigError.h"
#include "game/track/MaterialAsset.h"
#include "game/track/TubesData.h"

namespace wr {
namespace {

TEST(MaterialAssetTest, ARecordMakesOneSharedMaterialAndOnlyTopLevelRecordsAreTubeSurfaces) {
    // The files must be written before Start, which makes the tube data from them.
    test::AssetWorld assets;
    assets.Write("Materials/tube_glass.json", R"({"Color": [0.5, 0.6, 0.7, 0.8], "Tiling": [5, 40]})");
    assets.Write("Materials/Track/lamp.json",
                 R"({"Name": "lamp_green", "Emission": [0, 2, 0], "Shaders": ["unlit"], "Bends": false})");
    assets.Write("Materials/Track/bad.json", R"({"Shaders": "lit"})");
    // The list is empty, so the one tube surface found below comes from the Materials folder.
    assets.Write("Data/Tubes.json", R"({"Tubes": []})");
    assets.Start();

    const auto lamp = LoadMaterial("Track/lamp");
    EXPECT_EQ(lamp, LoadMaterial("Track/lamp")) << "made once, shared";
    EXPECT_EQ(lamp->Name, "lamp_green");
    EXPECT_EQ(lamp->Emission, glm::vec3(0, 2, 0));
    EXPECT_FALSE(lamp->Bends);
    EXPECT_EQ(lamp->Color, glm::vec4(1)) << "an absent member keeps the default";

    const auto glass = LoadMaterial("tube_glass");
    EXPECT_EQ(glass->Name, "tube_glass") << "named after its file";
    EXPECT_EQ(glass->Color, glm::vec4(0.5f, 0.6f, 0.7f, 0.8f));
    ASSERT_EQ(TubesData::Instance->Materials.size(), 1u) << "the subfolders hold no tube surfaces";
    EXPECT_EQ(TubesData::Instance->GetMaterialByName("tube_glass"), glass);

    // Caught by hand because the text matters: rfind with position 0 returns 0 only if the message
    // begins with the record's path and member.
    try {
        LoadMaterial("Track/bad");
        ADD_FAILURE() << "a broken record made a material";
    } catch (const ConfigError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Materials/Track/bad: Shaders: must be an array", 0), 0u)
            << e.what();
    }
    // A missing record throws as a broken one does, and its path is logged too.
    EXPECT_THROW(LoadMaterial("Track/none"), ConfigError);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Materials/Track/none"));
}

} // namespace
} // namespace wr
