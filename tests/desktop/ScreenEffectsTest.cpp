#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Picture.h"
#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/Application.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "game/presentation/QualityManager.h"

namespace wr::desktop {
namespace {

using test::Picture;

// Mean absolute difference of the channels of two pictures over a box given in fractions.
float difference(const Picture& a, const Picture& b, float x0, float y0, float x1, float y1) {
    double sum = 0;
    int n = 0;
    for (int y = int(y0 * a.Height); y < int(y1 * a.Height); ++y)
        for (int x = int(x0 * a.Width); x < int(x1 * a.Width); ++x, ++n) {
            const glm::vec3 d = glm::abs(a.At(x, y) - b.At(x, y));
            sum += (d.x + d.y + d.z) / 3;
        }
    return n ? float(sum / n) : 0;
}

// Mean of red less blue, and mean spread of the channels (0 for grey), over the whole picture.
float warmth(const Picture& p) {
    double sum = 0;
    for (int y = 0; y < p.Height; y += 2)
        for (int x = 0; x < p.Width; x += 2)
            sum += p.At(x, y).x - p.At(x, y).z;
    return float(sum / double((p.Height / 2) * (p.Width / 2)));
}
float colourSpread(const Picture& p) {
    double sum = 0;
    for (int y = 0; y < p.Height; y += 2)
        for (int x = 0; x < p.Width; x += 2) {
            const glm::vec3 c = p.At(x, y);
            sum += std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z});
        }
    return float(sum / double((p.Height / 2) * (p.Width / 2)));
}

// A run on the autopilot, drawn by the renderer's real passes with the effects the quality manager runs
// on the game scene's profile. Each picture is kept in the build folder (effect-speed.png,
// effect-nitro.png, effect-death.png, quality-0.png ... quality-2.png).
class ScreenEffectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
    }

    void SetUp() override {
        AutopilotOptions options;
        options.Seed = 7;
        pilot = std::make_unique<Autopilot>(options);
        std::string error;
        ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
        ASSERT_TRUE(pilot->Boot()) << pilot->Error();
        ASSERT_TRUE(pilot->Start()) << pilot->Error();
        for (int i = 0; i < 120; ++i) {
            pilot->Frame();
            desktop.Render();
        }
    }

    // Frames of the world without physics steps: the routines and the camera run, the car stands, so that
    // pictures before and after an effect show the same place.
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i)
            pilot->GetWorld().Frame(Autopilot::FrameSeconds);
    }
    Picture Draw(const std::string& keepAs = "") {
        desktop.Render();
        if (!keepAs.empty()) {
            std::string error;
            EXPECT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/" + keepAs, error))
                << error;
        }
        return test::Capture(desktop);
    }
    static PostProcessProfile& Profile() { return *QualityManager::ActiveProfile(); }

    Desktop desktop;
    std::unique_ptr<Autopilot> pilot;
};

// Colour fringes at top speed: the middle of the picture stays as it was, the edges split.
TEST_F(ScreenEffectsTest, TheSpeedEffectSplitsTheColoursTowardTheEdges) {
    ASSERT_NE(QualityManager::ActiveProfile(), nullptr);
    EXPECT_GT(Profile().ChromaticAberration.Intensity, 0.1f) << "the car drives the effect";
    QualityManager::updateSpeedEffect(0);
    const Picture still = Draw();
    QualityManager::updateSpeedEffect(1);
    const Picture fast = Draw("effect-speed.png");
    EXPECT_LT(difference(still, fast, 0.4f, 0.4f, 0.6f, 0.6f), 1.5f) << "the middle is sharp";
    const float edges = std::max(difference(still, fast, 0.0f, 0.0f, 0.1f, 1.0f),
                                 difference(still, fast, 0.9f, 0.0f, 1.0f, 1.0f));
    EXPECT_GT(edges, 3.0f) << "the edges split";
}

// Nitro warms the picture and raises its contrast over a second of game time.
TEST_F(ScreenEffectsTest, TheNitroEffectWarmsThePicture) {
    const Picture before = Draw();
    QualityManager::updateNitroEffect(true);
    Hold(70);
    EXPECT_EQ(Profile().ColorGrading.Temperature, 25.0f);
    const Picture nitro = Draw("effect-nitro.png");
    EXPECT_GT(warmth(nitro), warmth(before) + 4.0f);
}

// The death effect fades the picture to grey in real time, also with the game clock stopped.
TEST_F(ScreenEffectsTest, TheDeathEffectTurnsThePictureGrey) {
    const Picture before = Draw();
    Time::SetTimeScale(0);
    QualityManager::updateDeathEffect(true);
    Hold(45); // a step a frame
    EXPECT_EQ(Profile().ColorGrading.Saturation, 0.0f);
    const Picture grey = Draw("effect-death.png");
    EXPECT_GT(colourSpread(before), 8.0f) << "a coloured picture to begin with";
    EXPECT_LT(colourSpread(grey), 1.5f);
    EXPECT_GT(grey.Mean(0.25f, 0.25f, 0.75f, 0.75f), 20.0f) << "grey, not black";
}

// Each quality level as the settings screen applies it: the preset's lighting and post-processing, the
// level's profile and shaders.
TEST_F(ScreenEffectsTest, EachQualityLevelDrawsTheRun) {
    for (int level = 0; level < int(Application::QualityPresets().size()); ++level) {
        QualityManager::updateQualityLevel(level);
        Hold(2);
        const Picture p = Draw("quality-" + std::to_string(level) + ".png");
        EXPECT_EQ(QualityManager::ActiveProfile()->Name, "Profile-" + std::to_string(level));
        EXPECT_GT(p.DistinctColours(), 200u) << "level " << level;
        EXPECT_GT(p.Mean(0.0f, 0.0f, 1.0f, 1.0f), 20.0f) << "level " << level;
    }
}

} // namespace
} // namespace wr::desktop
