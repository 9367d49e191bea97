// The follow camera in a small level: a GameManager, a player and the main camera. The camera
// closes a fixed share of its distance to the aim point every frame and keeps the view inside the
// level's band of heights.

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/camera/CameraFollow.h"
#include "game/level/GameManager.h"
#include "game/player/PlayerController.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The main camera's distance to the play plane and its field of view in these scenes.
constexpr float kCameraZ = -10;
constexpr float kFieldOfView = 60;
// Half the view's height on the play plane: 10 tan 30°.
const float kHalfView = -kCameraZ * std::tan(kFieldOfView * 0.5f * Mathf::Deg2Rad);

class CameraFollowTest : public TestWorld {
protected:
    CameraFollowTest() {
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        MakePlayer({0, 0, 0});
    }

    /// The player, placed by the test: its own movement is switched off, since these tests are
    /// about what the camera does with wherever the player is.
    void MakePlayer(const Vector3& position) {
        player = GameObject::Create("Player");
        player->tag("Player");
        player->SetActive(false);
        player->transform().position(position);
        player->AddComponent<PlayerController>()->enabled(false);
        player->SetActive(true);
    }

    CameraFollow* MakeFollowCamera(const Vector3& position) {
        GameObject* o = GameObject::Create("Main Camera");
        o->tag("MainCamera");
        o->transform().position(position);
        o->AddComponent<Camera>()->fieldOfView = kFieldOfView;
        follow = o->AddComponent<CameraFollow>();
        return follow;
    }

    Vector3 CameraPosition() const { return follow->transform().position(); }
    void PlacePlayer(const Vector3& position) { player->transform().position(position); }

    GameObject* player = nullptr;
    CameraFollow* follow = nullptr;
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "actual " << actual << ", expected " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "actual " << actual << ", expected " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "actual " << actual << ", expected " << expected;
}

TEST_F(CameraFollowTest, WithTheDefaultsTheCameraSettlesOneUnitRightAndAboveThePlayer) {
    MakeFollowCamera({0, 5, kCameraZ});
    PlacePlayer({3, 8, 0});
    Simulate(3);
    ExpectNear(CameraPosition(), {4, 9, kCameraZ}, 1e-4f);
    EXPECT_EQ(follow->offset, Vector3(1, 1, kCameraZ)) << "the aim offset at the camera's own depth";
}

TEST_F(CameraFollowTest, EachFrameClosesTenTimesTheFrameTimeOfTheGapAtMostAllOfIt) {
    struct Case {
        const char* why;
        double frameTime;
    };
    const Case cases[] = {
        {"60 frames a second: a sixth of the gap", 1.0 / 60},
        {"30 frames a second: a third of the gap", 1.0 / 30},
        {"20 frames a second: half the gap", 0.05},
        // A tenth of a second or more lands on the aim point in one frame.
        {"a tenth of a second", 0.1},
        {"a long frame", 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        follow = nullptr;
        world.reset();
        world = std::make_unique<World>(World::Options{});
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        MakePlayer({10, 2, 0});
        MakeFollowCamera({0, 5, kCameraZ});
        // The aim point (11, 3) lies inside the band, which starts at -3 + 10 tan 30° ≈ 2.77.
        const Vector3 aim{11, 3, kCameraZ};
        const Vector3 start = CameraPosition();
        const float keep = 1 - Mathf::Min(1.0f, 10 * float(c.frameTime));
        for (int frame = 1; frame <= 4; ++frame) {
            Step(1, c.frameTime);
            const Vector3 expected = aim + (start - aim) * std::pow(keep, float(frame));
            ExpectNear(CameraPosition(), expected, 1e-4f);
        }
    }
}

TEST_F(CameraFollowTest, TheViewNeverLeavesTheLevelsBandWhileXStillFollows) {
    MakeFollowCamera({0, 5, kCameraZ});
    // The player climbs far above the band, drops far below it and comes back, moving right.
    for (int frame = 0; frame < 600; ++frame) {
        const float t = float(frame) / 60;
        PlacePlayer({2 * t, 120 * std::sin(t * 0.8f), 0});
        Step();
        const Vector3 p = CameraPosition();
        EXPECT_LE(p.y + kHalfView, follow->limitCameraUp + 1e-3f) << "top edge, frame " << frame;
        EXPECT_GE(p.y - kHalfView, follow->limitCameraBelow - 1e-3f) << "bottom edge, frame " << frame;
        EXPECT_EQ(p.z, kCameraZ) << "the depth never changes";
    }

    // Far below: the bottom edge rests on the lower limit, x goes on following.
    PlacePlayer({-40, -500, 0});
    Simulate(3);
    ExpectNear(CameraPosition(), {-39, -3 + kHalfView, kCameraZ}, 1e-3f);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->ScreenToWorldPoint({0, 0, -kCameraZ}).y, follow->limitCameraBelow, 1e-3f)
        << "the bottom-left corner of the screen is on the lower limit";

    // Far above: the top edge rests on the upper limit.
    PlacePlayer({70, 500, 0});
    Simulate(3);
    ExpectNear(CameraPosition(), {71, 26 - kHalfView, kCameraZ}, 1e-3f);
    EXPECT_NEAR(camera->ScreenToWorldPoint({1280, 720, -kCameraZ}).y, follow->limitCameraUp, 1e-3f);
}

TEST_F(CameraFollowTest, TheCameraFollowsARespawnedPlayerWithoutRebinding) {
    MakeFollowCamera({0, 5, kCameraZ});
    PlacePlayer({0, 5, 0});
    Simulate(2);
    Destroy(player);
    Step();
    MakePlayer({30, 10, 0});
    Simulate(3);
    ExpectNear(CameraPosition(), {31, 11, kCameraZ}, 1e-3f);
}

TEST_F(CameraFollowTest, WithoutAPlayerOrWhilePausedTheCameraStaysPut) {
    MakeFollowCamera({2, 5, kCameraZ});
    PlacePlayer({40, 10, 0});
    Simulate(0.1);
    Time::timeScale(0);
    Step();
    const Vector3 paused = CameraPosition();
    Step(30);
    EXPECT_EQ(CameraPosition(), paused) << "paused";

    Time::timeScale(1);
    Step();
    Destroy(player);
    Step();
    const Vector3 left = CameraPosition();
    Step(30);
    EXPECT_EQ(CameraPosition(), left) << "no player";
}

}  // namespace
