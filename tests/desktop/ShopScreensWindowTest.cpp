#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/profile/Localizator.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/OpenChestUI.h"
#include "game/ui/ShopUI.h"

namespace wr::desktop {
namespace {

// The garage's header, the shop's two tabs and the chest popup drawn in a landscape (16:9) and a phone
// portrait (9:16) window: every control they show lies inside the window and clear of the others. The
// pictures stay in the build folder (shop-*.png, chest-*.png). The open tab is drawn as the chosen one.
struct Shape {
    const char* name;
    int width, height;
};

class ShopScreensWindowTest : public ::testing::TestWithParam<Shape> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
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

    void Keep(const std::string& what) {
        std::string error;
        const std::string path =
            std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/" + what + "-" + GetParam().name + ".png";
        EXPECT_TRUE(desktop.Screenshot(path, error)) << error;
    }

    // The object or one above it has that name.
    static bool under(const GameObject& object, const std::string& name) {
        for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
            if (t->Object().Name() == name)
                return true;
        return false;
    }

    // The usable controls on the canvases at and above `order` (the screen on top) lie inside the window,
    // and none overlaps another; with `mine`, only pairs with one control under that object are checked
    // (the garage's own controls are another screen's).
    void ExpectControlsFit(int order, const std::string& mine = {}) {
        struct Placed {
            std::string name;
            Rect rect;
            bool mine;
        };
        std::vector<Placed> controls;
        const glm::ivec2 size = desktop.Size();
        for (Button* b : World::Current().Enabled<Button>()) {
            const RectTransform* rect = b->GetComponent<RectTransform>();
            const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
            if (!canvas || canvas->SortingOrder < order || !b->IsInteractable())
                continue;
            controls.push_back(
                {b->Object().Name(), rect->ScreenRect(), mine.empty() || under(b->Object(), mine)});
        }
        ASSERT_FALSE(controls.empty());
        for (size_t i = 0; i < controls.size(); ++i) {
            const Rect& r = controls[i].rect;
            if (!controls[i].mine)
                continue;
            EXPECT_TRUE(r.X >= 0 && r.Y >= 0 && r.X + r.Width <= size.x + 0.5f &&
                        r.Y + r.Height <= size.y + 0.5f)
                << controls[i].name << " leaves the window";
            for (size_t j = 0; j < controls.size(); ++j) {
                if (j == i || (controls[j].mine && j < i))
                    continue;
                const Rect& o = controls[j].rect;
                const bool overlap = r.X < o.X + o.Width && o.X < r.X + r.Width && r.Y < o.Y + o.Height &&
                                     o.Y < r.Y + r.Height;
                EXPECT_FALSE(overlap) << controls[i].name << " overlaps " << controls[j].name;
            }
        }
    }

    // The colour drawn a few pixels inside the left edge of the named control, clear of its label (RGB,
    // 0..255).
    glm::ivec3 colourInside(const std::string& name) {
        for (Button* b : World::Current().Enabled<Button>()) {
            if (b->Object().Name() != name)
                continue;
            const Rect r = b->GetComponent<RectTransform>()->ScreenRect();
            const glm::ivec2 size = desktop.Size();
            const std::vector<uint8_t> rgb = desktop.GetRenderer().ReadPixels(size);
            const int x = int(r.X) + 10, y = int(r.Y + r.Height / 2);
            const uint8_t* p = &rgb[size_t((y * size.x + x) * 3)];
            return {p[0], p[1], p[2]};
        }
        ADD_FAILURE() << "no control " << name;
        return {};
    }

    // The open tab is drawn in the layout's selected colour (orange), the other in its own dark blue.
    void expectOpenTab(const std::string& open, const std::string& other) {
        const glm::ivec3 selected = colourInside(open), plain = colourInside(other);
        EXPECT_GT(selected.x, 180) << open;
        EXPECT_LT(selected.z, 90) << open;
        EXPECT_LT(plain.x, 120) << other;
        EXPECT_GT(plain.z, plain.x) << other;
    }

    std::unique_ptr<Autopilot> pilot;
    Desktop desktop;
};

TEST_P(ShopScreensWindowTest, TheGarageShopAndChestFitTheWindow) {
    ProfileManager::AddChests(-ProfileManager::GetChestsNumber());
    ProfileManager::SetHighScore(12345);
    Frames(20);
    Keep("shop-garage");
    ExpectControlsFit(0, "ProfileHeader");

    ShopUI::Show(ShopUI::ShopTab::Store);
    Frames(30);
    Keep("shop-store");
    ExpectControlsFit(6);
    expectOpenTab("StoreTabButton", "ItemsTabButton");
    ShopUI::Show(ShopUI::ShopTab::SingleUse);
    Frames(5);
    Keep("shop-items");
    ExpectControlsFit(6);
    expectOpenTab("ItemsTabButton", "StoreTabButton");
    // In Russian, switched with the shop open: the packs' captions follow at once.
    ShopUI::Show(ShopUI::ShopTab::Store);
    Localizator::SetLanguage(SystemLanguage::Russian);
    Frames(5);
    Keep("shop-store-russian");
    ExpectControlsFit(6);
    Localizator::SetLanguage(SystemLanguage::English);

    // Closing the shop with a chest held brings up the popup.
    ProfileManager::AddChests(1);
    EventSystem::KeyDown("Escape");
    EventSystem::KeyUp("Escape");
    Frames(40);
    ASSERT_TRUE(OpenChestUI::IsShowing());
    Keep("chest-closed");
    ExpectControlsFit(7);
    OpenChestUI::Instance->Get()->onClick_open();
    Frames(60);
    Keep("chest-opened");
    ExpectControlsFit(7);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShopScreensWindowTest,
                         ::testing::Values(Shape{"landscape", 1280, 720}, Shape{"portrait", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wr::desktop
