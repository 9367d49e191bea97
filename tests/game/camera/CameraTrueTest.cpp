// The camera switch zone: a player inside the zone's trigger volume sees the level through the
// zone's camera, outside it through the usual one.

#include <string>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/camera/CameraTrue.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class CameraTrueTest : public TestWorld {
protected:
    CameraTrueTest() {
        cam1 = GameObject::Create("Cam 1");
        cam2 = GameObject::Create("Cam 2");
        // The scene may start with the cameras the wrong way round: the first frame sorts it out.
        cam1->SetActive(false);
        GameObject* zoneObject = GameObject::Create("Camera Zone");
        auto* box = zoneObject->AddComponent<BoxCollider>();
        box->size = {4, 4, 4};
        box->isTrigger = true;
        box->MarkChanged();
        zone = zoneObject->AddComponent<CameraTrue>();
        zone->Cam1 = cam1;
        zone->Cam2 = cam2;
    }

    /// A visitor moved by the test: a kinematic body follows its object.
    GameObject* MakeVisitor(const std::string& tag) {
        GameObject* o = GameObject::Create(tag + " visitor");
        o->tag(tag);
        o->transform().position({-10, 0, 0});
        o->AddComponent<BoxCollider>();
        o->AddComponent<Rigidbody>()->isKinematic(true);
        return o;
    }

    /// Moves the visitor and lets a few physics steps report it.
    void MoveTo(GameObject* visitor, float x) {
        visitor->transform().position({x, 0, 0});
        Step(3);
    }

    bool UsualCamera() const { return cam1->activeSelf() && !cam2->activeSelf(); }
    bool ZoneCamera() const { return !cam1->activeSelf() && cam2->activeSelf(); }

    GameObject* cam1 = nullptr;
    GameObject* cam2 = nullptr;
    CameraTrue* zone = nullptr;
};

TEST_F(CameraTrueTest, EnteringAndLeavingSwitchesTheCamerasEveryTime) {
    GameObject* player = MakeVisitor("Player");
    Step();
    EXPECT_TRUE(UsualCamera()) << "the first frame starts on the usual camera";
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        MoveTo(player, 0);
        EXPECT_TRUE(ZoneCamera()) << "inside";
        MoveTo(player, 10);
        EXPECT_TRUE(UsualCamera()) << "outside";
    }
}

TEST_F(CameraTrueTest, TheRealPlayerCapsuleSwitchesTheCamerasAsItWalksThrough) {
    GameObject* player = GameObject::Create("Player");
    player->tag("Player");
    player->transform().position({-10, 0, 0});
    auto* capsule = player->AddComponent<CharacterController>();
    capsule->center = {0, 1, 0};
    Step();
    bool sawZoneCamera = false;
    for (int frame = 0; frame < 120; ++frame) {
        capsule->Move({20.0f / 120, 0, 0});
        Step();
        const float x = player->transform().position().x;
        // The capsule (radius 0.5) overlaps the zone (x from -2 to 2) between x = -2.5 and 2.5.
        if (x > -2.3f && x < 2.3f) {
            EXPECT_TRUE(ZoneCamera()) << "at x = " << x;
            sawZoneCamera = true;
        }
        if (x < -2.8f || x > 2.8f) {
            EXPECT_TRUE(UsualCamera()) << "at x = " << x;
        }
    }
    EXPECT_TRUE(sawZoneCamera);
}

TEST_F(CameraTrueTest, OnlyThePlayerSwitchesTheCameras) {
    GameObject* enemy = MakeVisitor("Untagged");
    Step();
    MoveTo(enemy, 0);
    EXPECT_TRUE(UsualCamera());
    MoveTo(enemy, 10);
    EXPECT_TRUE(UsualCamera());
}

TEST_F(CameraTrueTest, BackToTheUsualCameraAlwaysEndsWithCam1Active) {
    GameObject* player = MakeVisitor("Player");
    Step();
    // Inside the zone (the revive offer calls it as the player is put back at the checkpoint).
    MoveTo(player, 0);
    ASSERT_TRUE(ZoneCamera());
    zone->funcTrue();
    EXPECT_TRUE(UsualCamera());
    // Outside, it changes nothing.
    MoveTo(player, 10);
    zone->funcTrue();
    EXPECT_TRUE(UsualCamera());
}

TEST_F(CameraTrueTest, AMissingCameraIsReportedAndTheOtherStillSwitches) {
    zone->Cam2 = nullptr;
    GameObject* player = MakeVisitor("Player");
    Step();
    EXPECT_TRUE(log.Contains("Cam2 is not set"));
    EXPECT_TRUE(log.Contains("Camera Zone"));
    MoveTo(player, 0);
    EXPECT_FALSE(cam1->activeSelf());
    MoveTo(player, 10);
    EXPECT_TRUE(cam1->activeSelf());
}

}  // namespace
