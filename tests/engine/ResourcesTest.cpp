/*
 * Loads JSON, text, typed assets and templates by path below a temporary resource root, and checks
 * how the default root is chosen. A failed load gives an empty result and puts its reason in the
 * log, so the tests look at both and clear the log before counting entries. Typed assets are
 * remembered by the current World, which is why those tests create one and why a second World
 * reads the file again.
 */
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace wr {

namespace {

// Sample asset for the typed loads; both keys must be present in the file.
struct SpeedTable {
    std::string Name;
    std::vector<float> Steps;
};

// The JSON library finds this by argument-dependent lookup, so it has to stand in the namespace of
// SpeedTable. A missing key or a wrong type throws, which the typed load reports as "does not fit
// its type".
void from_json(const nlohmann::ordered_json& json, SpeedTable& table) {
    json.at("name").get_to(table.Name);
    json.at("steps").get_to(table.Steps);
}

// A resource root of its own in a temporary folder, with the previous root put back afterwards.
class ResourcesTest : public ::testing::Test {
protected:
    // The old root is read before it is replaced, so TearDown can put it back. The two secret
    // files lie beside the root, not in it: a path that climbs out would find a real file, so a
    // refusal cannot be mistaken for a missing one.
    void SetUp() override {
        previousRoot = Resources::Root();
        Resources::SetRoot(dir.Path() / "resources");
        dir.Write("resources/Data/Speeds.json", R"({"name": "normal", "steps": [20, 25, 30]})");
        dir.Write("resources/Data/Broken.json", R"({"name": "normal", "steps": [20, )");
        dir.Write("resources/Localizations/English.json", R"({"zeta": "Z", "alpha": "A"})");
        dir.Write("resources/notes.txt", "plain text\n");
        dir.Write("secret.json", R"({"secret": true})");
        dir.Write("secret.txt", "secret");
        // Done last, so a test starts with no entries from the setup or from earlier tests.
        Log::Clear();
    }
    void TearDown() override { Resources::SetRoot(previousRoot); }

    test::TempDir dir;
    std::filesystem::path previousRoot;
};

TEST_F(ResourcesTest, LoadsJsonInFileOrder) {
    auto texts = Resources::LoadJson("Localizations/English");
    ASSERT_TRUE(texts.has_value());
    ASSERT_EQ(texts->size(), 2u);
    // The file lists zeta before alpha; a map sorted by key would begin with alpha.
    EXPECT_EQ(texts->begin().key(), "zeta");
    EXPECT_EQ((*texts)["alpha"], "A");

    // LoadJson takes the path without its extension, LoadText the whole file name.
    EXPECT_EQ(Resources::LoadText("notes.txt"), "plain text\n");
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

// The log names the path as the caller gave it, without the root or an added extension.
TEST_F(ResourcesTest, MissingResourceLogsItsPath) {
    EXPECT_FALSE(Resources::LoadJson("Data/GameData").has_value());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Resource not found: Data/GameData"));

    EXPECT_FALSE(Resources::LoadJson("Data").has_value()) << "a folder is no resource";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Resource not found: Data"));

    EXPECT_FALSE(Resources::LoadText("missing.txt").has_value());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Resource not found: missing.txt"));
}

TEST_F(ResourcesTest, MalformedJsonLogsPathAndParseError) {
    EXPECT_FALSE(Resources::LoadJson("Data/Broken").has_value());
    // Exactly one entry, so the last entry read below is the one for this load.
    ASSERT_EQ(Log::Count(LogLevel::Error), 1u);
    const std::string& message = Log::Entries().back().Message;
    EXPECT_NE(message.find("Data/Broken"), std::string::npos) << message;
    EXPECT_NE(message.find("parse error"), std::string::npos) << message;
}

TEST_F(ResourcesTest, HostileJsonLogsPathAndReason) {
    struct Case {
        std::string Text;
        const char* Reason;
    };
    // Three ways to fail: 100000 nested arrays against a limit of 512 levels, a byte 0xff that
    // occurs nowhere in UTF-8, and 1e999, far above the largest double of about 1.8e308. Each must
    // end in a logged reason rather than a crash or a silently changed value.
    const Case cases[] = {
        {"{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"b\":1}",
         "nested deeper than 512 levels"},
        {"{\"name\": \"\xff\"}", "ill-formed UTF-8 byte"},
        {"{\"steps\": [1e999]}", "number overflow parsing '1e999'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reason);
        // Cleared per case, so the count of one below belongs to this text.
        Log::Clear();
        dir.Write("resources/Data/Hostile.json", c.Text);
        EXPECT_FALSE(Resources::LoadJson("Data/Hostile").has_value());
        ASSERT_EQ(Log::Count(LogLevel::Error), 1u);
        const std::string& message = Log::Entries().back().Message;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test.
        EXPECT_EQ(message.rfind("Resource Data/Hostile is not valid JSON: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
}

TEST_F(ResourcesTest, PathsOutsideTheRootAreRefused) {
    // A parent step is refused even where it would stay inside: Data/.. leads back to the root
    // itself. An absolute path is refused as well.
    for (const char* path : {"../secret", "Data/../../secret", "..", "/etc/passwd", "", "Data/.."}) {
        Log::Clear();
        EXPECT_FALSE(Resources::LoadJson(path).has_value()) << path;
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "Invalid resource path")) << path;
    }
    Log::Clear();
    EXPECT_FALSE(Resources::LoadText("../secret.txt").has_value());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Invalid resource path: ../secret.txt"));

    // Dots inside a name are no parent step.
    dir.Write("resources/Data/v1..2.json", "[1]");
    EXPECT_TRUE(Resources::LoadJson("Data/v1..2").has_value());
    // A leading single dot stays in the same folder and is accepted.
    EXPECT_TRUE(Resources::LoadJson("./Data/Speeds").has_value());
}

TEST_F(ResourcesTest, TypedAssetIsParsedOncePerWorld) {
    {
        World world;
        auto first = Resources::Load<SpeedTable>("Data/Speeds");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Name, "normal");
        EXPECT_EQ(first->Steps, (std::vector<float>{20, 25, 30}));

        // The file now differs from what was loaded, yet the same pointer comes back: within one
        // World the remembered asset wins over the disk.
        dir.Write("resources/Data/Speeds.json", R"({"name": "changed", "steps": []})");
        EXPECT_EQ(Resources::Load<SpeedTable>("Data/Speeds"), first);
    }
    // The first World has ended and its assets with it, so this load reads the changed file.
    World world;
    auto fresh = Resources::Load<SpeedTable>("Data/Speeds");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Name, "changed");
}

// A failure is not remembered: the path that failed loads in the same World once its file is
// right.
TEST_F(ResourcesTest, FailedTypedLoadIsRetriedNextTime) {
    World world;
    // The name is a number here, so reading it into a string throws.
    dir.Write("resources/Data/Speeds.json", R"({"name": 5})");
    EXPECT_EQ(Resources::Load<SpeedTable>("Data/Speeds"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Data/Speeds does not fit its type"));

    EXPECT_EQ(Resources::Load<SpeedTable>("Data/Missing"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Resource not found: Data/Missing"));

    dir.Write("resources/Data/Speeds.json", R"({"name": "fixed", "steps": [1]})");
    auto table = Resources::Load<SpeedTable>("Data/Speeds");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Name, "fixed");
}

TEST_F(ResourcesTest, TemplatesAreFoundByPathAndReplaced) {
    World world;
    // The builder returns a reference to the object it creates, and Build passes that on, so the
    // object's name tells which builder ran.
    Resources::RegisterTemplate("Test/Marker", []() -> GameObject& { return GameObject::Create("first"); });
    ASSERT_TRUE(Resources::HasTemplate("Test/Marker"));
    const Template* marker = Resources::LoadTemplate("Test/Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Path(), "Test/Marker");
    EXPECT_EQ(marker->Build().Name(), "first");

    // Registering a path again replaces its builder without an error. The template is looked up
    // anew below instead of through the earlier pointer.
    Resources::RegisterTemplate("Test/Marker", []() -> GameObject& { return GameObject::Create("second"); });
    EXPECT_EQ(Resources::LoadTemplate("Test/Marker")->Build().Name(), "second");
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);

    EXPECT_FALSE(Resources::HasTemplate("Test/Unknown"));
    EXPECT_EQ(Resources::LoadTemplate("Test/Unknown"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Resource not found: Test/Unknown"));
}

// The default root: the environment wins; an installed program finds <prefix>/share/wallride beside its
// bin folder; a program in a build folder (or an install without the data) uses the source tree's.
TEST(ResourcesRootTest, EnvironmentThenInstalledPrefixThenSourceTree) {
    // Two prefixes are laid out: usr holds Data/GameData.json under share/wallride, while opt has
    // that folder with just a README. The folder alone is therefore not enough, and the opt
    // program falls back to the source tree.
    test::TempDir dir;
    dir.Write("usr/share/wallride/Data/GameData.json", "{}");
    dir.Write("usr/bin/wallride", "");
    dir.Write("opt/bin/wallride", "");
    dir.Write("opt/share/wallride/README", "not the data");
    dir.Write("build/default/wallride", "");
    // This path need not exist, as the fallback is returned without a check, like /custom from the
    // environment.
    const std::filesystem::path tree = "/src/wallride/resources";
    const struct {
        const char* Environment;
        std::filesystem::path Executable;
        std::filesystem::path Expected;
    } cases[] = {
        {"/custom", dir.Path() / "usr/bin/wallride", "/custom"},
        {"", dir.Path() / "usr/bin/wallride", dir.Path() / "usr/share/wallride"},
        {nullptr, dir.Path() / "usr/bin/wallride", dir.Path() / "usr/share/wallride"},
        {nullptr, dir.Path() / "opt/bin/wallride", tree},
        {nullptr, dir.Path() / "build/default/wallride", tree},
        {nullptr, "", tree},
    };
    // Paths compare element by element as text, so the expected one is normalized to the form
    // FindRoot returns.
    for (const auto& c : cases)
        EXPECT_EQ(Resources::FindRoot(c.Environment, c.Executable, tree), c.Expected.lexically_normal())
            << (c.Environment ? c.Environment : "(unset)") << " " << c.Executable;
}

} // namespace
} // namespace wr
