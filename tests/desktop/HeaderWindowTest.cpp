#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL_ttf.h>

#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/online/AuthController.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/ProfileInfo.h"

namespace wr::desktop {
namespace {

// The garage's header with balances of every size, a player name of the longest kind and a best score,
// in English and Russian, in a landscape and two portrait windows. Where each text is drawn is worked
// out as the renderer draws it (its size in SDL2_ttf at the drawn pixel size, placed by its alignment):
// every amount is there whole, in decimal, inside its pill and clear of every icon, every other control
// and every other text; the name is cut with an ellipsis rather than running under the pills. The
// pictures stay in the build folder (header-*.png).
struct Shape {
    const char* name;
    int width, height;
};

constexpr const char* LongName = "Maximilian Wolfgang Ritte"; // 25 characters

// The font the renderer draws with, by pixel size and weight.
class Fonts {
public:
    Fonts() { EXPECT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    ~Fonts() {
        for (auto& [key, font] : fonts)
            if (font)
                TTF_CloseFont(font);
        TTF_Quit();
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Width and height in pixels of the text on one line.
    glm::ivec2 Size(const std::string& text, int px, bool bold) {
        TTF_Font*& font = fonts[{px, bold}];
        if (!font)
            font = TTF_OpenFont(path(bold).c_str(), px);
        glm::ivec2 size{0, 0};
        if (font && !text.empty())
            TTF_SizeUTF8(font, text.c_str(), &size.x, &size.y);
        return size;
    }
    // The height of a line as the renderer stacks them.
    int LineSkip(int px, bool bold) {
        Size("", px, bold);
        TTF_Font* font = fonts[{px, bold}];
        return font ? TTF_FontLineSkip(font) : 0;
    }

private:
    static std::string path(bool bold) {
        if (const char* custom = std::getenv(bold ? "WALLRIDE_FONT_BOLD" : "WALLRIDE_FONT"))
            return custom;
        for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/"}) {
            const std::string file = std::string(dir) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
            if (std::filesystem::exists(file))
                return file;
        }
        return {};
    }
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
};

bool intersects(const Rect& a, const Rect& b) {
    constexpr float slack = 0.5f;
    return a.X + slack < b.X + b.Width && b.X + slack < a.X + a.Width && a.Y + slack < b.Y + b.Height &&
           b.Y + slack < a.Y + a.Height;
}
bool inside(const Rect& inner, const Rect& outer) {
    constexpr float slack = 0.5f;
    return inner.X >= outer.X - slack && inner.Y >= outer.Y - slack &&
           inner.X + inner.Width <= outer.X + outer.Width + slack &&
           inner.Y + inner.Height <= outer.Y + outer.Height + slack;
}
bool under(const GameObject& object, const GameObject& maybeAbove) {
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        if (&t->Object() == &maybeAbove)
            return true;
    return false;
}

class HeaderWindowTest : public ::testing::TestWithParam<Shape> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    void SetUp() override {
        AutopilotOptions options;
        options.Seed = 7;
        pilot = std::make_unique<Autopilot>(options);
        DesktopOptions window;
        window.Width = GetParam().width;
        window.Height = GetParam().height;
        std::string error;
        ASSERT_TRUE(desktop.Open(window, false, error)) << error;
        ASSERT_TRUE(pilot->Boot()) << pilot->Error();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            pilot->GetWorld().Tick(Autopilot::FrameSeconds);
            desktop.Render();
        }
    }

    // A text of the header where the renderer draws it, screen pixels.
    struct Drawn {
        const Text* text;
        Rect box; // the text's own rectangle
        Rect ink; // where its line is drawn
    };
    Drawn drawn(const Text& text) {
        const RectTransform& rect = *text.GetComponent<RectTransform>();
        const float scale = rect.GetCanvas()->ScaleFactor();
        const Rect r = rect.ScreenRect();
        const int px = int(std::lround(text.FontSize * scale));
        const glm::ivec2 size = fonts.Size(StripMarkup(text.Content()), px, text.Bold);
        // The renderer centres a block of line-skip height; the glyphs take the font's height from its top.
        const float block = float(fonts.LineSkip(px, text.Bold));
        const int column = int(text.Alignment) % 3, row = int(text.Alignment) / 3;
        float x = r.X, y = r.Y;
        if (column == 1)
            x += (r.Width - float(size.x)) * 0.5f;
        else if (column == 2)
            x += r.Width - float(size.x);
        if (row == 1)
            y += (r.Height - block) * 0.5f;
        else if (row == 2)
            y += r.Height - block;
        return {&text, r, {std::round(x), std::round(y), float(size.x), float(size.y)}};
    }

    // Every drawn text of the header lies inside the window, the header and the control that holds it,
    // and clear of every icon, every other control and every other text.
    void expectClear(const std::string& what) {
        SCOPED_TRACE(what);
        const ProfileInfo& info = *ProfileInfo::Instance->Get();
        const GameObject& header = info.Object();
        const Rect strip = info.header->ScreenRect();
        const glm::ivec2 window = desktop.Size();
        EXPECT_TRUE(inside(strip, {0, 0, float(window.x), float(window.y)}))
            << "the header leaves the window";
        std::vector<Drawn> texts;
        std::vector<const GameObject*> icons, controls;
        for (const auto& o : World::Current().Objects()) {
            if (!o->ActiveInHierarchy() || o->IsDestroying() || !under(*o, header))
                continue;
            if (const Text* text = o->GetComponent<Text>(); text && !text->Content().empty())
                texts.push_back(drawn(*text));
            else if (o->Name() == "Icon")
                icons.push_back(o.get());
            if (o->GetComponent<Button>() || o->Name() == "Keys")
                controls.push_back(o.get());
        }
        ASSERT_GE(texts.size(), 4u);
        for (const Drawn& t : texts) {
            const GameObject& object = t.text->Object();
            const std::string name = object.Name() + " \"" + t.text->Content() + "\"";
            EXPECT_TRUE(inside(t.ink, strip)) << name << " is drawn outside the header";
            EXPECT_LE(t.ink.Width, t.box.Width + 0.5f) << name << " is wider than its place";
            for (const GameObject* icon : icons)
                EXPECT_FALSE(intersects(t.ink, icon->GetComponent<RectTransform>()->ScreenRect()))
                    << name << " is covered by the icon of "
                    << icon->GetTransform().Parent()->Object().Name();
            for (const GameObject* control : controls) {
                const Rect c = control->GetComponent<RectTransform>()->ScreenRect();
                if (under(object, *control)) {
                    EXPECT_TRUE(inside(t.ink, c)) << name << " leaves its control " << control->Name();
                } else {
                    EXPECT_FALSE(intersects(t.ink, c)) << name << " runs under " << control->Name();
                }
            }
            for (const Drawn& other : texts) {
                if (&other != &t) {
                    EXPECT_FALSE(intersects(t.ink, other.ink))
                        << name << " overlaps " << other.text->Object().Name() << " \""
                        << other.text->Content() << "\"";
                }
            }
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(intersects(controls[i]->GetComponent<RectTransform>()->ScreenRect(),
                                        controls[j]->GetComponent<RectTransform>()->ScreenRect()))
                    << controls[i]->Name() << " overlaps " << controls[j]->Name();
    }

    void keep(const std::string& what) {
        std::string error;
        const std::string path =
            std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/header-" + what + "-" + GetParam().name + ".png";
        EXPECT_TRUE(desktop.Screenshot(path, error)) << error;
    }

    Fonts fonts;
    std::unique_ptr<Autopilot> pilot;
    Desktop desktop;
};

TEST_P(HeaderWindowTest, EveryBalanceIsDrawnWholeBesideItsIcon) {
    AuthController::SetProfileName(LongName);
    const ProfileInfo& info = *ProfileInfo::Instance->Get();
    for (const char* language : {"English", "Russian"}) {
        Localizator::SetLanguage(std::string(language) == "English" ? SystemLanguage::English
                                                                    : SystemLanguage::Russian);
        for (int amount : {0, 12000, 1234567, 2147483647}) {
            const std::string what = std::string(language) + "-" + std::to_string(amount);
            ProfileManager::AddMoney(amount - ProfileManager::GetMoney(MoneyType::Soft), MoneyType::Soft);
            ProfileManager::AddKeys(amount - ProfileManager::GetKeysNumber());
            ProfileManager::AddChests(std::min(amount, 3) - ProfileManager::GetChestsNumber());
            ProfileManager::SetHighScore(amount);
            Frames(3);
            keep(what);
            SCOPED_TRACE(what);
            EXPECT_EQ(info.softMoneyField->Content(), std::to_string(amount)) << "whole, in decimal";
            EXPECT_EQ(info.keysField->Content(), std::to_string(amount));
            // The best score only rises: in the second language it stays at the largest.
            EXPECT_EQ(info.highScoreFields[1]->Content(), std::to_string(ProfileManager::GetHighScore()));
            const std::string shownName = info.playerNameField->Content();
            if (shownName != LongName) {
                const std::string ellipsis = "\u2026";
                ASSERT_GT(shownName.size(), ellipsis.size());
                EXPECT_EQ(shownName.substr(shownName.size() - ellipsis.size()), ellipsis) << shownName;
                EXPECT_EQ(
                    std::string(LongName).rfind(shownName.substr(0, shownName.size() - ellipsis.size()), 0),
                    0u)
                    << shownName;
            }
            expectClear(what);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HeaderWindowTest,
                         ::testing::Values(Shape{"1280x720", 1280, 720}, Shape{"540x960", 540, 960},
                                           Shape{"720x1280", 720, 1280}),
                         [](const auto& info) { return "w" + std::to_string(info.param.width); });

} // namespace
} // namespace wr::desktop
