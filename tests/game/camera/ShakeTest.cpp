// The set-piece rig: it glides along x toward its target, switches its shaking camera and spawns
// the thrown objects of the set piece; the shaking camera wobbles within its amplitude and comes
// to rest when its shake is over.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/camera/CameraShaker.h"
#include "game/camera/Shake.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class ShakeTest : public TestWorld {
protected:
    GameObject* MakePoint(const std::string& name, const Vector3& position) {
        GameObject* o = GameObject::Create(name);
        o->transform().position(position);
        return o;
    }

    std::vector<GameObject*> ObjectsNamed(const std::string& name) const {
        std::vector<GameObject*> out;
        for (GameObject* root : world->activeScene().GetRootGameObjects()) {
            if (root->name() == name) out.push_back(root);
        }
        return out;
    }
};

TEST_F(ShakeTest, TheRigClosesItsShareOfTheXGapEachFrameAndNeverPassesTheTarget) {
    struct Case {
        const char* why;
        float speed;
        double frameTime;
    };
    const Case cases[] = {
        // A share of 2 × 1/60 of the gap a frame.
        {"slow rig at 60 frames a second", 2, 1.0 / 60},
        // The same rig at 20 frames a second closes three times the share per frame.
        {"slow rig at 20 frames a second", 2, 1.0 / 20},
        // speed × frame time above 1 would swing past the target: it lands on it instead.
        {"share above the whole gap", 8, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GameObject* target = MakePoint("Target", {10, 50, 7});
        GameObject* rig = MakePoint("Rig", {0, 3, -2});
        auto* shake = rig->AddComponent<Shake>();
        shake->target = &target->transform();
        shake->speed = c.speed;

        const float share = Mathf::Min(1.0f, c.speed * float(c.frameTime));
        float expectedX = 0;
        for (int frame = 0; frame < 5; ++frame) {
            Step(1, c.frameTime);
            expectedX += (10 - expectedX) * share;
            const Vector3 p = rig->transform().position();
            EXPECT_NEAR(p.x, expectedX, 1e-4f) << "frame " << frame;
            EXPECT_LE(p.x, 10.0f) << "never past the target";
            EXPECT_EQ(p.y, 3.0f) << "y does not follow";
            EXPECT_EQ(p.z, -2.0f) << "z does not follow";
        }
        Destroy(rig);
        Destroy(target);
        Step(1, 0);
    }
}

TEST_F(ShakeTest, TheActionsSwitchTheShakingCameraAndSpawnUnrotatedCopies) {
    GameObject* shakeCam = MakePoint("Shake Cam", {});
    shakeCam->SetActive(false);
    GameObject* xlinq = MakePoint("Xlinq", {100, 100, 100});
    xlinq->tag("Xlinq");
    xlinq->transform().eulerAngles({0, 0, 45});
    GameObject* qar = MakePoint("Qar", {200, 200, 200});
    GameObject* rig = MakePoint("Rig", {});
    auto* shake = rig->AddComponent<Shake>();
    shake->ShakeCam = shakeCam;
    shake->Xlinq = xlinq;
    shake->Qar = qar;
    // Spawn points away from the play plane: the thrown copies still land on it.
    shake->XlinqTrans1 = &MakePoint("Throw 1", {3, 4, 5})->transform();
    shake->XlinqTrans2 = &MakePoint("Throw 2", {-6, 7, -8})->transform();
    shake->Trans = &MakePoint("Box Point", {1, 2, 3})->transform();
    Step();

    shake->ShakeCamera();
    EXPECT_TRUE(shakeCam->activeSelf());
    shake->ShakeCamerafales();
    EXPECT_FALSE(shakeCam->activeSelf());

    shake->Xlinqner();
    const std::vector<GameObject*> thrown = ObjectsNamed("Xlinq(Clone)");
    ASSERT_EQ(thrown.size(), 2u);
    const Vector3 spots[] = {{3, 4, 0}, {-6, 7, 0}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Vector3::Distance(thrown[i]->transform().position(), spots[i]) < 1e-5f)
            << thrown[i]->transform().position();
        EXPECT_TRUE(thrown[i]->transform().rotation() == Quaternion::identity()) << "unrotated";
        EXPECT_TRUE(thrown[i]->CompareTag("Xlinq")) << "the copies keep the template's tag";
    }

    shake->Boxel();
    const std::vector<GameObject*> boxes = ObjectsNamed("Qar(Clone)");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Vector3::Distance(boxes[0]->transform().position(), {1, 2, 3}) < 1e-5f);
    EXPECT_TRUE(boxes[0]->transform().rotation() == Quaternion::identity());
}

TEST_F(ShakeTest, ActionsWithMissingSettingsAreReportedAndSkipped) {
    GameObject* rig = MakePoint("Rig", {4, 0, 0});
    auto* shake = rig->AddComponent<Shake>();
    shake->speed = 3;
    Step();
    EXPECT_TRUE(log.Contains("target is not set"));
    EXPECT_EQ(rig->transform().position().x, 4.0f) << "without a target the rig stays";

    shake->ShakeCamera();
    shake->Xlinqner();
    shake->XlinqTrans1 = &MakePoint("Throw 1", {3, 4, 5})->transform();
    shake->Xlinq = MakePoint("Xlinq", {});
    shake->Xlinqner();
    shake->Boxel();
    EXPECT_TRUE(log.Contains("ShakeCamera needs ShakeCam"));
    EXPECT_TRUE(log.Contains("Xlinqner needs Xlinq,"));
    EXPECT_TRUE(log.Contains("Xlinqner needs XlinqTrans2"));
    EXPECT_TRUE(log.Contains("Boxel needs Qar"));
    EXPECT_EQ(ObjectsNamed("Xlinq(Clone)").size(), 1u) << "the spawn point that is set still gets its copy";
}

class CameraShakerTest : public ShakeTest {
protected:
    /// A shaking camera under a rig, switched on once its settings are in place.
    CameraShaker* MakeShaker(float amplitude, float frequency, float duration) {
        GameObject* rig = MakePoint("Rig", {5, 1, -10});
        camera = GameObject::Create("Shake Cam");
        camera->transform().SetParent(&rig->transform(), false);
        camera->transform().localPosition(rest);
        camera->SetActive(false);
        auto* shaker = camera->AddComponent<CameraShaker>();
        shaker->amplitude = amplitude;
        shaker->frequency = frequency;
        shaker->duration = duration;
        camera->SetActive(true);
        return shaker;
    }
    Vector3 Offset() const { return camera->transform().localPosition() - rest; }

    const Vector3 rest{0.5f, 0.25f, 0};
    GameObject* camera = nullptr;
};

TEST_F(CameraShakerTest, TheWobbleReachesButNeverExceedsTheAmplitude) {
    // 15 wobbles a second at 60 frames a second: x is sampled at quarter turns, so it hits ±amplitude.
    const float amplitude = 0.3f;
    MakeShaker(amplitude, 15, 0);
    float peakX = 0, peakY = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        const Vector3 offset = Offset();
        EXPECT_LE(std::fabs(offset.x), amplitude + 1e-5f) << "frame " << frame;
        EXPECT_LE(std::fabs(offset.y), amplitude + 1e-5f) << "frame " << frame;
        EXPECT_EQ(offset.z, 0.0f) << "the camera never changes its depth";
        peakX = Mathf::Max(peakX, std::fabs(offset.x));
        peakY = Mathf::Max(peakY, std::fabs(offset.y));
    }
    EXPECT_NEAR(peakX, amplitude, 1e-3f);
    EXPECT_GT(peakY, 0.5f * amplitude) << "y shakes too";
}

TEST_F(CameraShakerTest, AShakeFadesOverItsDurationAndEndsAtRest) {
    struct Case {
        const char* why;
        float duration;
        double frameTime;
    };
    const Case cases[] = {
        // Durations fall between frames, so the frame that ends the shake is never in doubt.
        {"about half a second at 60 frames a second", 0.51f, 1.0 / 60},
        {"half a second at 25 frames a second", 0.5f, 1.0 / 25},
        {"a longer shake", 1.255f, 1.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const float amplitude = 0.4f;
        CameraShaker* shaker = MakeShaker(amplitude, 13, c.duration);
        double t = 0;
        bool moved = false;
        while (t + c.frameTime < c.duration - 1e-6) {
            Step(1, c.frameTime);
            t += c.frameTime;
            // The wobble shrinks in step with the time left.
            const float bound = amplitude * float(1 - t / c.duration) + 1e-5f;
            EXPECT_LE(std::fabs(Offset().x), bound) << "at " << t << " s";
            EXPECT_LE(std::fabs(Offset().y), bound) << "at " << t << " s";
            moved = moved || Offset().sqrMagnitude() > 1e-6f;
        }
        EXPECT_TRUE(moved) << "the camera shook";
        // The frame that reaches the duration puts the camera back where it was, and it stays.
        Step(1, c.frameTime);
        EXPECT_EQ(Offset(), Vector3::zero());
        Step(10, c.frameTime);
        EXPECT_EQ(Offset(), Vector3::zero());
        Destroy(&shaker->transform().root()->gameObject());
        Step(1, 0);
    }
}

TEST_F(CameraShakerTest, SwitchingTheShakingCameraOffPutsItBackAndOnAgainShakesAnew) {
    GameObject* rig = MakePoint("Set Piece", {});
    auto* shake = rig->AddComponent<Shake>();
    MakeShaker(0.2f, 15, 0.5f);
    shake->ShakeCam = camera;
    Step(7);
    EXPECT_GT(Offset().sqrMagnitude(), 0.0f);
    shake->ShakeCamerafales();
    EXPECT_EQ(Offset(), Vector3::zero()) << "off: back at rest";
    Step(60);
    shake->ShakeCamera();
    Step(1);
    // 15 wobbles a second: one frame in, x is at a quarter turn of a fresh shake, faded by 1/30 of 0.5 s.
    EXPECT_NEAR(Offset().x, 0.2f * (1 - (1.0f / 60) / 0.5f), 1e-4f) << "a new shake from the start";
}

TEST_F(CameraShakerTest, TheWobbleRidesOnTopOfOtherMovement) {
    MakeShaker(0.2f, 15, 0.5f);
    Transform& t = camera->transform();
    Step(3);
    // Something else (an animation, a script) moves the camera while it shakes.
    t.localPosition(t.localPosition() + Vector3{2, -1, 0});
    Step(60);
    EXPECT_TRUE(Vector3::Distance(t.localPosition(), rest + Vector3{2, -1, 0}) < 1e-5f)
        << "the move is kept once the wobble is gone: " << t.localPosition();
}

TEST_F(CameraShakerTest, BadSettingsAreReportedAndDoNotShake) {
    MakeShaker(0.2f, 15, -1);
    Step(5);
    EXPECT_TRUE(log.Contains("duration -1"));
    EXPECT_EQ(Offset(), Vector3::zero());
}

}  // namespace
