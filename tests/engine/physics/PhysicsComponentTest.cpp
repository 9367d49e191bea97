// The physics components in the frame loop: trigger and collision callbacks on both objects,
// capsule contacts, static colliders moved by scripts, rigid bodies, disabling and destroying.

#include <string>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Shared by the recorders of both objects in a meeting. The fixture's constructor empties it, and
// gtest builds a new fixture for each test, so events don't leak from one test into the next.
std::vector<std::string> gEvents;

/// Notes every physics callback its object gets, as "<object> <callback> <other object>".
class PhysicsRecorder : public Component {
public:
    // Makes this object destroy its visitor from inside the enter callback, while the step is
    // still handing out events.
    bool destroyOtherOnEnter = false;
    void OnTriggerEnter(Collider& other) override {
        Note("enter", other.gameObject());
        if (destroyOtherOnEnter) Destroy(&other.gameObject());
    }
    void OnTriggerExit(Collider& other) override { Note("exit", other.gameObject()); }
    // The other object can be null, in which case nothing is noted.
    void OnCollisionEnter(const Collision& c) override {
        if (GameObject* o = c.gameObject()) Note("collision", *o);
    }
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        if (GameObject* o = hit.gameObject()) Note("contact", *o);
    }

private:
    void Note(const char* what, const GameObject& other) {
        gEvents.push_back(gameObject().name() + " " + what + " " + other.name());
    }
};
REGISTER_COMPONENT(PhysicsRecorder, "TestPhysicsRecorder") {}

// Fixture whose helpers put a recorder on the objects they build, so both sides of a meeting write
// to gEvents and can be counted separately.
class PhysicsComponents : public TestWorld {
protected:
    PhysicsComponents() { gEvents.clear(); }

    GameObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
        GameObject* o = GameObject::Create(name);
        o->transform().position(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        // Comes after both size and isTrigger are written, so the change it announces covers the
        // two of them.
        box->MarkChanged();
        o->AddComponent<PhysicsRecorder>();
        return o;
    }
    // Takes the position of the feet: a centre 1 above them and a height of 2 put the bottom at
    // the feet and the top 2 higher. Returns the controller, since the tests call Move on it; the
    // object is reached through gameObject().
    CharacterController* Capsule(const std::string& name, Vector3 feet) {
        GameObject* o = GameObject::Create(name);
        o->transform().position(feet);
        o->AddComponent<PhysicsRecorder>();
        auto* cc = o->AddComponent<CharacterController>();
        cc->center = Vector3(0, 1, 0);
        cc->height = 2;
        cc->radius = 0.5f;
        return cc;
    }
    // Matches the whole text, so the listener's name comes first: "Zone enter Hero" is what Zone
    // heard about Hero.
    int Count(const std::string& event) const { return int(std::count(gEvents.begin(), gEvents.end(), event)); }
};

TEST_F(PhysicsComponents, ACapsuleEnteringATriggerIsReportedToBothObjectsInTheNextFixedStep) {
    // The zone covers x = 4 to 6. The capsule of radius 0.5 is clear of it at x = 0 and in its
    // middle after moving 5, which also shows that a trigger doesn't stop a move.
    Box("Zone", {5, 1, 0}, {2, 2, 2}, true);
    CharacterController* cc = Capsule("Hero", {0, 0, 0});
    Step(1, 0.02);
    EXPECT_TRUE(gEvents.empty());
    cc->Move({5, 0, 0}); // into the zone, between frames
    EXPECT_TRUE(gEvents.empty()) << "moves never report triggers from inside the move";
    Step(1, 0.02);
    EXPECT_EQ(Count("Zone enter Hero"), 1);
    EXPECT_EQ(Count("Hero enter Zone"), 1);
    Step(3, 0.02);
    EXPECT_EQ(Count("Zone enter Hero"), 1) << "enter once";
    cc->Move({-5, 0, 0});
    Step(1, 0.02);
    EXPECT_EQ(Count("Zone exit Hero"), 1);
    EXPECT_EQ(Count("Hero exit Zone"), 1);
}

TEST_F(PhysicsComponents, DisabledAndDestroyedTriggersWhileOccupied) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {4, 4, 4}, true);
    // Starts inside the zone, so the enter is reported without the capsule ever moving.
    Capsule("Hero", {0, 0, 0});
    Step(1, 0.02);
    ASSERT_EQ(Count("Zone enter Hero"), 1);
    // Switched off: both sides hear the leave at the next step.
    zone->GetComponent<BoxCollider>()->enabled(false);
    Step(1, 0.02);
    EXPECT_EQ(Count("Hero exit Zone"), 1);
    // The capsule has not left, yet switching the collider back on counts as a new enter, which
    // makes two in all.
    zone->GetComponent<BoxCollider>()->enabled(true);
    Step(1, 0.02);
    EXPECT_EQ(Count("Hero enter Zone"), 2);
    // Destroyed: there is no collider left to hand over, so nothing is reported.
    Destroy(zone);
    Step(2, 0.02);
    // This is still the one exit from the switch-off above; a second would mean that destroying
    // the zone had reported a leave.
    EXPECT_EQ(Count("Hero exit Zone"), 1);
}

TEST_F(PhysicsComponents, ACallbackThatDestroysObjectsIsSafe) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {4, 4, 4}, true);
    zone->GetComponent<PhysicsRecorder>()->destroyOtherOnEnter = true;
    // A Ref can be tested after its object is gone, which a raw pointer could not; it reads false
    // once the destruction has been carried out.
    Ref<GameObject> hero(&Capsule("Hero", {0, 0, 0})->gameObject());
    Step(1, 0.02);
    EXPECT_EQ(Count("Zone enter Hero"), 1);
    EXPECT_EQ(Count("Hero enter Zone"), 1) << "the other side still hears it: destruction waits for the frame's end";
    Step(1, 0.02);
    EXPECT_FALSE(hero);
}

TEST_F(PhysicsComponents, CapsuleContactsGoToTheMoversComponentsDuringTheMove) {
    Box("Wall", {3, 1, 0}, {1, 4, 4});
    CharacterController* cc = Capsule("Hero", {0, 0.1f, 0});
    Step(1, 0.02);
    const CollisionFlags flags = cc->Move({10, 0, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    // No step lies between the move and this check, so the contact was delivered from inside Move,
    // unlike trigger callbacks, which wait for the fixed step.
    EXPECT_EQ(Count("Hero contact Wall"), 1);
    // Stopped a skin short of the wall's face at x = 2.5.
    EXPECT_NEAR(cc->transform().position().x, 2.5f - 0.5f - cc->skinWidth, 0.02f);
}

/// Keeps the move direction of every contact its capsule reports.
class ContactDirections : public Component {
public:
    // Kept in the order the contacts came, so one object can appear more than once.
    std::vector<std::pair<std::string, Vector3>> seen;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        if (GameObject* o = hit.gameObject()) seen.emplace_back(o->name(), hit.moveDirection);
    }
};
REGISTER_COMPONENT(ContactDirections, "TestContactDirections") {}

TEST_F(PhysicsComponents, ContactsReportTheDirectionOfThePassTheyHappenedIn) {
    // A ceiling 1 above the capsule's head, a wall to the right, the floor below.
    Box("Ceiling", {0, 3.5f, 0}, {20, 1, 4});
    // The wall's face is at x = 1.5. The first move shifts the capsule's right side only from 0.5
    // to 0.8, so it can meet the ceiling alone; the second asks for 3 and has to run into the
    // wall.
    Box("Wall", {2, 1, 0}, {1, 6, 4});
    Box("Floor", {0, -0.5f, 0}, {20, 1, 4});
    CharacterController* cc = Capsule("Hero", {0, 0.1f, 0});
    auto* seen = cc->gameObject().AddComponent<ContactDirections>();
    Step(1, 0.02);
    // Returns the first contact with the named object, which is why the list is cleared between
    // the two moves. Without a contact it returns (99, 99, 99), which equals no direction, so the
    // comparison fails with an obvious value.
    auto directionOf = [&](const std::string& name) {
        for (const auto& [who, d] : seen->seen) {
            if (who == name) return d;
        }
        return Vector3(99, 99, 99);
    };
    // Rising diagonally: the ceiling is met in the upward pass, straight up (a head bump).
    cc->Move({0.3f, 2, 0});
    EXPECT_EQ(directionOf("Ceiling"), Vector3(0, 1, 0));
    // Sideways into the wall: the horizontal direction of the move.
    seen->seen.clear();
    // One diagonal move must give two different directions: the sideways part (3, 0, 0) is
    // reported as (1, 0, 0) and the drop as (0, -1, 0), neither of them as the slanted sum.
    cc->Move({3, -2, 0});
    EXPECT_EQ(directionOf("Wall"), Vector3(1, 0, 0));
    // Falling onto the floor: straight down.
    EXPECT_EQ(directionOf("Floor"), Vector3(0, -1, 0));
}

TEST_F(PhysicsComponents, AStaticColliderMovedByAScriptMovesItsShape) {
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    Step(1, 0.02);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10));
    // No step follows before the queries, so the new position has to reach the physics world by
    // the time they run.
    box->transform().position({10, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10)) << "queries see the move at once";
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.gameObject(), box);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);

    // A child moves with its parent.
    GameObject* holder = GameObject::Create("Holder");
    box->transform().SetParent(&holder->transform());
    // Only the holder is moved here. The box goes up with it to y = 20, which puts its top at
    // 20.5.
    holder->transform().position({0, 20, 0});
    ASSERT_TRUE(Physics::Raycast({10, 30, 0}, Vector3::down(), hit, 20));
    EXPECT_NEAR(hit.point.y, 20.5f, 1e-3);
}

TEST_F(PhysicsComponents, ARigidBodyFallsRestsAndReportsTheCollision) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
    crate->AddComponent<Rigidbody>();
    Simulate(3.0);
    // At rest on the floor: its centre half a unit above the floor's top.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    // The crate has been lying on the floor for a while by now, so a count of one also shows that
    // lasting contact isn't reported as a new collision.
    EXPECT_EQ(Count("Crate collision Floor"), 1);
    EXPECT_EQ(Count("Floor collision Crate"), 1);

    // Kinematic: it follows its object and no longer falls.
    crate->GetComponent<Rigidbody>()->isKinematic(true);
    crate->transform().position({0, 3, 0});
    Simulate(1.0);
    // The tolerance is far tighter than for the resting crate, because a kinematic body should
    // stay exactly where its transform was put.
    EXPECT_NEAR(crate->transform().position().y, 3.0f, 1e-4);
    // Simulated again: it falls from there.
    crate->GetComponent<Rigidbody>()->isKinematic(false);
    Simulate(2.0);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsComponents, ADisabledCapsuleIsNotSeenAndStaysWhereItWasPutWhileDisabled) {
    CharacterController* cc = Capsule("Hero", {0, 0, 0});
    Step(1, 0.02);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, Vector3::forward(), hit, 10));
    cc->enabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, Vector3::forward(), hit, 10));
    // Written while the capsule is out of the physics world; the ray at x = 7 below finds it only
    // if enabling takes over this position rather than the one from before.
    cc->transform().position({7, 0, 0});
    cc->Move({1, 0, 0});
    EXPECT_NEAR(cc->transform().position().x, 7.0f, 1e-6) << "a disabled capsule does not move";
    EXPECT_TRUE(log.Contains("inactive controller"));
    cc->enabled(true);
    ASSERT_TRUE(Physics::Raycast({7, 1, -5}, Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.gameObject(), &cc->gameObject());
}

TEST_F(PhysicsComponents, LayerMasksAndTriggersInQueries) {
    GameObject* zone = Box("Zone", {0, 0, 5}, {1, 1, 1}, true);
    GameObject* wall = Box("Wall", {0, 0, 10}, {1, 1, 1});
    // Set after the collider was added, so the masked query at the end also depends on a later
    // change of layer reaching the shape.
    wall->layer(9);
    Step(1, 0.02);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20));
    EXPECT_EQ(hit.gameObject(), zone) << "triggers are seen by default";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), wall);
    // The shift binds tighter than the &, so the mask is (1u << 9) & 0u, which is 0.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20, 1u << 9 & 0u)) << "nothing in an empty mask";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 20, 1u << 9));
    EXPECT_EQ(hit.gameObject(), wall);
    std::vector<Collider*> found;
    // The near faces, z = 5.5 of the zone and z = 9.5 of the wall, are both 2 from the centre and
    // within the radius of 3. Triggers count by default here too, hence two.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 7.5f}, 3, found), 2);
}

} // namespace
