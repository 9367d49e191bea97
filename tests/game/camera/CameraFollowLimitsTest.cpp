// The follow camera's height band: the allowed camera heights are measured once from the view
// through the main camera, so that the view's edges at the play plane stay on the level's limits.

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/camera/CameraFollow.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class CameraFollowLimitsTest : public TestWorld {
protected:
    /// A main camera with a follow camera on the same object, as every level has it.
    CameraFollow* MakeFollowCamera(const Vector3& position, float fieldOfView = 60) {
        GameObject* o = GameObject::Create("Main Camera");
        o->tag("MainCamera");
        o->transform().position(position);
        camera = o->AddComponent<Camera>();
        camera->fieldOfView = fieldOfView;
        return o->AddComponent<CameraFollow>();
    }

    Camera* camera = nullptr;
};

// Half the view's height on the play plane z = 0 for a perspective camera at depth z looking
// along +z: the frustum's half-height grows with the distance -z by tan(fov / 2).
float HalfViewHeight(float cameraZ, float fieldOfViewDegrees) {
    return -cameraZ * std::tan(fieldOfViewDegrees * 0.5f * Mathf::Deg2Rad);
}

TEST_F(CameraFollowLimitsTest, TheBandKeepsBothViewEdgesOnTheLevelLimits) {
    struct Case {
        const char* why;
        Vector3 cameraPosition;
        float fieldOfView;
        int screenWidth, screenHeight;
        float limitCameraUp, limitCameraBelow;
    };
    const Case cases[] = {
        // The defaults: 60° at 10 units from the play plane, a half-height of 10 tan 30°.
        {"defaults", {0, 0, -10}, 60, 1280, 720, 26, -3},
        // A farther and narrower camera: the half-height is 20 tan 20°.
        {"far and narrow", {0, 0, -20}, 40, 1280, 720, 26, -3},
        // The camera's own height cancels out: the band is about the view, not where it starts.
        {"camera starts high and to the side", {37, 12, -10}, 60, 1280, 720, 26, -3},
        // The screen's shape changes the width of the view, never its height.
        {"portrait screen", {0, 0, -10}, 60, 720, 1280, 26, -3},
        // A level with its own band.
        {"other level limits", {0, 4, -15}, 50, 1280, 720, 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        world.reset();
        world = std::make_unique<World>(World::Options{{}, {}, c.screenWidth, c.screenHeight});
        CameraFollow* follow = MakeFollowCamera(c.cameraPosition, c.fieldOfView);
        follow->limitCameraUp = c.limitCameraUp;
        follow->limitCameraBelow = c.limitCameraBelow;
        Step();

        const float half = HalfViewHeight(c.cameraPosition.z, c.fieldOfView);
        EXPECT_NEAR(follow->limitUp, c.limitCameraUp - half, 1e-3f);
        EXPECT_NEAR(follow->limitBelow, c.limitCameraBelow + half, 1e-3f);
    }
}

TEST_F(CameraFollowLimitsTest, AnOrthographicViewHasTheSameHalfHeightAtAnyDepth) {
    CameraFollow* follow = MakeFollowCamera({0, 0, -30});
    camera->orthographic = true;
    camera->orthographicSize = 4;
    Step();
    EXPECT_NEAR(follow->limitUp, 26 - 4.0f, 1e-4f);
    EXPECT_NEAR(follow->limitBelow, -3 + 4.0f, 1e-4f);
}

TEST_F(CameraFollowLimitsTest, TheViewIsMeasuredOnlyOnTheFirstFrame) {
    CameraFollow* follow = MakeFollowCamera({0, 0, -10}, 60);
    Step();
    const float half = HalfViewHeight(-10, 60);
    camera->fieldOfView = 90;
    camera->transform().position({0, 0, -40});
    world->SetScreenSize(640, 960);
    Step(3);
    EXPECT_NEAR(follow->limitUp, 26 - half, 1e-3f) << "later changes of the view are not followed";
    EXPECT_NEAR(follow->limitBelow, -3 + half, 1e-3f);
}

TEST_F(CameraFollowLimitsTest, ABandLowerThanTheViewIsReported) {
    // 10 tan 30° ≈ 5.77 each way: a view about 11.5 units high does not fit a band of 6.
    CameraFollow* follow = MakeFollowCamera({0, 0, -10}, 60);
    follow->limitCameraUp = 3;
    follow->limitCameraBelow = -3;
    Step();
    EXPECT_TRUE(log.Contains("Main Camera")) << "the message names the camera";
    EXPECT_TRUE(log.Contains("more than the band"));
}

TEST_F(CameraFollowLimitsTest, WithoutAMainCameraTheBandIsOpenAndThatIsReported) {
    // A follow camera whose object carries no "MainCamera" tag: nothing to measure the view with.
    GameObject* o = GameObject::Create("Side Camera");
    o->transform().position({0, 0, -10});
    o->AddComponent<Camera>();
    CameraFollow* follow = o->AddComponent<CameraFollow>();
    Step();
    EXPECT_TRUE(log.Contains("no main camera"));
    EXPECT_TRUE(log.Contains("Side Camera"));
    EXPECT_EQ(follow->limitUp, Mathf::Infinity);
    EXPECT_EQ(follow->limitBelow, Mathf::NegativeInfinity);
}

TEST_F(CameraFollowLimitsTest, ACameraThatDoesNotFaceThePlayPlaneIsReported) {
    // At z = 5 the play plane is behind the camera: the view cannot be measured on it.
    CameraFollow* follow = MakeFollowCamera({0, 2, 5});
    Step();
    EXPECT_TRUE(log.Contains("not in front of the play plane"));
    EXPECT_TRUE(std::isfinite(follow->limitUp));
    EXPECT_TRUE(std::isfinite(follow->limitBelow));
}

TEST_F(CameraFollowLimitsTest, TheInstanceIsTheLatestCameraAndNeverADestroyedOne) {
    CameraFollow* first = MakeFollowCamera({0, 0, -10});
    EXPECT_EQ(CameraFollow::Instance, first) << "set on creation, before the first frame";
    CameraFollow* second = MakeFollowCamera({0, 0, -10});
    EXPECT_EQ(CameraFollow::Instance, second) << "the next camera takes over";
    Destroy(&first->gameObject());
    Step();
    EXPECT_EQ(CameraFollow::Instance, second) << "destroying the old camera leaves the new one in place";
    Destroy(&second->gameObject());
    Step();
    EXPECT_EQ(CameraFollow::Instance, nullptr) << "no dangling camera once the last one is gone";
}

}  // namespace
