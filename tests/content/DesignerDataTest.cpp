/*
 * Checks that the game follows its data files for texts, tuning, look and sound, and that a broken
 * file stops the start with a message naming the file and the member. The first test changes the
 * live text table and reads the labels on the screens. The other two share a fixture that copies
 * the shipped resources into a temporary directory. They edit that copy, start a World on it and
 * then call RegisterContent, which reads the files, so every edit has to come before that call.
 * The resource root is shared by the whole process, and the fixture puts the earlier one back when
 * a test ends.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "content/Content.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/TempDir.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/data/GlmJson.h"
#include "game/car/HudFixture.h"
#include "game/car/TubeCarController.h"
#include "game/presentation/MaterialsContainer.h"
#include "game/profile/ConfigError.h"
#include "game/profile/Localizator.h"

namespace wr {
namespace {

using Json = nlohmann::ordered_json;

// The game's texts are asked for by key: a new table re-texts the garage and the HUD.
using GameTextsTest = test::HudFixture;

// Covers two ways a text reaches the screen. The play and random labels must change as soon as
// onLanguageUpdated is raised, while the coins factor is composed by code from a pattern and a
// number.
TEST_F(GameTextsTest, TheScreensShowTheirTextsByKeyAndFollowANewTable) {
    Text& play = *GameObject::Find("PlayButton")->GetTransform().Find("Label")->Object().GetComponent<Text>();
    Text& random = InPanel<Text>("Boosters/Booster_random/Icon/Label");
    StartRunWithPanel();
    InPanel("Boosters/Booster_random").SetActive(true); // shown only while the player holds one
    world.Frame(0);
    EXPECT_EQ(play.Content(), "PLAY");
    EXPECT_EQ(random.Content(), "?");
    ScoreController::SetCoinsFactor(2);
    EXPECT_EQ(InPanel<Text>("CoinsFactorGroup/CoinsFactor").Content(), "x2");

    // These calls only change the table; raising the event afterwards is what tells the labels, so
    // all three entries are in place before it.
    Localizator::Lang->insert_or_assign("play", "JOUER");
    Localizator::Lang->insert_or_assign("random_booster", "¿");
    Localizator::Lang->insert_or_assign("multiplier", "×{0}");
    Localizator::onLanguageUpdated.Raise();
    EXPECT_EQ(play.Content(), "JOUER");
    EXPECT_EQ(random.Content(), "¿");
    // The factor is set again, to another value, so the text is composed anew from the new
    // pattern: "×{0}" with 3 gives "×3".
    ScoreController::SetCoinsFactor(3);
    EXPECT_EQ(InPanel<Text>("CoinsFactorGroup/CoinsFactor").Content(), "×3") << "set by code, by key";
}

// A copy of the shipped resources that a test may change before the content is registered.
struct DesignerDataTest : ::testing::Test {
    // Declared before root, which is built from its path; members are initialised in the order
    // they are declared.
    test::TempDir dir;
    // Taken before a test starts a World on the copy. It is both the source of every copy and the
    // root the destructor restores.
    std::filesystem::path previousRoot = Resources::Root();
    std::filesystem::path root = dir.Path() / "resources";

    DesignerDataTest() {
        std::filesystem::copy(previousRoot, root, std::filesystem::copy_options::recursive);
    }
    // The body of a destructor runs before the members are destroyed, so the global root has
    // stopped pointing into the temporary directory by the time dir goes.
    ~DesignerDataTest() override { Resources::SetRoot(previousRoot); }

    // Takes a resource name without its ending, as the game's messages print it: "Data/CarTuning"
    // becomes Data/CarTuning.json under the copied root.
    std::filesystem::path file(const std::string& relative) const { return root / (relative + ".json"); }
    Json read(const std::string& relative) const { return Json::parse(std::ifstream(file(relative))); }
    // Replaces the whole file and does not check the text, so a case can write broken JSON. The
    // temporary stream closes at the end of the statement, so the text is on disk before the
    // content is registered.
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(file(relative)) << text;
    }
    // Reads, changes and rewrites a file that is still valid JSON; the ordered type keeps the
    // members in their places. Use write() for text that must not parse.
    void edit(const std::string& relative, const std::function<void(Json&)>& change) const {
        Json j = read(relative);
        change(j);
        write(relative, j.dump());
    }

    // Starts a World on the copied resources without registering the content, which is left to the
    // caller. The log is cleared after the World is built, so a later search finds only what came
    // after that. The caller has to hold the pointer for as long as it uses the world.
    std::unique_ptr<World> start() {
        WorldOptions options;
        options.ResourceRoot = root;
        auto world = std::make_unique<World>(std::move(options));
        Log::Clear();
        return world;
    }
};

// Each case makes one change to a full copy of the resources and expects RegisterContent to throw
// a ConfigError and to log the same text. The message reads as file, then path to the member, then
// fault.
TEST_F(DesignerDataTest, ABrokenFileStopsTheStartNamingTheFileAndTheMember) {
    struct Case {
        const char* name;
        std::function<void(DesignerDataTest&)> breakIt;
        const char* message;
    };
    // The messages are compared as beginnings. Where one ends after the member's path, as for
    // maxSpeed set to "fast", the wording that follows is left open.
    const Case cases[] = {
        {"tuning member missing",
         [](auto& t) { t.edit("Data/CarTuning", [](Json& j) { j.erase("turnSpeed"); }); },
         "Data/CarTuning: turnSpeed: is missing"},
        {"bot tuning member missing",
         [](auto& t) { t.edit("Data/CarTuning", [](Json& j) { j["bot"].erase("lookAhead"); }); },
         "Data/CarTuning: bot.lookAhead: is missing"},
        {"tuning member of the wrong kind",
         [](auto& t) { t.edit("Data/CarTuning", [](Json& j) { j["maxSpeed"] = "fast"; }); },
         "Data/CarTuning: maxSpeed: "},
        // Values a car cannot drive with, and screens that cannot be drawn.
        {"no radius", [](auto& t) { t.edit("Data/CarTuning", [](Json& j) { j["radius"] = 0; }); },
         "Data/CarTuning: radius: must be above 0 and at most 5, not 0"},
        {"negative top speed", [](auto& t) { t.edit("Data/CarTuning", [](Json& j) { j["maxSpeed"] = -1; }); },
         "Data/CarTuning: maxSpeed: must be above 0 and at most 1000, not -1"},
        {"speed steps every 0 s",
         [](auto& t) { t.edit("Data/CarTuning", [](Json& j) { j["increaseSpeedEachNSeconds"] = 0; }); },
         "Data/CarTuning: increaseSpeedEachNSeconds: must be above 0 and at most 100000, not 0"},
        {"bot speed steps every 0 s",
         [](auto& t) {
             // The bot has a member of the same name as the car's own, so the path has to carry
             // the "bot." in front to tell them apart.
             t.edit("Data/CarTuning", [](Json& j) { j["bot"]["increaseSpeedEachNSeconds"] = 0; });
         },
         "Data/CarTuning: bot.increaseSpeedEachNSeconds: must be above 0"},
        {"turning beyond reason",
         [](auto& t) { t.edit("Data/CarTuning", [](Json& j) { j["turnSpeed"] = 3.4e38; }); },
         "Data/CarTuning: turnSpeed: must be above 0 and at most 20, not 3.4e+38"},
        {"colour out of range",
         [](auto& t) {
             // Only the first of the four numbers is out of range, and the message quotes that
             // one, not the whole colour.
             t.edit("Data/UiLayout", [](Json& j) { j["Hud"]["Coins"]["Color"] = {100000, 1, 1, 1}; });
         },
         "Data/UiLayout: Hud.Coins.Color: each of the 4 numbers must be from 0 to 1, not 100000"},
        {"negative size",
         [](auto& t) { t.edit("Data/UiLayout", [](Json& j) {
                           // One negative number is enough to refuse the pair, and here the
                           // message prints both.
                           j["Hud"]["Coins"]["Size"] = {-10, 40};
                       }); },
         "Data/UiLayout: Hud.Coins.Size: must not be negative, not [-10, 40]"},
        {"tuning file missing", [](auto& t) { std::filesystem::remove(t.file("Data/CarTuning")); },
         "Data/CarTuning: the file Data/CarTuning.json is missing"},
        {"layout member missing deep down",
         [](auto& t) { t.edit("Data/UiLayout", [](Json& j) { j["Hud"]["Coins"].erase("FontSize"); }); },
         "Data/UiLayout: Hud.Coins.FontSize: is missing"},
        {"layout power-up of no type",
         [](auto& t) {
             // Positions in a list are counted from 0 in the message, so Icons[1] is the second
             // icon.
             t.edit("Data/UiLayout",
                    [](Json& j) { j["Hud"]["PowerUps"]["Icons"][1]["bonusType"] = "Rocket"; });
         },
         "Data/UiLayout: Hud.PowerUps.Icons[1].bonusType: \"Rocket\" is no BonusType"},
        {"panel animation of no length",
         [](auto& t) { t.edit("Data/UiLayout", [](Json& j) { j["Panels"]["HideSeconds"] = 0; }); },
         "Data/UiLayout: Panels.HideSeconds: must be above 0"},
        {"fewer leaderboard rows than entries asked for",
         [](auto& t) { t.edit("Data/UiLayout", [](Json& j) { j["Leaderboard"]["Rows"] = 10; }); },
         "Data/UiLayout: Leaderboard.Rows: must be at least 20, the entries asked for around the player"},
        {"dialog layout missing",
         [](auto& t) { t.edit("Data/UiLayout", [](Json& j) { j["Dialogs"].erase("PurchaseAccept"); }); },
         "Data/UiLayout: Dialogs.PurchaseAccept: is missing"},
        {"particle setting misspelt",
         [](auto& t) { t.edit("Data/Particles", [](Json& j) { j["Explosion"]["Rat"] = 10; }); },
         "Data/Particles: Explosion.Rat: is no particle emitter setting"},
        {"particle preset missing",
         [](auto& t) { t.edit("Data/Particles", [](Json& j) { j.erase("NitroFlames"); }); },
         "Data/Particles: there is no particle preset NitroFlames"},
        {"particles not JSON", [](auto& t) { t.write("Data/Particles", R"({"Explosion": {)"); },
         "Data/Particles: not valid JSON"},
        {"no paints", [](auto& t) { t.edit("Data/CarPaints", [](Json& j) { j["Paints"] = Json::array(); }); },
         "Data/CarPaints: Paints: must list at least one paint"},
        {"paint colour missing",
         [](auto& t) { t.edit("Data/CarPaints", [](Json& j) { j["Paints"][2].erase("Color"); }); },
         "Data/CarPaints: Paints[2].Color: is missing"},
        // The look and the sound.
        {"sounds not JSON", [](auto& t) { t.write("Data/Sounds", R"({"Car": )"); },
         "Data/Sounds: not valid JSON"},
        {"sounds member missing",
         [](auto& t) { t.edit("Data/Sounds", [](Json& j) { j["Interface"].erase("Purchase"); }); },
         "Data/Sounds: Interface.Purchase: is missing"},
        {"shaders file not JSON", [](auto& t) { t.write("Data/MaterialsContainer", "{"); },
         "Data/MaterialsContainer: not valid JSON"},
        {"shaders file names no record",
         [](auto& t) {
             // The list itself stays well formed. The fault appears when the added name is
             // followed to its record, so the message names the absent material file and not
             // MaterialsContainer.
             t.edit("Data/MaterialsContainer",
                    [](Json& j) { j["shadingSettings"][0]["materials"].push_back("Track/marble"); });
         },
         "Materials/Track/marble: the file Materials/Track/marble.json is missing"},
        {"tube material broken",
         [](auto& t) { t.edit("Materials/tube_steel", [](Json& j) { j["Tiling"] = "x"; }); },
         "Materials/tube_steel: Tiling: "},
        {"garage material not JSON", [](auto& t) { t.write("Materials/Garage/platform", "[1,"); },
         "Materials/Garage/platform: not valid JSON"},
        {"post-processing profile broken",
         [](auto& t) {
             t.edit("PostProcessing/Profile-2", [](Json& j) { j["ColorGrading"]["Contrast"] = "high"; });
         },
         "PostProcessing/Profile-2: ColorGrading.Contrast: "},
        {"texts not JSON", [](auto& t) { t.write("Localizations/Russian", "{\"play\": "); },
         "Localizations/Russian: not valid JSON"},
        {"a text that is no text",
         [](auto& t) { t.edit("Localizations/English", [](Json& j) { j["play"] = 7; }); },
         "Localizations/English: play: must be a text, not number"},
        {"texts missing", [](auto& t) { std::filesystem::remove(t.file("Localizations/English")); },
         "Localizations/English: the file Localizations/English.json is missing"},
        {"track material broken",
         [](auto& t) { t.edit("Materials/Track/brick", [](Json& j) {
                           // Two numbers instead of four: a list of the wrong length is refused
                           // rather than filled up.
                           j["Color"] = {1, 0.5};
                       }); },
         "Materials/Track/brick: Color: must hold 4 numbers"},
        {"car material missing", [](auto& t) { std::filesystem::remove(t.file("Materials/Cars/wheel")); },
         "Materials/Cars/wheel: the file Materials/Cars/wheel.json is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy is made afresh for each case, so the damage of the one before cannot cause the
        // error seen here. The old tree has to go first, because copying onto existing files
        // without an overwrite option is an error.
        std::filesystem::remove_all(root);
        std::filesystem::copy(previousRoot, root, std::filesystem::copy_options::recursive);
        // The damage is done before the World starts and the content registers, since registration
        // is what reads the files.
        c.breakIt(*this);
        auto world = start();
        try {
            RegisterContent();
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here, so it would end the test and leave the remaining cases unrun.
            ADD_FAILURE() << "the content registered";
        } catch (const ConfigError& e) {
            // Searching backwards from position 0 can only match at the very start, so a result of
            // 0 means that the error begins with the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_TRUE(Log::Contains(LogLevel::Error, c.message));
    }

    // As the player meets it: the autopilot does not start and says why.
    Resources::SetRoot(root);
    // The copy still holds the damage of the last case, the deleted wheel material, which is why
    // the error below names that file. A case added at the end of the list changes what is
    // expected here.
    Autopilot pilot(AutopilotOptions{});
    // Boot reports the failure through its result and Error(), where RegisterContent on its own
    // throws.
    EXPECT_FALSE(pilot.Boot());
    EXPECT_EQ(pilot.Error().rfind("Materials/Cars/wheel: ", 0), 0u) << pilot.Error();
}

// Follows values from the edited files into instantiated cars. Numbers set here are checked as
// numbers; those left as shipped are read back from the copy, so the shipped shader and explosion
// can be retuned without touching the test.
TEST_F(DesignerDataTest, CarsDriveAndLookAsTheFilesSay) {
    edit("Data/CarTuning", [](Json& j) {
        j["maxSpeed"] = 120;
        j["radius"] = 4.5;
    });
    edit("Data/CarPaints", [](Json& j) {
        j["Paints"][0]["Color"] = {0.25, 0.5, 0.75, 1};
        Json& paints = j["Paints"];
        // Keeps paints 0 to 2. Car 4 would take index 3, which wraps round to 0 with three paints
        // left, so it must match car 1.
        paints.erase(paints.begin() + 3, paints.end()); // car 4 wears the first paint again
    });
    auto world = start();
    RegisterContent();

    GameObject& first = *GameObject::Instantiate("Cars/car_1");
    GameObject& wrapped = *GameObject::Instantiate("Cars/car_4");
    EXPECT_FLOAT_EQ(first.GetComponent<TubeCarController>()->MaxSpeed(), 120);
    // With the radius set to 4.5 the body's local height is 4.5 - 5 = -0.5.
    EXPECT_FLOAT_EQ(first.GetTransform().Find("BodyContainer")->LocalPosition().y, 4.5f - 5.0f)
        << "the body stands on the wall at the car's radius";
    // Looks the material up anew at each call, so the checks after the change of quality level see
    // what the car wears then.
    const auto body = [](GameObject& car) {
        return car.GetTransform()
            .Find("BodyContainer/Body")
            ->Object()
            .GetComponent<MeshRenderer>()
            ->SharedMaterial;
    };
    EXPECT_EQ(body(first)->Color, glm::vec4(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(body(first)->Name, "car_paint_1");
    EXPECT_EQ(body(wrapped)->Color, body(first)->Color) << "the paints wrap around";
    // A level's shader for the body, as the file of shaders names it, reaches the paints made from it.
    std::string bodyShader;
    const Json container = read("Data/MaterialsContainer");
    // Finds the group that lists the body material and takes its first shader, the one for level
    // 0. The expected name thus comes from the file and not from the test.
    for (const Json& group : container["shadingSettings"])
        for (const Json& material : group["materials"])
            if (material == "Cars/body")
                bodyShader = group["shadersForEachQualityLevel"][0];
    // Stops the test if no group lists the body, since there would be no shader name to compare
    // with.
    ASSERT_FALSE(bodyShader.empty());
    MaterialsContainer::SetQualityLevel(0);
    EXPECT_EQ(body(first)->ShaderFor(0), bodyShader);
    const auto wheel = [](GameObject& car) {
        return car.GetTransform()
            .Find("WheelRearLeft")
            ->Object()
            .GetComponent<MeshRenderer>()
            ->SharedMaterial;
    };
    // Compares the material pointers and not their colours: both cars must share one object.
    EXPECT_EQ(wheel(first), wheel(wrapped)) << "one material per record";

    auto* blast = first.GetTransform().Find("Explosion")->Object().GetComponent<ParticleEmitter>();
    const Json explosion = read("Data/Particles")["Explosion"];
    EXPECT_EQ(blast->Burst, explosion["Burst"].get<int>());
    EXPECT_EQ(blast->Looping, explosion["Looping"].get<bool>());
    // Compared with a newly made emitter, so it follows a change of the default. It holds only
    // while the Explosion preset does not set Drag to something else.
    EXPECT_FLOAT_EQ(blast->Drag, ParticleEmitter().Drag)
        << "a setting the preset leaves out keeps its default";
}

} // namespace
} // namespace wr
