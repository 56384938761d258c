/*
 * Runs rendering components inside a live World and checks the state they expose, without drawing
 * anything. The fixture's world is built before each test body and is the one that objects are
 * created in and frames are stepped through. Emitters are driven by activation and by
 * World::Frame, while application state, world bend and the active volume are read through static
 * calls that answer for the current world.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Rendering.h"
#include "engine/World.h"

namespace wr {
namespace {

struct RenderingTest : ::testing::Test {
    World world;
};

TEST_F(RenderingTest, MaterialPicksTheShaderOfTheQualityLevel) {
    Material m;
    EXPECT_EQ(m.ShaderFor(1), Shaders::Lit) << "no list: the lit shader";
    m.Shaders = {"unlit", "lit_simple", "lit"};
    EXPECT_EQ(m.ShaderFor(0), "unlit");
    // The level is an index into the list, held within its ends: with three shaders, 7 becomes 2
    // and -1 becomes 0.
    EXPECT_EQ(m.ShaderFor(2), "lit");
    EXPECT_EQ(m.ShaderFor(7), "lit") << "the last serves higher levels";
    EXPECT_EQ(m.ShaderFor(-1), "unlit");
}

TEST_F(RenderingTest, ApplicationStateStartsFreshInEveryWorld) {
    Application::SetTargetFrameRate(60);
    Application::SetQualityLevel(5);
    EXPECT_EQ(Application::QualityLevel(), 2) << "clamped to the presets";
    EXPECT_EQ(Application::CurrentQuality().Name, "High");
    Application::SetScreenSize(640, 480);
    {
        // Built while the fixture's world still exists; its defaults must show instead of the 60
        // fps, level 2 and 640 x 480 set above.
        World next;
        EXPECT_EQ(Application::TargetFrameRate(), -1);
        EXPECT_EQ(Application::QualityLevel(), 1);
        EXPECT_EQ(Application::ScreenWidth(), 1280);
        EXPECT_FALSE(Application::Version().empty());
    }
}

TEST_F(RenderingTest, EmitterBurstsOnActivationEmitsAtItsRateAndClearsWhenStopped) {
    GameObject& o = GameObject::Create("flames");
    // Inactive while the fields are set, because the burst fires on activation and would otherwise
    // use the defaults.
    o.SetActive(false);
    ParticleEmitter& e = o.AddComponent<ParticleEmitter>();
    e.Burst = 10;
    e.Rate = 100;
    // Equal minimum and maximum take the randomness out, and zero spread and radius send every
    // particle straight along +z, so positions can be computed: 2 units/s for 0.1 s is 0.2.
    e.LifetimeMin = e.LifetimeMax = 0.5f;
    e.SpeedMin = e.SpeedMax = 2;
    e.SpreadAngle = 0;
    e.StartRadius = 0;
    EXPECT_FALSE(e.IsAlive());

    Application::SetQualityLevel(1); // particle scale 1
    o.SetActive(true);
    EXPECT_EQ(e.Particles().size(), 10u);
    world.Frame(0.1);
    EXPECT_EQ(e.Particles().size(), 20u) << "ten more at 100 per second";
    EXPECT_NEAR(e.Particles()[0].Position.z, 0.2f, 1e-5) << "moving along +z at 2 units/s";

    world.Frame(0.45); // the burst is 0.55 s old: gone; the stream keeps about 0.5 s worth
    // 100 per second living 0.5 s makes 50; the margin of 4 covers particles born or expiring at
    // the frame's edges.
    EXPECT_NEAR(float(e.Particles().size()), 50.0f, 4.0f);

    o.SetActive(false);
    EXPECT_FALSE(e.IsAlive());
}

TEST_F(RenderingTest, EmitterNeverExceedsItsCapacity) {
    GameObject& o = GameObject::Create("sparks");
    ParticleEmitter& e = o.AddComponent<ParticleEmitter>();
    e.MaxParticles = 16;
    e.Emit(100);
    EXPECT_EQ(e.Particles().size(), 16u);
    e.Rate = 10000;
    // The rate asks for 1000 particles in this frame, but the list is already full at 16.
    world.Frame(0.1);
    EXPECT_EQ(e.Particles().size(), 16u);
}

TEST_F(RenderingTest, OneShotEmitterStopsAfterItsBurst) {
    GameObject& o = GameObject::Create("explosion");
    o.SetActive(false);
    ParticleEmitter& e = o.AddComponent<ParticleEmitter>();
    e.Looping = false;
    e.Burst = 30;
    e.LifetimeMin = e.LifetimeMax = 0.2f;
    o.SetActive(true);
    EXPECT_EQ(e.Particles().size(), 30u);
    world.Frame(0.1);
    // At 0.1 s the burst is within its 0.2 s life, and an unchanged count shows that no stream
    // adds to it. At 0.25 s all have expired and nothing replaces them.
    EXPECT_EQ(e.Particles().size(), 30u);
    world.Frame(0.15);
    EXPECT_TRUE(e.Particles().empty());
}

TEST_F(RenderingTest, BendPivotIsForgottenWhenItsObjectGoes) {
    EXPECT_EQ(WorldBend::Bend(), glm::vec3(0));
    EXPECT_EQ(WorldBend::Pivot(), nullptr);
    GameObject& pivot = GameObject::Create("World pivot");
    WorldBend::SetPivot(&pivot);
    WorldBend::SetBend({3, -2, 0});
    EXPECT_EQ(WorldBend::Pivot(), &pivot);
    GameObject::Destroy(pivot);
    // Checked before any frame runs: the pivot must drop out as soon as Destroy is called, not
    // when the object is finally removed. The bend itself is kept.
    EXPECT_EQ(WorldBend::Pivot(), nullptr) << "a pivot being destroyed no longer counts";
    world.Frame(0.02);
    EXPECT_EQ(WorldBend::Pivot(), nullptr);
    EXPECT_EQ(WorldBend::Bend(), glm::vec3(3, -2, 0));
}

TEST_F(RenderingTest, ActiveVolumeIsTheFirstActiveOneWithAProfile) {
    EXPECT_EQ(PostProcessVolume::Active(), nullptr);
    GameObject& a = GameObject::Create("a");
    PostProcessVolume& va = a.AddComponent<PostProcessVolume>();
    EXPECT_EQ(PostProcessVolume::Active(), nullptr) << "no profile yet";
    va.Profile = std::make_shared<PostProcessProfile>();
    GameObject& b = GameObject::Create("b");
    PostProcessVolume& vb = b.AddComponent<PostProcessVolume>();
    vb.Profile = std::make_shared<PostProcessProfile>();
    // Both volumes now qualify, and the one created first wins. Deactivating its object hands over
    // to the second.
    EXPECT_EQ(PostProcessVolume::Active(), &va);
    a.SetActive(false);
    EXPECT_EQ(PostProcessVolume::Active(), &vb);
    const PostProcessProfile neutral;
    EXPECT_EQ(neutral.ColorGrading.Saturation, 1);
    EXPECT_EQ(neutral.ColorGrading.Contrast, 0);
    EXPECT_EQ(neutral.ChromaticAberration.Intensity, 0);
}

} // namespace
} // namespace wr
