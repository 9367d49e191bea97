// Scene files, templates, copies with reference remapping, scene replacement, and the loader's
// messages for bad content.

#include <fstream>

#include "engine/content/ContentLibrary.h"
#include "engine/scene/Registry.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

// Scene files give the mode by its registered name; a name outside the table, such as "Medium", is
// a load error that mentions TestMode.
enum class TestMode { Slow, Fast };
// A struct used as a component field. Its own fields are registered separately, and the First
// scene sets them to 3 and "tall".
struct TestSettings {
    float height = 1;
    std::string label;
};
BRAMBLEO_SETTINGS_STRUCT(TestSettings);

namespace {

// The initialiser registers the names during static initialisation, ahead of the tests. Nothing
// reads the flag, hence maybe_unused.
[[maybe_unused]] const bool kModeRegistered =
    Registry::RegisterEnum<TestMode>("TestMode", {{"Slow", TestMode::Slow}, {"Fast", TestMode::Fast}});

REGISTER_STRUCT(TestSettings, "TestSettings") {
    t.Field("height", &TestSettings::height);
    t.Field("label", &TestSettings::label);
}

/// Holds one field of each kind the loader and the copier must handle.
class TestLinks : public Component {
public:
    float speed = 0;
    TestMode mode = TestMode::Slow;
    LayerMask mask;
    // Names an object in the scene, while spawn, of the same type, names a stored template that
    // belongs to no scene.
    Ref<GameObject> target;
    // Content refers to an object, and the loader picks the component on it that fits. An object
    // without one is an error.
    Ref<TestLinks> partner;
    std::vector<Ref<GameObject>> many;
    TestSettings settings;
    Ref<GameObject> spawn;
};
// The strings are the JSON keys. A field left out here would be refused by the loader as unknown,
// and could not be set from content.
REGISTER_COMPONENT(TestLinks, "TestLinks") {
    t.Field("speed", &TestLinks::speed);
    t.Field("mode", &TestLinks::mode);
    t.Field("mask", &TestLinks::mask);
    t.Field("target", &TestLinks::target);
    t.Field("partner", &TestLinks::partner);
    t.Field("many", &TestLinks::many);
    t.Field("settings", &TestLinks::settings);
    t.Field("spawn", &TestLinks::spawn);
}

// A global, since a destroyed component cannot be asked. It carries over between tests, so a test
// that reads it resets it first.
int gKeeperDestroyed = 0;
/// Keeps its object alive across scene loads.
class TestKeeper : public Component {
public:
    void Awake() override { DontDestroyOnLoad(gameObject()); }
    void OnDestroy() override { ++gKeeperDestroyed; }
};
// Registers no fields, yet the type still needs its name for scene files and for the override case
// in BadContent.
REGISTER_COMPONENT(TestKeeper, "TestKeeper") {}

const std::filesystem::path kFixtures = std::filesystem::path(BRAMBLEO_FIXTURES_DIR) / "content";

class ContentLoading : public TestWorld {
protected:
    ContentLoading() : TestWorld(kFixtures) {}
};

TEST_F(ContentLoading, ReadsEveryKindOfField) {
    ASSERT_TRUE(world->LoadSceneNow("First"));
    GameObject* ground = GameObject::Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layer(), 8);
    EXPECT_EQ(ground->transform().position(), Vector3(0, -0.5f, 0));
    auto* links = ground->GetComponent<TestLinks>();
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->speed, 2.5f);
    EXPECT_EQ(links->mode, TestMode::Fast);
    // Layers 8 and 9 as bits: 256 + 512 = 768.
    EXPECT_EQ(links->mask.value, (1u << 8) | (1u << 9));
    EXPECT_EQ(links->settings.height, 3.0f);
    EXPECT_EQ(links->settings.label, "tall");

    GameObject* hero = links->target.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name(), "Pickup") << "a placed template keeps the template's name";
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_EQ(hero->transform().position(), Vector3(1, 2, 0));
    // A component reference and an object reference, which have to resolve to the same placed
    // object.
    EXPECT_EQ(links->partner.get(), hero->GetComponent<TestLinks>());
    EXPECT_EQ(hero->GetComponent<TestLinks>()->speed, 4.0f) << "override";

    // The placed copy's own reference points to its own child, not the template's.
    GameObject* sparkle = hero->GetComponent<TestLinks>()->target.get();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->transform().parent(), &hero->transform());
    // A world position: the placed object at (1, 2, 0) plus the child's offset (0, 1, 0).
    EXPECT_EQ(sparkle->transform().position(), Vector3(1, 3, 0));

    ASSERT_EQ(links->many.size(), 2u);
    EXPECT_EQ(links->many[0]->name(), "Zone");
    EXPECT_FALSE(links->many[0]->activeSelf());
    EXPECT_FALSE(links->many[1]->activeInHierarchy()) << "a child of an inactive object is inactive";
    EXPECT_EQ(GameObject::Find("Zone"), nullptr) << "Find sees active objects only";

    ASSERT_TRUE(links->spawn);
    EXPECT_EQ(links->spawn->scene(), nullptr) << "a template reference names the stored template";
}

TEST_F(ContentLoading, CopiesRemapReferencesInsideTheCopyAndKeepOutsideOnes) {
    ASSERT_TRUE(world->LoadSceneNow("First"));
    GameObject* ground = GameObject::Find("Ground");
    auto* groundLinks = ground->GetComponent<TestLinks>();

    GameObject* copy = Instantiate(*ground, Vector3(5, 0, 0), Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Ground(Clone)");
    auto* copyLinks = copy->GetComponent<TestLinks>();
    // The copy must have a component of its own; with a shared one the checks below would pass
    // trivially.
    ASSERT_NE(copyLinks, groundLinks);
    EXPECT_EQ(copyLinks->target.get(), groundLinks->target.get()) << "outside the copied hierarchy: kept";
    EXPECT_EQ(copyLinks->speed, 2.5f);
    EXPECT_EQ(copyLinks->settings.label, "tall");

    // A template spawned twice: each copy's reference points into that copy.
    GameObject* a = Instantiate(*groundLinks->spawn, Vector3(0, 0, 0), Quaternion::identity());
    // Different positions help show that the two copies do not share a child: b's lands at (10, 1,
    // 0), its parent's position plus (0, 1, 0).
    GameObject* b = Instantiate(*groundLinks->spawn, Vector3(10, 0, 0), Quaternion::identity());
    EXPECT_EQ(a->GetComponent<TestLinks>()->target->transform().parent(), &a->transform());
    EXPECT_EQ(b->GetComponent<TestLinks>()->target->transform().parent(), &b->transform());
    EXPECT_EQ(b->GetComponent<TestLinks>()->target->transform().position(), Vector3(10, 1, 0));
    EXPECT_EQ(a->name(), "Pickup(Clone)");
}

TEST_F(ContentLoading, SceneLoadsAtOnceAndInTheBackgroundKeepPersistentObjects) {
    gKeeperDestroyed = 0;
    ASSERT_TRUE(world->LoadSceneNow("First"));
    Step();
    // A Ref turns false when its object is destroyed, so both can be tested after the scene is
    // replaced; a raw pointer would dangle.
    Ref<GameObject> keeper(GameObject::Find("Keeper"));
    Ref<GameObject> ground(GameObject::Find("Ground"));
    ASSERT_TRUE(keeper);

    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First") << "an at-once load replaces the scene at the end of the frame";
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    // The index is the scene's place in the project's list, counted from 0; LoadSceneAsync(0)
    // below therefore asks for First.
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 1);
    EXPECT_FALSE(ground);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(gKeeperDestroyed, 0);

    AsyncOperation* op = SceneManager::LoadSceneAsync(0);
    ASSERT_NE(op, nullptr);
    Step();
    EXPECT_FALSE(op->isDone) << "a background load takes at least one more frame";
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_TRUE(keeper);
    // The new scene's keeper moved itself to the persistent scene too: two keepers now.
    int keepers = 0;
    world->ForEachComponent(false, [&](Component& c) {
        // Adds 1 for a TestKeeper and 0 for the rest. Returning true keeps the walk going;
        // stopping at the first would hide the second keeper.
        keepers += dynamic_cast<TestKeeper*>(&c) != nullptr;
        return true;
    });
    EXPECT_EQ(keepers, 2);

    // The call returns no result to check, so after Step the test reads lastLoadError, which names
    // the bad type.
    SceneManager::LoadScene("Broken");
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First") << "a bad scene never replaces the running one";
    EXPECT_NE(world->lastLoadError().find("NoSuchType"), std::string::npos);

    SceneManager::LoadScene("NotInTheList");
    Step();
    EXPECT_TRUE(log.Contains("'NotInTheList' couldn't be loaded"));
}

// Derives from the plain gtest fixture, not TestWorld, because each row builds a World of its own
// over the temporary folder.
class BadContent : public ::testing::Test {
protected:
    BadContent() {
        std::filesystem::copy_file(kFixtures / "project.json", dir.path() / "project.json");
        dir.Write("templates/Good.json", R"({"name": "Good", "components": [{"type": "TestLinks"}]})");
        // Used to show that a fault inside a template is reported against the template's file, not
        // the scene that places it.
        dir.Write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "TestLinks", "nope": 1}]})");
        // The rows provoke errors on purpose, so their log output is silenced. The setting
        // outlives the fixture, and the destructor turns it back on for the tests that follow.
        Log::SetStderr(false);
    }
    ~BadContent() override { Log::SetStderr(true); }
    TempDir dir;
};

TEST_F(BadContent, EachFaultIsNamedWithFileObjectAndField) {
    struct Case {
        const char* why;
        const char* scene;
        std::vector<std::string> expected; // fragments of the one error message
    };
    // The misspelt keys "sped" and "positon" and the trailing comma are intended. Two rows look
    // alike but differ: "ghost" names no object, while "b" exists and has no components to fit
    // partner.
    const Case cases[] = {
        {"malformed JSON", R"({"objects": [ {"id": "a", } ]})", {"content/scenes/S.json", "malformed JSON"}},
        {"unknown component type", R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
         {"content/scenes/S.json", "object \"a\"", "unknown component type \"Nope\""}},
        {"unknown field", R"({"objects": [{"id": "a", "components": [{"type": "TestLinks", "sped": 1}]}]})",
         {"object \"a\"", "TestLinks.sped", "no field \"sped\""}},
        {"wrong type", R"({"objects": [{"id": "a", "components": [{"type": "TestLinks", "speed": "fast"}]}]})",
         {"object \"a\"", "TestLinks.speed", "expected a number, found a text"}},
        {"bad enum name", R"({"objects": [{"id": "a", "components": [{"type": "TestLinks", "mode": "Medium"}]}]})",
         {"TestLinks.mode", "\"Medium\" is not a TestMode"}},
        {"unknown layer in a mask", R"({"objects": [{"id": "a", "components": [{"type": "TestLinks", "mask": ["Lava"]}]}]})",
         {"TestLinks.mask", "unknown layer \"Lava\""}},
        {"dangling reference",
         R"({"objects": [{"id": "a", "components": [{"type": "TestLinks", "target": {"ref": "ghost"}}]}]})",
         {"object \"a\"", "TestLinks.target", "dangling reference to \"ghost\""}},
        {"reference to a component the object lacks",
         R"({"objects": [{"id": "a", "components": [{"type": "TestLinks", "partner": {"ref": "b"}}]}, {"id": "b"}]})",
         {"TestLinks.partner", "\"b\" has no component that fits"}},
        {"missing template", R"({"objects": [{"id": "a", "template": "Nowhere"}]})",
         {"object \"a\"", "missing template \"Nowhere\""}},
        {"bad content inside a template", R"({"objects": [{"id": "a", "template": "Bad"}]})",
         {"content/templates/Bad.json", "no field \"nope\""}},
        {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", {"object \"a\"", "duplicate id"}},
        {"unknown tag", R"({"objects": [{"id": "a", "tag": "Boss"}]})", {"object \"a\"", "unknown tag \"Boss\""}},
        {"unknown object key", R"({"objects": [{"id": "a", "positon": [0, 0, 0]}]})", {"unknown key \"positon\""}},
        {"vector of the wrong length", R"({"objects": [{"id": "a", "position": [0, 0]}]})",
         {"object \"a\"", "position", "list of 3 numbers"}},
        {"override of a component the template lacks",
         R"({"objects": [{"id": "a", "template": "Good", "overrides": {"TestKeeper": {}}}]})",
         {"object \"a\"", "has no TestKeeper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row overwrites the same S.json, which is why the expected paths name it.
        const auto file = dir.Write("scenes/S.json", c.scene);
        // A new World for each row keeps one row's loaded state from reaching the next.
        World world({dir.path(), {}});
        std::string error;
        EXPECT_FALSE(world.LoadSceneFileNow(file, &error));
        for (const std::string& fragment : c.expected) {
            EXPECT_NE(error.find(fragment), std::string::npos) << "message: " << error << "\nmissing: " << fragment;
        }
        // Objects before the faulty one must go too: in the duplicate id row the first "a" is
        // valid by itself.
        EXPECT_TRUE(world.activeScene().roots().empty()) << "nothing is left half-built";
    }
}

} // namespace
