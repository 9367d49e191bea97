// The frame loop's contracts: callback order, start before first update, the wait kinds of
// routines, deactivation and destruction, delayed calls.

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "engine/time/RoutineScheduler.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Drives a test world frame by frame and checks in what order, and how often, components and
// routines are called. Recorder and the other helper components append "label.callback" entries to
// this shared trace, or count and list their own events, and each test compares the result after a
// known number of frames. The trace is global: the fixture empties it before each test, and tests
// clear it again to drop setup entries. Steps without a length last 1/60 s; a 0.02 s step is used
// where a frame must hold exactly one fixed step.
std::vector<std::string> gTrace;
// The label a Recorder takes when it is made, so that its Awake and OnEnable (which run inside
// AddComponent) are already labelled.
std::string gNextLabel = "r";

void Note(const std::string& who, const std::string& what) { gTrace.push_back(who + "." + what); }

/// Records every callback it gets, prefixed with its label.
class Recorder : public Component {
public:
    std::string label = gNextLabel;
    void Awake() override { Note(label, "Awake"); }
    void OnEnable() override { Note(label, "OnEnable"); }
    void Start() override { Note(label, "Start"); }
    void Update() override { Note(label, "Update"); }
    void LateUpdate() override { Note(label, "LateUpdate"); }
    void FixedUpdate() override { Note(label, "FixedUpdate"); }
    void OnDisable() override { Note(label, "OnDisable"); }
    void OnDestroy() override { Note(label, "OnDestroy"); }
    void Ping() { Note(label, "Ping"); }
};
// The name given here is the one that appears in log messages, as in "TestRecorder.NoSuchMethod".
// The Op entry makes Ping callable by name, which Invoke and InvokeRepeating depend on.
REGISTER_COMPONENT(Recorder, "TestRecorder") {
    t.Field("label", &Recorder::label);
    t.Op("Ping", &Recorder::Ping);
}

/// Only a Start: must never be called for Update.
class StartOnly : public Component {
public:
    int starts = 0;
    void Start() override { ++starts; }
};
REGISTER_COMPONENT(StartOnly, "TestStartOnly") {}

/// Spawns a Recorder from its Update, once, to check that the newcomer starts before it updates.
class Spawner : public Component {
public:
    bool spawned = false;
    // Chooses which callback spawns. It is set after AddComponent but before the first Step, so
    // neither callback has run with the wrong value.
    bool inFixed = false;
    void Update() override {
        if (inFixed || spawned) return;
        Spawn();
    }
    void FixedUpdate() override {
        if (!inFixed || spawned) return;
        Spawn();
    }
    // The entry is noted before the object is made, so the newcomer's own Awake and OnEnable
    // follow it in the trace. The label is switched only around AddComponent, because a Recorder
    // copies it on construction.
    void Spawn() {
        spawned = true;
        Note("spawner", "spawned");
        GameObject* o = GameObject::Create("Spawned");
        gNextLabel = "new";
        o->AddComponent<Recorder>();
        gNextLabel = "r";
    }
};
REGISTER_COMPONENT(Spawner, "TestSpawner") {}

/// Runs routines on demand and notes when each wait ends.
class RoutineHost : public Component {
public:
    std::vector<std::string> done;
    Routine WaitGame(float s) {
        co_await WaitForSeconds{s};
        done.push_back("game");
    }
    Routine WaitReal(float s) {
        co_await WaitForSecondsRealtime{s};
        done.push_back("real");
    }
    // Ends during the n-th frame after it starts; with n = 0 it would finish without waiting at
    // all.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) co_await NextFrame{};
        done.push_back("frames");
    }
    // The coroutine keeps only the pointer, so the flag must outlive the routine.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        done.push_back("until");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        Note("host", "endOfFrame");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        Note("host", "afterFixed");
    }
    Routine FirstStepRunsAtOnce() {
        done.push_back("first");
        co_await NextFrame{};
        done.push_back("second");
    }
    // Counts before it waits, so the counter reads 1 as soon as the routine is started and grows
    // by one with each frame that resumes it.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame{};
        }
    }
    // Starting the inner routine runs its first step at once, inside this one. It is taken by
    // value and moved because StartCoroutine takes it over.
    Routine Outer(Routine inner) {
        co_await WaitForRoutine{StartCoroutine(std::move(inner))};
        done.push_back("outer");
    }
    void Update() override { Note("host", "Update"); }
};
REGISTER_COMPONENT(RoutineHost, "TestRoutineHost") {}

class FrameLoop : public TestWorld {
protected:
    // The trace outlives each fixture, so entries from an earlier test would otherwise be counted
    // in this one.
    FrameLoop() { gTrace.clear(); }
    // The label is in place before AddComponent, so "label.Awake" and "label.OnEnable" are already
    // in the trace when this returns.
    GameObject* Make(const std::string& label) {
        GameObject* o = GameObject::Create(label);
        gNextLabel = label;
        o->AddComponent<Recorder>();
        gNextLabel = "r";
        return o;
    }
};

TEST_F(FrameLoop, CallbacksRunInFrameOrder) {
    GameObject* o = GameObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    r->label = "a";
    auto* host = o->AddComponent<RoutineHost>();
    gTrace.clear(); // Awake and OnEnable ran inside AddComponent, with the label still default

    host->StartCoroutine(host->EndOfFrame());
    // Destruction is deferred: the object still goes through the whole next frame, and its
    // OnDisable and OnDestroy come at the end of it.
    Destroy(o);
    // 0.02 s: exactly one fixed step in this frame.
    Step(1, 0.02);
    const std::vector<std::string> expected = {
        "a.Start",        // pending starts run before the first fixed step
        "a.FixedUpdate",  // step 2
        "a.Update",       // step 3
        "host.Update",    //
        "a.LateUpdate",   // step 5
        "a.OnDisable",    // step 6: destruction, disable then destroy
        "a.OnDestroy",    //
    };
    EXPECT_EQ(gTrace, expected) << "the end-of-frame routine was stopped with its owner, so it never ran";
}

TEST_F(FrameLoop, StartComesBeforeTheFirstUpdateOfObjectsSpawnedMidFrame) {
    struct Case {
        const char* name;
        bool spawnInFixed;
    };
    for (const Case& c : {Case{"spawned in Update", false}, Case{"spawned in FixedUpdate", true}}) {
        SCOPED_TRACE(c.name);
        gTrace.clear();
        GameObject* o = GameObject::Create("Spawner");
        o->AddComponent<Spawner>()->inFixed = c.spawnInFixed;
        Step(3, 0.02);
        // The newcomer is awake and enabled inside the spawn call; its Start comes before any
        // of its updates, fixed or not.
        auto spawnedAt = std::find(gTrace.begin(), gTrace.end(), "spawner.spawned");
        // Stops here if nothing was spawned, since spawnedAt + 1 below would then step past the
        // end.
        ASSERT_NE(spawnedAt, gTrace.end());
        std::vector<std::string> after(spawnedAt + 1, gTrace.end());
        ASSERT_GE(after.size(), 3u);
        EXPECT_EQ(after[0], "new.Awake");
        EXPECT_EQ(after[1], "new.OnEnable");
        EXPECT_EQ(after[2], "new.Start");
        // Removes this case's spawner, so that the next case does not run with two of them.
        Destroy(o);
        Step();
    }
}

TEST_F(FrameLoop, OnlyOverriddenCallbacksAreCalled) {
    GameObject* o = GameObject::Create("S");
    auto* s = o->AddComponent<StartOnly>();
    Step(3);
    EXPECT_EQ(s->starts, 1);
    // The object made here is the only one in the test, so a count of zero shows that StartOnly
    // was left out of the list.
    EXPECT_EQ(world->liveUpdaterCount(), 0u) << "a component without Update must not join the update list";
}

TEST_F(FrameLoop, DisableAndReenableNeverRepeatsStart) {
    GameObject* o = Make("a");
    Step();
    auto* r = o->GetComponent<Recorder>();
    r->enabled(false);
    Step();
    r->enabled(true);
    Step();
    // The trace is not cleared after Make, so the counts cover creation too: OnEnable once in
    // AddComponent and once on re-enabling, Update in the first and third frames.
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "a.Start"), 1);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "a.OnEnable"), 2);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "a.Update"), 2) << "no update while disabled";
}

TEST_F(FrameLoop, AwakeWaitsUntilTheObjectFirstBecomesActive) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = Make("child");
    child->transform().SetParent(&parent->transform());
    // The child was made active and without a parent, so its first Awake and OnEnable are already
    // in the trace. Clearing it means the OnEnable found at the end can only come from
    // reactivating the parent.
    gTrace.clear();
    Step();
    // Moving under an inactive parent disabled it; no update while inactive.
    EXPECT_TRUE(std::find(gTrace.begin(), gTrace.end(), "child.Update") == gTrace.end());
    parent->SetActive(true);
    Step();
    EXPECT_EQ(gTrace.back(), "child.LateUpdate");
    EXPECT_TRUE(std::find(gTrace.begin(), gTrace.end(), "child.OnEnable") != gTrace.end());
}

TEST_F(FrameLoop, WaitKinds) {
    GameObject* o = GameObject::Create("Host");
    auto* host = o->AddComponent<RoutineHost>();
    bool flag = false;

    host->StartCoroutine(host->FirstStepRunsAtOnce());
    EXPECT_EQ(host->done, std::vector<std::string>{"first"}) << "the first step runs inside StartCoroutine";

    // These four start before any frame has run, so their waits count from the same moment. Each
    // ends in a different frame, which lets done.back() tell which one finished last.
    host->StartCoroutine(host->WaitGame(1.0f));
    host->StartCoroutine(host->WaitReal(0.5f));
    host->StartCoroutine(host->Frames(3));
    host->StartCoroutine(host->Until(&flag));
    // 1/60 s frames: 0.5 s of real time is frame 30, 3 frames is frame 3, 1 s of game time is
    // frame 60 — counted from the frame in which each wait began.
    Step(1);
    EXPECT_EQ(host->done.back(), "second");
    Step(2);
    EXPECT_EQ(host->done.back(), "frames");
    Step(26);
    EXPECT_EQ(host->done.back(), "frames") << "frame 29: real-time wait not over";
    Step(1);
    EXPECT_EQ(host->done.back(), "real");
    // Set between frames 30 and 31, so the condition is first seen true in frame 31.
    flag = true;
    Step(1);
    EXPECT_EQ(host->done.back(), "until");
    // 31 frames have run, so 28 more reach frame 59, one short of the 1 s of game time.
    Step(28);
    EXPECT_EQ(host->done.back(), "until") << "frame 59";
    Step(1);
    EXPECT_EQ(host->done.back(), "game") << "frame 60";
}

TEST_F(FrameLoop, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeWaits) {
    GameObject* o = GameObject::Create("Host");
    auto* host = o->AddComponent<RoutineHost>();
    Time::timeScale(0);
    host->StartCoroutine(host->WaitGame(0.1f));
    host->StartCoroutine(host->WaitReal(0.1f));
    Simulate(1.0);
    // A full second passes, ten times either wait, yet only the real-time one ends.
    EXPECT_EQ(host->done, std::vector<std::string>{"real"});
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_GT(Time::realtimeSinceStartup(), 0.99f);

    Time::timeScale(1);
    // No game time passed during the freeze, so the whole 0.1 s was still to wait; 0.2 s covers
    // it.
    Simulate(0.2);
    EXPECT_EQ(host->done, (std::vector<std::string>{"real", "game"}));
}

TEST_F(FrameLoop, TimeScaleScalesFrameTimeAndFixedSteps) {
    struct Case {
        float scale;
        int expectedFixedSteps; // over 1 s of unscaled time
    };
    for (const Case& c : {Case{1, 50}, Case{0.5f, 25}, Case{0.1f, 5}, Case{0, 0}}) {
        SCOPED_TRACE(c.scale);
        GameObject* o = Make("a");
        Step();
        gTrace.clear();
        Time::timeScale(c.scale);
        Step(1); // the new scale applies from this frame on
        gTrace.clear();
        Simulate(1.0);
        // Fixed steps are 0.02 s of scaled time: at scale 0.5, one second gives 0.5 s and so 25
        // steps. The tolerance of 1 allows for time left over from earlier frames, which can shift
        // a step across the boundary.
        EXPECT_NEAR(std::count(gTrace.begin(), gTrace.end(), "a.FixedUpdate"), c.expectedFixedSteps, 1);
        // Restores normal speed before the next case, and leaves the 1 that the refused negative
        // value must not replace.
        Time::timeScale(1);
        Destroy(o);
        Step();
    }
    Time::timeScale(-1);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "a negative time scale is refused";
    EXPECT_TRUE(log.Contains("timeScale"));
}

TEST_F(FrameLoop, EndOfFrameAndFixedStepWaits) {
    GameObject* o = GameObject::Create("Host");
    auto* host = o->AddComponent<RoutineHost>();
    o->AddComponent<Recorder>()->label = "r";
    Step(); // start everything
    gTrace.clear();
    host->StartCoroutine(host->EndOfFrame());
    host->StartCoroutine(host->Fixed());
    Step(1, 0.02);
    // Gives the index of the first matching entry, or the trace's size if there is none. As the
    // trace was cleared just before this single frame, a smaller index means an earlier call in
    // that frame.
    const auto pos = [&](const std::string& s) { return std::find(gTrace.begin(), gTrace.end(), s) - gTrace.begin(); };
    EXPECT_LT(pos("r.FixedUpdate"), pos("host.afterFixed"));
    EXPECT_LT(pos("host.afterFixed"), pos("r.Update"));
    EXPECT_LT(pos("r.LateUpdate"), pos("host.endOfFrame"));
}

TEST_F(FrameLoop, RoutinesStopOnDeactivationAndDestructionButNotOnDisabling) {
    GameObject* o = GameObject::Create("Host");
    auto* host = o->AddComponent<RoutineHost>();
    int counter = 0;
    host->StartCoroutine(host->Forever(&counter));
    Step(2);
    // One count inside StartCoroutine plus one for each of the two frames.
    EXPECT_EQ(counter, 3);

    host->enabled(false);
    Step(2);
    EXPECT_EQ(counter, 5) << "a disabled component's routines go on";

    host->enabled(true);
    o->SetActive(false);
    Step(2);
    EXPECT_EQ(counter, 5) << "deactivation stops routines";
    o->SetActive(true);
    Step(2);
    EXPECT_EQ(counter, 5) << "and reactivation does not resume them";

    EXPECT_TRUE(host->StartCoroutine(host->Forever(&counter))) << "a reactivated object can start new ones";
    Step();
    // 5 from before, one on starting and one for the frame.
    EXPECT_EQ(counter, 7);
    Destroy(o);
    Step(2);
    EXPECT_EQ(counter, 8) << "runs once more in the frame of Destroy, then never";
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(FrameLoop, StartingARoutineOnAnInactiveObjectIsRefused) {
    GameObject* o = GameObject::Create("Host");
    auto* host = o->AddComponent<RoutineHost>();
    o->SetActive(false);
    int counter = 0;
    // The refused start returns a handle that tests false, and not even the first step runs, so
    // the counter stays 0.
    EXPECT_FALSE(host->StartCoroutine(host->Forever(&counter)));
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(FrameLoop, StopByHandleAndWaitForAnotherRoutine) {
    GameObject* o = GameObject::Create("Host");
    auto* host = o->AddComponent<RoutineHost>();
    int counter = 0;
    RoutineHandle h = host->StartCoroutine(host->Forever(&counter));
    host->StopCoroutine(h);
    Step(3);
    // The single count comes from the first step inside StartCoroutine; the three frames after the
    // stop add nothing.
    EXPECT_EQ(counter, 1);

    host->StartCoroutine(host->Outer(host->Frames(2)));
    Step(1);
    EXPECT_TRUE(host->done.empty());
    // The inner routine ends in its second frame and the outer one resumes within that same frame,
    // after it.
    Step(1);
    EXPECT_EQ(host->done, (std::vector<std::string>{"frames", "outer"}));
}

TEST_F(FrameLoop, DelayedCallsByName) {
    GameObject* o = Make("a");
    auto* r = o->GetComponent<Recorder>();
    Step();
    gTrace.clear();

    r->Invoke("Ping", 0.5f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    Simulate(0.45);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "a.Ping"), 0);
    o->SetActive(false); // delayed calls go on through deactivation
    // Brings the total to 0.55 s, past the 0.5 s delay, while the object is inactive.
    Simulate(0.1);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "a.Ping"), 1);
    EXPECT_FALSE(r->IsInvoking("Ping"));
    o->SetActive(true);

    r->Invoke("Ping", 0.2f);
    // If the cancelled call were still pending, it would add a sixth Ping at 0.2 s to the five
    // expected below.
    r->CancelInvoke("Ping");
    r->InvokeRepeating("Ping", 0.1f, 0.1f);
    gTrace.clear();
    // Ends midway between the fifth call at 0.5 s and a sixth at 0.6 s, so frame rounding cannot
    // change the count.
    Simulate(0.55);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "a.Ping"), 5) << "0.1, 0.2, 0.3, 0.4, 0.5";
    r->CancelInvoke();
    EXPECT_FALSE(r->IsInvoking());

    // The log is checked without another Step, so the unknown name is reported during the Invoke
    // call itself.
    r->Invoke("NoSuchMethod", 0);
    EXPECT_TRUE(log.Contains("Trying to Invoke method: TestRecorder.NoSuchMethod couldn't be called."));

    r->Invoke("Ping", 0.1f);
    Destroy(o);
    gTrace.clear();
    Simulate(0.5);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "a.Ping"), 0) << "destruction ends delayed calls";
}

TEST_F(FrameLoop, DestroyedObjectsStayReadableUntilTheFrameEnds) {
    GameObject* o = Make("a");
    // A Ref turns false once its target is gone. After the next Step only the Refs may be asked,
    // as the raw pointer no longer leads to a live object.
    Ref<GameObject> ref(o);
    Ref<Recorder> rec(o->GetComponent<Recorder>());
    Step();

    Destroy(o);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(o->IsDestroying());
    EXPECT_EQ(ref->name(), "a");
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(FrameLoop, DestroyAfterADelayAndDestroyingOneComponent) {
    GameObject* o = Make("a");
    auto* extra = o->AddComponent<StartOnly>();
    Ref<StartOnly> extraRef(extra);
    Step();
    Destroy(extra);
    Step();
    EXPECT_FALSE(extraRef);
    EXPECT_NE(o->GetComponent<Recorder>(), nullptr) << "destroying a component leaves its object";

    Ref<GameObject> ref(o);
    // The delay is checked from both sides: alive after 0.45 s, gone after 0.55 s.
    Destroy(o, 0.5f);
    Simulate(0.45);
    EXPECT_TRUE(ref);
    Simulate(0.1);
    EXPECT_FALSE(ref);

    GameObject* p = Make("parent");
    GameObject* c = Make("child");
    c->transform().SetParent(&p->transform());
    Ref<GameObject> childRef(c);
    Step();
    gTrace.clear();
    // Only the parent is named, yet the child must receive its own OnDestroy as well as disappear.
    Destroy(p);
    Step();
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_NE(std::find(gTrace.begin(), gTrace.end(), "child.OnDestroy"), gTrace.end());
}

TEST_F(FrameLoop, DestroyingTheTransformIsRefused) {
    GameObject* o = Make("a");
    Destroy(&o->transform());
    // The frame has to run before the lookup, since an accepted Destroy would take effect only at
    // its end.
    Step();
    EXPECT_TRUE(log.Contains("Can't destroy Transform"));
    EXPECT_NE(GameObject::Find("a"), nullptr);
}

} // namespace
