// Camera projection: world points to screen pixels and back, derived from the view frustum.

#include <cmath>

#include "engine/render/Camera.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

constexpr float kTan30 = 0.57735027f;  // tan(60° / 2), half the default vertical field of view
constexpr float kAspect = 1280.0f / 720.0f;

class CameraTest : public TestWorld {
protected:
    Camera* MakeCamera(const Vector3& position = {}, const Vector3& euler = {}) {
        GameObject* o = GameObject::Create("Camera");
        o->transform().position(position);
        o->transform().eulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "actual " << actual << ", expected " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "actual " << actual << ", expected " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "actual " << actual << ", expected " << expected;
}

TEST_F(CameraTest, ProjectsPointsOfTheFrustumOntoTheScreenEdges) {
    struct Case {
        const char* why;
        Vector3 cameraPosition;
        Vector3 cameraEuler;
        bool orthographic;
        Vector3 world;
        Vector3 screen;  // pixels of 1280 × 720, z = distance along the view
    };
    const float d = 10;
    const Case cases[] = {
        // On the optical axis: the screen centre, at its distance.
        {"on the axis", {}, {}, false, {0, 0, d}, {640, 360, d}},
        // y = d tan(fov/2) is the top of the frustum at distance d.
        {"top of the frustum", {}, {}, false, {0, d * kTan30, d}, {640, 720, d}},
        {"bottom of the frustum", {}, {}, false, {0, -d * kTan30, d}, {640, 0, d}},
        // The half width is the half height times the aspect.
        {"right edge", {}, {}, false, {d * kTan30 * kAspect, 0, d}, {1280, 360, d}},
        // Halfway up at twice the distance: a quarter of the screen height above the centre.
        {"farther point", {}, {}, false, {0, d * kTan30, 2 * d}, {640, 540, 2 * d}},
        // The side-view camera: 10 units behind the play plane looks at the origin.
        {"moved camera", {0, 2, -10}, {}, false, {0, 2, 0}, {640, 360, 10}},
        // Turned 90° about up, the camera looks along +x and its right is −z.
        {"turned camera", {}, {0, 90, 0}, false, {d, 0, -d * kTan30 * kAspect}, {1280, 360, d}},
        // Orthographic: the half height is orthographicSize (5) whatever the distance.
        {"orthographic top", {}, {}, true, {0, 5, 3}, {640, 720, 3}},
        {"orthographic left", {}, {}, true, {-5 * kAspect, 0, 30}, {0, 360, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Camera* camera = MakeCamera(c.cameraPosition, c.cameraEuler);
        camera->orthographic = c.orthographic;
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.01f);
        ExpectNear(camera->WorldToViewportPoint(c.world), {c.screen.x / 1280, c.screen.y / 720, c.screen.z},
                   1e-5f);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, 1e-3f);
    }
}

TEST_F(CameraTest, ScreenToWorldAndBackIsTheIdentity) {
    const Vector3 screens[] = {{0, 0, 1}, {1280, 720, 50}, {100, 600, 0.5f}, {913, 77, 300}};
    for (bool orthographic : {false, true}) {
        Camera* camera = MakeCamera({3, -2, -15}, {20, -35, 10});
        camera->orthographic = orthographic;
        camera->fieldOfView = 45;
        for (const Vector3& s : screens) {
            SCOPED_TRACE(::testing::Message() << (orthographic ? "orthographic " : "perspective ") << s);
            ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s)), s, 0.01f);
            ExpectNear(camera->WorldToViewportPoint(camera->ViewportToWorldPoint({0.25f, 0.8f, s.z})),
                       {0.25f, 0.8f, s.z}, 1e-4f);
        }
    }
}

TEST_F(CameraTest, FollowsTheWorldsScreenSize) {
    world->SetScreenSize(800, 600);
    Camera* camera = MakeCamera();
    EXPECT_FLOAT_EQ(camera->aspect(), 800.0f / 600.0f);
    // The right edge at distance 1 is tan(30°) × 4/3 units off the axis on a 4:3 screen.
    ExpectNear(camera->WorldToScreenPoint({kTan30 * 4.0f / 3.0f, 0, 1}), {800, 300, 1}, 0.01f);
}

TEST_F(CameraTest, MatricesAgreeWithTheScreenMapping) {
    // The renderer projects with projection × view; the clip-space result must land where
    // WorldToViewportPoint says.
    const Vector3 points[] = {{1, 2, 5}, {-3, 0.5f, 12}, {0, -1, 40}};
    for (bool orthographic : {false, true}) {
        Camera* camera = MakeCamera({1, 1, -4}, {10, 25, 0});
        camera->orthographic = orthographic;
        const Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
        for (const Vector3& p : points) {
            SCOPED_TRACE(::testing::Message() << (orthographic ? "orthographic " : "perspective ") << p);
            const Vector3 ndc = viewProjection.MultiplyPoint(p);
            const Vector3 viewport = camera->WorldToViewportPoint(p);
            EXPECT_NEAR((ndc.x + 1) / 2, viewport.x, 1e-4f);
            EXPECT_NEAR((ndc.y + 1) / 2, viewport.y, 1e-4f);
            // The camera-space point (z flipped for OpenGL) has the view distance as −z.
            EXPECT_NEAR(camera->worldToCameraMatrix().MultiplyPoint3x4(p).z, -viewport.z, 1e-4f);
        }
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveMainCameraObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera();
    Camera* disabled = MakeCamera();
    disabled->gameObject().tag("MainCamera");
    disabled->enabled(false);
    Camera* inactive = MakeCamera();
    inactive->gameObject().tag("MainCamera");
    inactive->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "untagged, disabled and inactive cameras do not count";

    Camera* main = MakeCamera();
    main->gameObject().tag("MainCamera");
    EXPECT_EQ(Camera::main(), main);
    untagged->gameObject().tag("MainCamera");
    EXPECT_EQ(Camera::main(), untagged) << "enabled first";

    Destroy(&untagged->gameObject());
    Step();
    EXPECT_EQ(Camera::main(), main) << "a destroyed camera is gone";
}

}  // namespace
