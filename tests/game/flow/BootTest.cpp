#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/LoadingScreens.h"
#include "content/PreloadScene.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/flow/LoadingIndicator.h"
#include "game/flow/SceneLoading.h"
#include "game/flow/SceneTransition.h"
#include "game/online/AuthController.h"
#include "game/profile/ProfileManager.h"
#include "game/track/PoolsManager.h"
#include "support/FakeGameBackend.h"

namespace wr {
namespace {

constexpr double Dt = 0.01;
// Frames of Dt from the sign-in request (0.25 s after the initialization scene starts) and from the
// profile's request to their answers.
int framesUntil(double from, double at) {
    return static_cast<int>((at - from) / Dt + 0.5);
}

// A program start on the game's content with a scriptable backend, booted from the first scene in
// frames of 0.01 s. It notes, in game seconds from the initialization scene's activation (the start of
// its routine's timer), when each scene came up, when sign-in and the profile were done and when the
// profile was asked of the backend.
struct BootRun {
    World world{[] {
        WorldOptions options;
        options.Seed = 7;
        return options;
    }()};
    std::shared_ptr<FakeGameBackend> backend = std::make_shared<FakeGameBackend>();

    std::vector<std::string> scenes;
    double initializationAt = -1;
    double gameAt = -1;
    double signedInAt = -1;
    double profileReadyAt = -1;
    double profileAskedAt = -1;
    double notSignedInAt = -1;

    BootRun() {
        RegisterContent();
        GameBackend::Instance = backend;
    }
    ~BootRun() { GameBackend::Instance = nullptr; }

    double since() const { return Time::GameTime() - initializationAt; }

    void note() {
        const std::string& active = world.Scenes().ActiveScene();
        if (scenes.empty() || scenes.back() != active) {
            scenes.push_back(active);
            if (active == InitializationSceneName)
                initializationAt = Time::GameTime();
            if (active == GameSceneName)
                gameAt = since();
        }
        if (initializationAt < 0)
            return;
        if (signedInAt < 0 && AuthController::ReadyToStart.Get())
            signedInAt = since();
        if (profileReadyAt < 0 && ProfileManager::Initialized.Get())
            profileReadyAt = since();
        if (profileAskedAt < 0 && backend->CountOf(BackendOperation::GetUserData) > 0)
            profileAskedAt = since();
        if (notSignedInAt < 0 && Log::Contains("is not signed in"))
            notSignedInAt = since();
    }

    void Start() {
        world.Scenes().LoadScene(FirstScene());
        note();
    }
    // Frames until `seconds` of game time have passed since the start.
    void RunFor(double seconds, const std::function<void()>& eachFrame = {}) {
        const int frames = static_cast<int>(seconds / Dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.Tick(Dt);
            note();
            if (eachFrame)
                eachFrame();
        }
    }
};

class BootTest : public ::testing::Test, public BootRun {};

TEST_F(BootTest, TheScenesComeInOrderAndTheGameSceneStays) {
    Start();
    // The loading bar only climbs: the first scene's stretch, then the rest up to nearly full.
    float shown = 0, preloadMost = 0, initializationMost = 0;
    bool climbs = true, drawn = true;
    RunFor(12, [&] {
        const LoadingIndicator* bar = FindObjectOfType<LoadingIndicator>();
        if (!bar)
            return;
        climbs = climbs && bar->Shown() >= shown;
        // The bar's handle covers that share of its box, from the left.
        const Transform* fill = GameObject::Find("LoadingCanvas")->GetTransform().Find("Bar/Fill");
        const auto* handle = fill ? fill->Object().GetComponent<RectTransform>() : nullptr;
        drawn = drawn && handle && handle->AnchorMin.x == 0.0f && handle->AnchorMax.x == bar->Shown();
        shown = bar->Shown();
        float& most =
            world.Scenes().ActiveScene() == InitializationSceneName ? initializationMost : preloadMost;
        most = std::max(most, shown);
    });
    EXPECT_TRUE(climbs);
    EXPECT_TRUE(drawn);
    EXPECT_GT(preloadMost, 0.0f);
    EXPECT_LE(preloadMost, content::PreloadShare);
    EXPECT_GT(initializationMost, 0.9f);
    EXPECT_EQ(scenes,
              (std::vector<std::string>{content::PreloadSceneName, InitializationSceneName, GameSceneName}));
    // The first scene's load is ready after a few frames and waits 0.1 s more.
    EXPECT_NEAR(initializationAt, 0.14, 0.03);
    // The long-lived services came along; the initialization scene's own objects did not.
    EXPECT_TRUE(AuthController::Instance->Get());
    EXPECT_NE(FindObjectOfType<PoolsManager>(), nullptr);
    EXPECT_EQ(GameObject::Find("LoadingCanvas"), nullptr);
    EXPECT_EQ(world.Scenes().Loading(), nullptr);
}

// Sign-in, the profile and the pools each late in turn: the game scene opens 0.1 s after the last of
// what it waits for (its own load is long ready), and the 5 s budget counts from the routine's start
// for sign-in and the profile together.
TEST(BootWaitsTest, TheGameOpensAfterWhatItWaitsForWithinTheSharedBudget) {
    struct Case {
        const char* name;
        double signIn;      // seconds from the routine's start to the sign-in answer; < 0 never
        double profile;     // to the profile's answer; < 0 never
        double pools;       // to the pools being built; < 0 as they build themselves
        double loadProfile; // when the profile is asked for
        double game;        // when the game scene opens
    };
    const Case cases[] = {
        {"sign-in at 1 s, profile at 2 s", 1.0, 2.0, -1, 1.0, 2.1},
        {"sign-in never: the profile wait is skipped", -1, -1, -1, 5.0, 5.1},
        {"sign-in at 4 s uses most of the profile's budget", 4.0, -1, -1, 4.0, 5.1},
        {"pools at 7 s: they have no budget", 0.5, 0.6, 7.0, 0.5, 7.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootRun run;
        run.backend->SignedIn = true; // so that the profile is read from the backend
        constexpr double signInAsked = 0.25;
        run.backend->SetDelay(BackendOperation::SignInWithCustomId,
                              c.signIn < 0 ? FakeGameBackend::Never : framesUntil(signInAsked, c.signIn));
        run.backend->SetDelay(BackendOperation::GetUserData,
                              c.profile < 0 ? FakeGameBackend::Never : framesUntil(c.signIn, c.profile));
        run.Start();
        run.RunFor(9, [&] {
            PoolsManager* pools = FindObjectOfType<PoolsManager>();
            if (c.pools < 0 || !pools || PoolsManager::Initialized.Get())
                return;
            // The pool build is stopped before it has built anything; the pools come "ready" at c.pools.
            if (run.since() < c.pools)
                pools->StopAllRoutines();
            else
                PoolsManager::Initialized = true;
        });
        if (c.signIn >= 0) {
            EXPECT_NEAR(run.signedInAt, c.signIn, 0.03);
        }
        EXPECT_NEAR(run.profileAskedAt, c.loadProfile, 0.03);
        if (c.profile >= 0) {
            EXPECT_NEAR(run.profileReadyAt, c.profile, 0.03);
        }
        EXPECT_NEAR(run.gameAt, c.game, 0.03);
        EXPECT_EQ(run.scenes.back(), GameSceneName);
    }
}

TEST_F(BootTest, OfflineTheProfileLoadsAtOnceAfterTheFailedSignIn) {
    backend->Fail(BackendOperation::SignInWithCustomId, "no network");
    Start();
    RunFor(3);
    EXPECT_NEAR(signedInAt, 0.26, 0.03);
    EXPECT_NEAR(notSignedInAt, signedInAt, 0.02);
    EXPECT_EQ(backend->CountOf(BackendOperation::GetUserData), 0u);
    // Then the pools (0.1 s and a frame a template) and the scene's own 0.1 s.
    EXPECT_EQ(scenes.back(), GameSceneName);
    EXPECT_LT(gameAt, 0.6);
}

TEST_F(BootTest, PoolsThatNeverGetReadyHoldTheBootInTheInitializationScene) {
    Start();
    RunFor(1, [&] {
        if (auto* pools = FindObjectOfType<PoolsManager>())
            pools->StopAllRoutines();
    });
    RunFor(20);
    EXPECT_EQ(scenes.back(), InitializationSceneName);
    ASSERT_NE(world.Scenes().Loading(), nullptr);
    EXPECT_TRUE(world.Scenes().Loading()->IsReady()) << "the game scene is loaded and waits";
}

TEST_F(BootTest, TheGameSceneFadesInOverAQuarterOfASecond) {
    backend->Fail(BackendOperation::SignInWithCustomId, "no network");
    Start();
    double shownAt = -1;
    double clearAt = -1;
    RunFor(3, [&] {
        SceneTransition* panel = SceneTransition::Instance->Get();
        if (!panel)
            return;
        if (shownAt < 0)
            shownAt = since();
        if (clearAt < 0 && panel->Alpha() <= 0)
            clearAt = since();
    });
    ASSERT_GE(shownAt, 0);
    EXPECT_NEAR(shownAt, gameAt, 0.015) << "the panel comes with the game scene";
    EXPECT_NEAR(clearAt - gameAt, 0.25, 0.025);
}

TEST_F(BootTest, TransitionRunsItsCallbackOnlyOnceAPanelIsOpaque) {
    int calls = 0;
    SceneTransition::Transition([&] { ++calls; });
    RunFor(1);
    EXPECT_EQ(calls, 0) << "no fade panel: nothing happens, ever";

    backend->Fail(BackendOperation::SignInWithCustomId, "no network");
    Start();
    RunFor(3);
    SceneTransition* panel = SceneTransition::Instance->Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->Alpha(), 0.0f);
    const double from = Time::GameTime();
    double calledAt = -1;
    SceneTransition::Transition([&] {
        ++calls;
        calledAt = Time::GameTime() - from;
        EXPECT_GE(SceneTransition::Instance->Get()->Alpha(), 1.0f);
    });
    RunFor(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(calledAt, 0.25, 0.025);
}

} // namespace
} // namespace wr
