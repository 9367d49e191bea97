// Aiming the virtual-camera rig at the spawned character, and the rig following its targets.

#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/camera/CameraQci.h"
#include "game/camera/VirtualCamera.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Checks two components by running frames. One picks a spawned character by name and writes its
// transform into a rig's follow and lookAt; the other is the rig, which moves to its offset from
// follow and turns towards lookAt. The first fixture joins the two, so its tests mostly just
// create or destroy characters, step, and read the rig. The second sets the targets by hand,
// without the picker. Cases in a loop share one world, so each must remove its objects before the
// next.
class CameraQciTest : public TestWorld {
protected:
    CameraQciTest() {
        GameObject* rigObject = GameObject::Create("Virtual Camera");
        rig = rigObject->AddComponent<VirtualCamera>();
        qci = GameObject::Create("Camera Qci")->AddComponent<CameraQci>();
        // Joined before any frame runs, so the picker has a rig from its first update.
        qci->Cinem = rig;
    }

    // The name alone makes the object a character here: no tag or component is added.
    GameObject* MakeCharacter(const std::string& name, const Vector3& position) {
        GameObject* o = GameObject::Create(name);
        o->transform().position(position);
        return o;
    }

    VirtualCamera* rig = nullptr;
    CameraQci* qci = nullptr;
};

TEST_F(CameraQciTest, TheRigIsAimedAtTheFirstSpawnedCharacterInTemplateOrder) {
    struct Case {
        const char* why;
        std::vector<std::string> present;  // in the order they are spawned
        std::string expected;
    };
    const Case cases[] = {
        {"only the second character", {"Player 2(Clone)"}, "Player 2(Clone)"},
        // Template order decides, not the order of spawning.
        {"first and second", {"Player 2(Clone)", "Player 1(Clone)"}, "Player 1(Clone)"},
        {"third and fourth", {"Player 4(Clone)", "Player 3(Clone)"}, "Player 3(Clone)"},
        // A template itself (no "(Clone)") is not a spawned character.
        {"a template and a copy", {"Player 1", "Player 4(Clone)"}, "Player 4(Clone)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<GameObject*> made;
        for (const std::string& name : c.present) made.push_back(MakeCharacter(name, {}));
        Step(2);  // at 60 frames a second, two frames hold at least one physics step
        // Asserted, not expected, because the lines below dereference both targets.
        ASSERT_TRUE(rig->follow);
        ASSERT_TRUE(rig->lookAt);
        EXPECT_EQ(rig->follow->gameObject().name(), c.expected);
        EXPECT_EQ(rig->lookAt->gameObject().name(), c.expected);
        EXPECT_EQ(qci->Player->name(), c.expected);
        for (GameObject* o : made) Destroy(o);
        // Lets the destruction take effect before the next case. A leftover "Player 1(Clone)" from
        // the second case would otherwise win over the third case's "Player 3(Clone)".
        Step();
    }
}

TEST_F(CameraQciTest, WithoutACharacterTheRigKeepsItsTargetsAndARespawnIsPickedUp) {
    GameObject* fixedPoint = MakeCharacter("Intro Point", {});
    rig->follow = &fixedPoint->transform();
    rig->lookAt = &fixedPoint->transform();
    Step(5);
    EXPECT_EQ(rig->follow.get(), &fixedPoint->transform()) << "no character yet: left alone";
    EXPECT_FALSE(qci->Player);

    GameObject* first = MakeCharacter("Player 3(Clone)", {});
    Step(2);
    EXPECT_EQ(rig->follow.get(), &first->transform());

    // The character dies and its copy is destroyed; the fresh copy comes a little later.
    Destroy(first);
    Step(3);
    EXPECT_FALSE(qci->Player);
    // The copy has the same name as the destroyed one, so the checks below compare transforms: a
    // name could not tell the two apart.
    GameObject* respawned = MakeCharacter("Player 3(Clone)", {4, 0, 0});
    Step(2);
    EXPECT_EQ(rig->follow.get(), &respawned->transform()) << "no re-binding needed";
    EXPECT_EQ(rig->lookAt.get(), &respawned->transform());
}

TEST_F(CameraQciTest, AMissingRigIsReported) {
    qci->Cinem = nullptr;
    // With a character present there is something to aim, so the rig is the only thing lacking.
    MakeCharacter("Player 1(Clone)", {});
    Step(3);
    EXPECT_TRUE(log.Contains("Cinem"));
    EXPECT_TRUE(log.Contains("Camera Qci"));
}

class VirtualCameraTest : public TestWorld {};

TEST_F(VirtualCameraTest, TheRigSettlesAtItsOffsetWithoutOvershootAndFacesItsTarget) {
    struct Case {
        const char* why;
        float damping;
        double frameTime;
    };
    const Case cases[] = {
        {"smooth at 60 frames a second", 0.3f, 1.0 / 60},
        {"smooth at 20 frames a second", 0.3f, 1.0 / 20},
        // No damping: on the target from the first frame.
        {"stiff", 0, 1.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GameObject* target = GameObject::Create("Target");
        target->transform().position({20, 4, 0});
        auto* rig = GameObject::Create("Rig")->AddComponent<VirtualCamera>();
        rig->damping = c.damping;
        rig->followOffset = {0, 1, -10};
        rig->follow = &target->transform();
        rig->lookAt = &target->transform();
        // Target plus followOffset: (20, 4, 0) + (0, 1, -10).
        const Vector3 goal{20, 5, -10};

        float lastX = 0;
        // Simulated seconds, not frames: damping 0.3 gives 3.5 s, about 210 frames at 60 a second
        // or 70 at 20. The extra 0.5 keeps the loop running when damping is 0.
        for (double t = 0; t < 10 * c.damping + 0.5; t += c.frameTime) {
            Step(1, c.frameTime);
            const float x = rig->transform().position().x;
            EXPECT_LE(x, goal.x + 1e-4f) << "never past the goal";
            EXPECT_GE(x, lastX - 1e-5f) << "always approaching";
            lastX = x;
            if (c.damping == 0) {
                EXPECT_TRUE(Vector3::Distance(rig->transform().position(), goal) < 1e-3f);
            }
        }
        EXPECT_TRUE(Vector3::Distance(rig->transform().position(), goal) < 1e-3f)
            << rig->transform().position();
        // Facing the target: its forward points from the rig to the target.
        const Vector3 toTarget = (target->transform().position() - rig->transform().position()).normalized();
        // Allows about 0.26° of error. The rig sits 1 above and 10 behind the target, so looking
        // straight along +z would give only about 0.995 and fail.
        EXPECT_GT(Vector3::Dot(rig->transform().forward(), toTarget), 0.99999f);

        Destroy(&rig->gameObject());
        Destroy(target);
        // A frame of zero length: the destroyed pair goes without simulated time passing.
        Step(1, 0);
    }
}

}  // namespace
