/*
 * Covers GameObject and Component lifecycles, frame timing, the World's lists of enabled
 * components, errors thrown from callbacks, and Transform maths. Hooks components append each
 * callback to the fixture's log through the file-level journal pointer, so tests compare whole
 * call sequences. Shape and Round carry ids with which the list tests spell out what is enabled
 * and in what order. The World is advanced by Tick where physics steps matter and by Frame
 * elsewhere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/World_local.h"

namespace wr {
namespace {

// Points at the running test's log between SetUp and TearDown and is null otherwise, in which case
// Hooks records nothing.
std::vector<std::string>* journal = nullptr;

struct Hooks : Component {
    std::string Id;
    explicit Hooks(std::string id = "h") : Id(std::move(id)) {}
    void note(const char* what) {
        if (journal)
            journal->push_back(Id + "." + what);
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void OnDestroy() override { note("OnDestroy"); }
};

// The log is declared before the World, so it outlives the World when the fixture is destroyed.
struct ObjectTest : ::testing::Test {
    std::vector<std::string> log;
    World world;
    void SetUp() override { journal = &log; }
    // Runs before the World member is destroyed, so callbacks made during that destruction are not
    // recorded.
    void TearDown() override { journal = nullptr; }
};

TEST_F(ObjectTest, LifecycleOrderThroughAFrame) {
    GameObject& o = GameObject::Create("o");
    o.AddComponent<Hooks>("a");
    // Awake and OnEnable run inside AddComponent; Start waits for the first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    log.clear();
    world.Tick(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    log.clear();
    GameObject::Destroy(o);
    EXPECT_EQ(log, std::vector<std::string>{}) << "destruction waits for the end of the frame";
    Ref<GameObject> ref = o.Handle();
    EXPECT_TRUE(ref);
    // A marked object still gets Update and LateUpdate in its last frame, then OnDisable before
    // OnDestroy. Its handle turns false only after that.
    world.Frame(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, InactiveObjectsWakeWhenFirstActivated) {
    GameObject& parent = GameObject::Create("p");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("c", &parent.GetTransform());
    child.AddComponent<Hooks>("c");
    // An inactive parent holds back even Awake, although the child itself was never deactivated.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    world.Frame(0.01);
    EXPECT_TRUE(log.empty());
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    log.clear();
    parent.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(ObjectTest, TemplatesWakeAfterTheWholeHierarchyIsBuilt) {
    struct Finder : Component {
        Hooks* Found = nullptr;
        void Awake() override { Found = GetComponentInChildren<Hooks>(); }
    };
    Resources::RegisterTemplate("Test/finder", []() -> GameObject& {
        GameObject& root = GameObject::Create("root");
        // Finder is added before the kid exists. If Awake ran right here, the search through the
        // children would find nothing.
        root.AddComponent<Finder>();
        GameObject::Create("kid", &root.GetTransform()).AddComponent<Hooks>("kid");
        return root;
    });
    GameObject* made = GameObject::Instantiate("Test/finder");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetComponent<Finder>()->Found, nullptr);
    EXPECT_EQ(GameObject::Instantiate("Test/missing"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Test/missing"));
}

TEST_F(ObjectTest, PhysicsStepsAccumulateFromScaledTime) {
    GameObject& o = GameObject::Create("o");
    o.AddComponent<Hooks>("a");
    // The expected counts imply a fixed step of 0.02 s. The first 0.01 s is too short for one, and
    // the second completes it. Sixty ticks of 1/60 s then add 1 s, or 50 steps, giving 51.
    world.Tick(0.01);
    auto steps = [&] { return std::count(log.begin(), log.end(), "a.FixedUpdate"); };
    EXPECT_EQ(steps(), 0);
    world.Tick(0.01);
    EXPECT_EQ(steps(), 1);
    for (int i = 0; i < 60; ++i)
        world.Tick(1.0 / 60.0);
    EXPECT_EQ(steps(), 51);
    // At time scale 0 no physics time builds up, but real time runs on: 0.02 + 1 + 1 = 2.02 s.
    Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i)
        world.Tick(1.0 / 60.0);
    EXPECT_EQ(steps(), 51);
    EXPECT_NEAR(Time::RealTime(), 2.02, 1e-6);
}

struct Shape : Component {
    std::string Id;
    explicit Shape(std::string id) : Id(std::move(id)) {}
};
struct Round : Shape {
    using Shape::Shape;
};

// Joins the ids of the enabled T components in walking order, so one string checks both membership
// and order.
template <class T>
std::string walked(World& world) {
    std::string ids;
    for (T* c : world.Enabled<T>())
        ids += c->Id;
    return ids;
}

TEST_F(ObjectTest, LiveListsHoldTheEnabledComponentsOfEachKindInObjectOrder) {
    GameObject& a = GameObject::Create("a");
    GameObject& parent = GameObject::Create("p");
    GameObject& b = GameObject::Create("b", &parent.GetTransform());
    a.AddComponent<Shape>("a");
    b.AddComponent<Round>("b");
    Round& c = b.AddComponent<Round>("c");
    // Disabled before any list is walked, so the first walk has to leave it out.
    c.SetEnabled(false);
    // The first walk of a kind finds what is enabled already; a base kind walks its subclasses too.
    EXPECT_EQ(walked<Shape>(world), "ab");
    EXPECT_EQ(walked<Round>(world), "b");

    // One change to the scene and the ids expected after it, for Shape and for Round. The steps
    // build on each other, so their order matters: "d" is added last but belongs to the oldest
    // object, so it is listed before "b", giving "adb".
    struct Step {
        const char* What;
        std::function<void()> Do;
        const char* Shapes;
        const char* Rounds;
    };
    const std::vector<Step> steps = {
        {"parent deactivated", [&] { parent.SetActive(false); }, "a", ""},
        {"component enabled under an inactive parent", [&] { c.SetEnabled(true); }, "a", ""},
        {"parent activated: back in object order", [&] { parent.SetActive(true); }, "abc", "bc"},
        {"component disabled", [&] { c.SetEnabled(false); }, "ab", "b"},
        {"added to an older object", [&] { a.AddComponent<Round>("d"); }, "adb", "db"},
        {"object marked for destruction leaves at once", [&] { GameObject::Destroy(parent); }, "ad", "d"},
        {"end of frame", [&] { world.Frame(0.01); }, "ad", "d"},
        {"object deactivated", [&] { a.SetActive(false); }, "", ""},
    };
    for (const Step& step : steps) {
        step.Do();
        EXPECT_EQ(walked<Shape>(world), step.Shapes) << step.What;
        EXPECT_EQ(walked<Round>(world), step.Rounds) << step.What;
    }
}

TEST_F(ObjectTest, LiveListsSkipObjectsBeingBuiltUntilTheyWake) {
    // Between BeginBuild and EndBuild new components are not woken, so they must not show up in
    // the lists, even though their object is active.
    WorldInternals::BeginBuild(World::Current());
    GameObject& o = GameObject::Create("o");
    o.AddComponent<Shape>("a");
    EXPECT_EQ(walked<Shape>(world), "") << "not awake yet";
    WorldInternals::EndBuild(World::Current());
    EXPECT_EQ(walked<Shape>(world), "a");
}

// A component whose callbacks throw, as a lookup of broken configuration would.
struct Thrower : Component {
    void Update() override { throw std::runtime_error("There is no price for that upgrade Name=magnet"); }
    void FixedUpdate() override { throw std::runtime_error("broken step"); }
};

TEST_F(ObjectTest, AnExceptionOutOfACallbackIsLoggedOnceAndTheFrameGoesOn) {
    // Created before the object with Hooks, so its exceptions are thrown ahead of the callbacks
    // that must still run.
    GameObject::Create("broken").AddComponent<Thrower>();
    GameObject::Create("after").AddComponent<Hooks>("after");
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(world.Tick(0.02));
    EXPECT_EQ(std::count(log.begin(), log.end(), "after.Update"), 3) << "the components after it still run";
    EXPECT_EQ(std::count(log.begin(), log.end(), "after.LateUpdate"), 3);
    // Both callbacks keep failing over the three frames, yet each is reported a single time.
    EXPECT_EQ(Log::Count(LogLevel::Error), 2u) << "one error per failing callback, not one per frame";
    EXPECT_TRUE(Log::Contains(LogLevel::Error,
                              "Uncaught error in Update of broken: There is no price for that "
                              "upgrade Name=magnet"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Uncaught error in FixedUpdate of broken: broken step"));
}

TEST(TransformTest, ParentsLookAtTranslateAndEuler) {
    World world;
    GameObject& p = GameObject::Create("p");
    GameObject& c = GameObject::Create("c", &p.GetTransform());
    p.GetTransform().SetPosition({0, 0, 10});
    p.GetTransform().SetRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    c.GetTransform().SetLocalPosition({0, 0, 1});
    // +90 degrees about y turns +z into +x.
    glm::vec3 w = c.GetTransform().Position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.z, 10, 1e-5);

    c.GetTransform().SetParent(nullptr); // keeps its world pose
    EXPECT_NEAR(c.GetTransform().Position().x, 1, 1e-5);

    // The identity rotation, since glm::quat takes w first. It clears the turn kept from the
    // parent before LookAt is tested.
    c.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    // The child stands at (1, 0, 10), so a target at z = 11 lies straight along +z.
    c.GetTransform().LookAt({1, 0, 11}, {0, -1, 0}); // face +z, upside down
    EXPECT_NEAR(c.GetTransform().Forward().z, 1, 1e-5);
    EXPECT_NEAR(c.GetTransform().Up().y, -1, 1e-5);
    c.GetTransform().Translate({1, 0, 0}); // own right is world -x when upside down
    EXPECT_NEAR(c.GetTransform().Position().x, 0, 1e-5);

    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 5, 181), glm::vec3(0, 270, 90)}) {
        // Different angle triples can describe the same rotation, so the result is turned back
        // into a quaternion and not compared angle by angle.
        glm::vec3 back = ToEulerAngles(EulerRotation(e));
        glm::quat a = EulerRotation(e), b = EulerRotation(back);
        // q and -q are the same rotation, hence the absolute value: a dot product of 1 or -1 means
        // they are equal.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
}

} // namespace
} // namespace wr
