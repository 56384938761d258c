// A language switch with the screens open: every text that comes from the translation table shows the
// new table's text at once, whether a TranslateByKey or the screen's own code put it there.
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "engine/UI.h"
#include "game/TapControl.h"
#include "game/flow/FinishUI.h"
#include "game/flow/PauseUI.h"
#include "game/flow/SaveMeUI.h"
#include "game/online/AdvController.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/state/GameManager.h"
#include "game/ui/AdvertCard.h"
#include "game/ui/BankUI.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/ShopFixture.h"
#include "game/ui/ShopUI.h"

namespace wr {
namespace {

using Table = std::map<std::string, std::string>;

// Reads the table straight from its file and not through Localizator, so the expected texts do not
// depend on the code under test. A missing or malformed file throws in parse and fails the test.
Table tableOf(const char* language) {
    std::ifstream in(Resources::Root() / "Localizations" / (std::string(language) + ".json"));
    const nlohmann::json parsed = nlohmann::json::parse(in);
    return parsed.get<Table>();
}

// The texts of one table as another table would not show them: each text as a whole-line pattern (its
// placeholders match anything), and its longer literal pieces, which composed texts (a mission's words
// joined) carry. Texts the two tables share are left out.
class StaleTexts {
public:
    // Builds both lists from the old table's texts. A key that is missing from the current table
    // counts as changed, since its text could only come from the old one.
    StaleTexts(const Table& old, const Table& current) {
        const std::regex placeholder(R"(\{[^}]*\})");
        std::vector<std::string> currentTexts;
        for (const auto& [key, text] : current)
            currentTexts.push_back(text);
        // Looks through the values of the whole current table, because a piece of an old text may
        // also be part of a new text under another key.
        auto inCurrent = [&currentTexts](const std::string& piece) {
            for (const std::string& text : currentTexts)
                if (text.find(piece) != std::string::npos)
                    return true;
            return false;
        };
        for (const auto& [key, text] : old) {
            if (current.contains(key) && current.at(key) == text)
                continue;
            // The pattern of the whole text, line by line.
            std::string pattern;
            size_t from = 0;
            std::vector<std::string> pieces;
            // Cuts the text at its placeholders. For example "Ends in {0} s" gives the pieces
            // "Ends in " and " s" and the pattern "Ends in .* s".
            for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
                const std::string literal = text.substr(from, size_t(it->position()) - from);
                pieces.push_back(literal);
                pattern += escaped(literal) + ".*";
                from = size_t(it->position() + it->length());
            }
            // The rest after the last placeholder; for a text without any, this is the whole text.
            pieces.push_back(text.substr(from));
            pattern += escaped(text.substr(from));
            // Find works on single lines, so the pattern is split too. An empty line or a bare
            // ".*" is dropped, because it would match content that has nothing to do with this
            // key.
            for (const std::string& line : lines(pattern))
                if (!line.empty() && line != ".*")
                    patterns.push_back({key, std::regex(line)});
            // Short pieces are left out because they would turn up by chance in unrelated texts.
            // The limit counts bytes, so in UTF-8 three Cyrillic letters already reach it.
            for (const std::string& piece : pieces)
                for (const std::string& line : lines(piece))
                    if (line.size() >= 6 && !inCurrent(line))
                        literals.push_back({key, line});
        }
    }

    // The key whose old text the content shows, or empty.
    std::string Find(const std::string& content) const {
        // A whole-line match is tried first, then the literal pieces, which also catch an old text
        // joined into a longer line.
        for (const std::string& line : lines(content)) {
            for (const auto& [key, pattern] : patterns)
                if (std::regex_match(line, pattern))
                    return key;
            for (const auto& [key, literal] : literals)
                if (line.find(literal) != std::string::npos)
                    return key;
        }
        return {};
    }

private:
    static std::string escaped(const std::string& text) {
        static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
        // In the replacement "$&" stands for the matched character, so "a.b" becomes "a\.b" and
        // text from the table is matched literally.
        return std::regex_replace(text, special, R"(\$&)");
    }
    // Splits at line breaks and keeps empty lines: "a\n" gives "a" and an empty string, and the
    // result has at least one entry.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        size_t from = 0;
        for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
            out.push_back(text.substr(from, at - from));
        out.push_back(text.substr(from));
        return out;
    }

    std::vector<std::pair<std::string, std::regex>> patterns;
    std::vector<std::pair<std::string, std::string>> literals;
};

// Walks up the parents and puts each name in front, giving a path such as "Canvas/Panel/Label"
// that tells apart objects of the same name in a failure message.
std::string pathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->Object().Name() + "/" + path;
    return path;
}

class LanguageSwitchTest : public test::ShopFixture {
protected:
    const Table english = tableOf("English");
    const Table russian = tableOf("Russian");

    // Switches to Russian and back, and after each switch finds every shown text that still shows the
    // other table's text.
    void SwitchAndCheck(const char* screens) {
        SCOPED_TRACE(screens);
        size_t shown = 0;
        // English comes last, so the test goes on in English and the next call again starts with a
        // real change to Russian.
        for (SystemLanguage language : {SystemLanguage::Russian, SystemLanguage::English}) {
            Localizator::SetLanguage(language);
            const bool toRussian = language == SystemLanguage::Russian;
            // After a switch the table just left is the old one, so the two swap places on each
            // pass.
            const StaleTexts stale(toRussian ? english : russian, toRussian ? russian : english);
            // Starts again for each language, so the count checked at the end is that of the last
            // pass alone.
            shown = 0;
            for (const auto& object : World::Current().Objects()) {
                const Text* text = object->GetComponent<Text>();
                // Hidden texts are skipped, as are those about to be destroyed: the check is about
                // what can be seen.
                if (!text || !object->ActiveInHierarchy() || object->IsDestroying())
                    continue;
                ++shown;
                const std::string key = stale.Find(text->Content());
                EXPECT_TRUE(key.empty()) << pathOf(*object) << " shows \"" << text->Content() << "\" of \""
                                         << key << "\" in " << (toRussian ? "English" : "Russian");
            }
        }
        // Without a minimum, a screen that failed to open would pass with no text checked.
        EXPECT_GE(shown, 5u) << "the screens are open";
    }
};

TEST_F(LanguageSwitchTest, EveryGarageScreenFollowsAtOnce) {
    // The popup needs a chest to open.
    ProfileManager::AddChests(1);
    OpenChestUI::Show();
    Run(0.5);
    ASSERT_TRUE(OpenChestUI::IsShowing());
    OpenChestUI::Instance->Get()->onClick_open();
    // Gives the opened chest time to bring up its contents before the other screens cover it.
    Run(0.8);
    // The panels open from the garage, each over the last.
    for (const char* control : {"MissionsButton", "UpgradesButton", "LeaderboardButton", "SettingsButton"}) {
        // The buttons are pressed directly and not tapped, because the panels already open lie
        // over the garage's controls.
        for (const auto& o : World::Current().Objects())
            if (o->Name() == control && o->ActiveInHierarchy())
                if (Button* button = o->GetComponent<Button>())
                    button->Press();
        Run(0.3);
    }
    BankUI::Show();
    NoMoneyUI::Show(Price{50, MoneyType::Keys, 0});
    ShopUI::Show(ShopUI::ShopTab::Store);
    Run(0.5);
    SwitchAndCheck("garage, chest popup, missions, upgrades, leaderboard, settings, bank, no money, shop");
    // The shop shows one tab at a time, so the boosters need a check of their own.
    ShopUI::Show(ShopUI::ShopTab::SingleUse);
    Run(0.3);
    SwitchAndCheck("the shop's boosters");
    AdvController::ShowRewardedAd([] {}, "garage_free_chest");
    Run(0.1);
    // The card's text is on screen only while an advert plays, so the check is worthless without
    // this.
    ASSERT_TRUE(FindObjectOfType<AdvertCard>()->IsPlaying());
    SwitchAndCheck("the advert card");
}

TEST_F(LanguageSwitchTest, EveryRunScreenFollowsAtOnce) {
    ProfileManager::AddSingleUse("shield", 2);
    ProfileManager::SetHighScore(10);
    Menu().onClick_play();
    Run(4.0);
    // The run must really have started, or the texts checked would be those of the menu.
    ASSERT_EQ(GameManager::GameState(), GameState::Playing);
    SwitchAndCheck("the run's HUD");
    PauseUI::Instance->Get()->Show();
    Run(0.5);
    SwitchAndCheck("pause");
    // The pause has to end before the next screen, so that the continue offer appears over a
    // running game.
    PauseUI::Instance->Get()->onClick_Coninue();
    Run(2.0);
    SaveMeUI::Show();
    Run(0.5);
    SwitchAndCheck("the continue offer");
    FinishUI::Show();
    Run(3.0);
    SwitchAndCheck("finish");
}

} // namespace
} // namespace wr
