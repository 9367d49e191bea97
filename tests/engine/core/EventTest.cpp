// Multicast events: (target, method) handlers, equal-handler removal, changes during a run.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Registry.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Shared by the listeners and FreeHandler, which has no object to store its call in. Its order is
// the call order, so comparing the whole vector checks both who was called and when.
std::vector<std::string> gCalls;

class Listener : public Component {
public:
    std::string label;
    // Not owned. Make points it at the fixture's event before any handler that changes the event
    // can run.
    Event<>* event = nullptr;
    void Hear() { gCalls.push_back(label); }
    // Removes itself from the event that is calling it at that moment.
    void HearOnceThenLeave() {
        gCalls.push_back(label + "-once");
        event->Remove(this, &Listener::HearOnceThenLeave);
    }
    // Adds one more Hear on every call, so the handler list grows with each run.
    void AddAnother() {
        gCalls.push_back(label + "-adds");
        event->Add(this, &Listener::Hear);
    }
    void Other() { gCalls.push_back(label + "-other"); }
};
REGISTER_COMPONENT(Listener, "TestListener") {}

void FreeHandler() { gCalls.push_back("free"); }

class Events : public TestWorld {
protected:
    // gCalls outlives a fixture, so each test has to start it empty.
    Events() { gCalls.clear(); }
    Listener* Make(const std::string& label) {
        auto* l = GameObject::Create(label)->AddComponent<Listener>();
        l->label = label;
        l->event = &event;
        return l;
    }
    Event<> event;
};

TEST_F(Events, AddedTwiceIsCalledTwiceAndEqualRemovalTakesOne) {
    Listener* a = Make("a");
    event.Add(a, &Listener::Hear);
    event.Add(a, &Listener::Hear);
    event.Add(&FreeHandler);
    event.Invoke();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "a", "free"}));

    gCalls.clear();
    // Takes out one of the two equal handlers; the other still gives an "a".
    event.Remove(a, &Listener::Hear);
    event.Remove(a, &Listener::Other); // not added: nothing happens
    event.Remove(&FreeHandler);
    event.Invoke();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a"}));
}

TEST_F(Events, HandlersOfAnotherTargetOrMethodAreNotEqual) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Add(a, &Listener::Hear);
    event.Add(b, &Listener::Hear);
    event.Add(a, &Listener::Other);
    event.Remove(b, &Listener::Hear);
    event.Invoke();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "a-other"}));
}

TEST_F(Events, ChangesDuringARunDoNotDisturbIt) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Add(a, &Listener::HearOnceThenLeave);
    event.Add(b, &Listener::AddAnother);
    event.Add(a, &Listener::Hear);
    event.Invoke();
    // The self-removal and the addition take effect from the next run.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a-once", "b-adds", "a"}));
    gCalls.clear();
    event.Invoke();
    // The final b comes from the handler added in the first run. The one added in this run would
    // be heard only in a third.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b-adds", "a", "b"}));
}

TEST_F(Events, HandlersOfDestroyedTargetsAreNeverCalled) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Add(a, &Listener::Hear);
    event.Add(b, &Listener::Hear);
    // The handler is not removed by hand: the event has to skip it once Step has destroyed its
    // target.
    Destroy(&a->gameObject());
    Step();
    event.Invoke();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b"}));
}

} // namespace
