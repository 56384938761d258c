/*
 * Runs labels with translation keys against two small JSON tables that the test writes before it
 * starts the world. The first frame gives each text control its text. After that, a successful
 * language load updates the label by itself, with no frame in between.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/Localizator.h"
#include "game/ui/TranslateByKey.h"

namespace wr {
namespace {

TEST(TranslateByKeyTest, ShowsTheTextOfItsKeyAndFollowsEveryLanguageChange) {
    test::AssetWorld assets;
    assets.Write("Localizations/English.json", R"({"play": "PLAY"})");
    assets.Write("Localizations/Russian.json", R"({"play": "ИГРАТЬ"})");
    World& world = assets.Start();

    GameObject& label = GameObject::Create("Label");
    Text& text = label.AddComponent<Text>();
    label.AddComponent<TranslateByKey>().key = "play";
    GameObject& missing = GameObject::Create("Missing");
    Text& untranslated = missing.AddComponent<Text>();
    missing.AddComponent<TranslateByKey>().key = "no_such_key";
    // No text control: nothing to refresh, nothing breaks.
    GameObject::Create("Bare").AddComponent<TranslateByKey>().key = "play";
    world.Frame(0.02);
    EXPECT_EQ(text.Content(), "PLAY");
    EXPECT_EQ(untranslated.Content(), "no_such_key") << "a key the table lacks shows itself";

    ASSERT_TRUE(Localizator::Load("Russian"));
    EXPECT_EQ(text.Content(), "ИГРАТЬ") << "re-texted at once, without a frame";
    // No French table was written, so Load returns false and the Russian text stays on the label.
    EXPECT_FALSE(Localizator::Load("French"));
    EXPECT_EQ(text.Content(), "ИГРАТЬ") << "a failed load announces nothing";

    // The label goes before the last load, so a listener left behind would be called for an object
    // that no longer exists.
    GameObject::Destroy(label);
    world.Frame(0.02);
    EXPECT_TRUE(Localizator::Load("English")) << "a destroyed label has stopped listening";
}

} // namespace
} // namespace wr
