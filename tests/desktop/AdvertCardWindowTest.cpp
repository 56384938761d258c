#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "WindowEvents.h"
#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "game/online/AdvController.h"
#include "game/presentation/PanelUI.h"
#include "game/ui/AdvertCard.h"
#include "platform/Advertising.h"

namespace wr::desktop {
namespace {

// In the game's window an advert plays on a full-screen card that counts down; a click on its close
// control ends it early, and the advert counts as skipped: no reward.
TEST(AdvertCardWindow, TheCardCountsDownAndAClickOnCloseSkipsTheAdvert) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
    AutopilotOptions options;
    options.Seed = 5;
    Autopilot pilot(options);
    Desktop desktop;
    std::string error;
    ASSERT_TRUE(desktop.Open(DesktopOptions{}, false, error)) << error;
    ASSERT_TRUE(pilot.Boot()) << pilot.Error();
    World& world = pilot.GetWorld();
    Settings::SetInt(AdvLengthKey, 3000);
    auto frame = [&] {
        ASSERT_TRUE(desktop.PollEvents(world));
        world.Tick(Autopilot::FrameSeconds);
        desktop.Render();
        desktop.EndFrame();
    };
    // The local service loads its adverts a second after it starts.
    for (int i = 0; i < 240 && !AdvController::IsReady(); ++i)
        frame();
    ASSERT_TRUE(AdvController::IsReady());

    int rewards = 0;
    AdvController::ShowRewardedAd([&rewards] { ++rewards; }, "finish_x2");
    for (int i = 0; i < 60; ++i) // one second: the card is up and counting
        frame();
    AdvertCard* card = FindObjectOfType<AdvertCard>();
    ASSERT_TRUE(card && card->IsPlaying());
    EXPECT_EQ(card->Countdown->Content(), "The advert ends in 2 s");
    ASSERT_TRUE(desktop.Screenshot(std::string(WALLRIDE_TEST_OUTPUT_DIR) + "/advert-card.png", error))
        << error;

    GameObject* close = GameObject::Find("AdvertCloseButton");
    ASSERT_NE(close, nullptr);
    const Rect r = close->GetComponent<RectTransform>()->ScreenRect();
    const glm::ivec2 at{int(r.Center().x), int(r.Center().y)};
    test::PushMouse(at, true);
    frame();
    test::PushMouse(at, false);
    frame();
    EXPECT_FALSE(card->IsPlaying()) << "the click closed the card";
    for (int i = 0; i < 240; ++i)
        frame();
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Log::Contains("The ad was skipped before reaching the end."));
    EXPECT_FALSE(card->panel->IsShowing());
}

} // namespace
} // namespace wr::desktop
