/*
 * Builds the loading screen from the shipped layout in a 540 by 960 window and checks how it fills
 * that window and how its dots move. The fixture sets the window size before it builds the canvas,
 * and the tests then find its objects by name under LoadingCanvas. The backdrop is judged as
 * built, while the dots are sampled over 300 frames and each one is compared with a delayed copy
 * of its neighbour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/LoadingScreens.h"
#include "content/UiLayout.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/presentation/FitImageOnScreen.h"
#include "game/presentation/SetAnimationOffset.h"

namespace wr {
namespace {

// The shipped loading screen on a portrait window.
struct LoadingScreensTest : ::testing::Test {
    World world;
    std::shared_ptr<const content::UiLayout> layout =
        Resources::Load<content::UiLayout>(content::UiLayout::Path);

    void SetUp() override {
        ASSERT_NE(layout, nullptr);
        Application::SetScreenSize(540, 960);
        content::BuildLoadingScreen(layout->Loading, 0.0f, 1.0f, false);
    }
    float alphaOf(int dot) const {
        const Transform* t =
            GameObject::Find("LoadingCanvas")->GetTransform().Find("Dot" + std::to_string(dot));
        // Dots are numbered from 1. A missing one reads as -1, and two missing neighbours then
        // fail the out-of-phase check, because their values are equal.
        return t ? t->Object().GetComponent<Image>()->Color.w : -1.0f;
    }
};

TEST_F(LoadingScreensTest, TheBackdropCoversATallWindow) {
    const Transform* backdrop = GameObject::Find("LoadingCanvas")->GetTransform().Find("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_NE(backdrop->Object().GetComponent<FitImageOnScreen>(), nullptr);
    const glm::vec2 sprite = layout->Loading.BackdropSprite;
    const float rx = 540.0f / sprite.x, ry = 960.0f / sprite.y;
    // A square sprite, for example, would need 960 / 540 = 1.78 times its width-fitted size to
    // reach the full height.
    EXPECT_NEAR(backdrop->LocalScale().x, ry / rx, 1e-4f);
}

// Each dot pulses as the one before did DotPhase seconds earlier.
TEST_F(LoadingScreensTest, TheDotsPulseInTurn) {
    const content::UiLayout::LoadingLayout& loading = layout->Loading;
    ASSERT_GE(loading.DotCount, 2);
    // Rounded, not truncated: a quotient just under a whole number would otherwise lose a frame.
    const int lag = static_cast<int>(std::lround(loading.DotPhase / 0.01f));
    ASSERT_NEAR(lag * 0.01f, loading.DotPhase, 1e-5f) << "the phase is a whole number of 0.01 s frames";
    std::vector<std::vector<float>> alphas(static_cast<size_t>(loading.DotCount));
    for (int frame = 0; frame < 300; ++frame) {
        world.Frame(0.01);
        for (int dot = 0; dot < loading.DotCount; ++dot)
            alphas[static_cast<size_t>(dot)].push_back(alphaOf(dot + 1));
    }
    for (int dot = 1; dot < loading.DotCount; ++dot) {
        SCOPED_TRACE(dot);
        const std::vector<float>& before = alphas[static_cast<size_t>(dot - 1)];
        const std::vector<float>& now = alphas[static_cast<size_t>(dot)];
        // Without this, dots that stand still would pass the delayed comparison below.
        EXPECT_NE(now[100], before[100]) << "out of phase";
        // Starting at frame 100 keeps the unsigned index from wrapping below zero for lags up to
        // 100 frames.
        for (size_t frame = 100; frame < now.size(); frame += 17)
            EXPECT_NEAR(now[frame], before[frame - static_cast<size_t>(lag)], 1e-3f) << frame;
    }
}

} // namespace
} // namespace wr
