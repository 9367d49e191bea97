// Particle emitters, line and trail renderers, and mesh names in scene data.

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// Steps a test world through simulated time and checks what emitters, lines, trails and scene
// loading leave behind. The particle tests get their emitter from one helper, then compare its
// particle count with the number worked out from rate, lifetime and cap. The trail test goes frame
// by frame instead, because the object has to move before each Step. Misuse is checked through its
// report: bad line indices through the captured log, a bad mesh name through the loader's error
// string.
class EffectRenderersTest : public TestWorld {
protected:
    // The object is inactive while the fields are set, so the activation at the end already finds
    // the requested rate, lifetime and playOnAwake.
    ParticleSystem* MakeEmitter(float rate, float lifetime, bool playOnAwake = true) {
        GameObject* o = GameObject::Create("Flames");
        o->SetActive(false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->rateOverTime = rate;
        ps->startLifetime = lifetime;
        ps->playOnAwake = playOnAwake;
        o->SetActive(true);
        return ps;
    }
};

TEST_F(EffectRenderersTest, EmitsAtItsRateAndParticlesLiveTheirLifetime) {
    ParticleSystem* ps = MakeEmitter(/*rate=*/10, /*lifetime=*/0.55f);
    ps->startSpeed = 2;
    ps->transform().forward(Vector3::up());
    Simulate(1.0);
    // One particle every 0.1 s (every sixth frame, from the sixth on): those emitted at 0.5,
    // 0.6, ... 1.0 s are younger than 0.55 s, so 6 are out.
    EXPECT_EQ(ps->particleCount(), 6);
    // The oldest has flown for 0.5 s, straight up at 2 units/s.
    float highest = 0;
    for (const Particle& p : ps->particles()) highest = std::max(highest, p.position.y);
    EXPECT_NEAR(highest, 2 * 0.5f, 1e-3f);

    ps->emitting = false;
    // 0.6 s is longer than the 0.55 s lifetime, so even the particle emitted last, at 1.0 s, has
    // expired. Switching emitting off does not count as stopping: isPlaying stays true.
    Simulate(0.6);
    EXPECT_EQ(ps->particleCount(), 0) << "without emission the last ones die out";
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(EffectRenderersTest, StopEndsTheEmissionAndClearRemovesWhatIsOut) {
    ParticleSystem* ps = MakeEmitter(20, 5);
    // 20 a second for 0.5 s gives 10. The 5 s lifetime outlasts the whole test, so no count here
    // drops through ageing.
    Simulate(0.5);
    const int out = ps->particleCount();
    EXPECT_EQ(out, 10);
    ps->Stop();
    Simulate(0.5);
    EXPECT_EQ(ps->particleCount(), out) << "stopped: no new ones, the old ones live on";
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectRenderersTest, EmitIsCappedAtMaxParticles) {
    ParticleSystem* ps = MakeEmitter(0, 5, /*playOnAwake=*/false);
    ps->maxParticles = 3;
    ps->Emit(2);
    // With rate 0, Emit is the only source. Two particles are out already, so the cap of 3 leaves
    // room for one of these ten.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_FALSE(ps->isPlaying()) << "a burst does not start the emitter";
}

TEST_F(EffectRenderersTest, LinePointsInLocalSpaceAreReadInWorldSpace) {
    GameObject* o = GameObject::Create("Beam");
    o->transform().position({5, 1, 0});
    auto* line = o->AddComponent<LineRenderer>();
    line->positionCount(2);
    line->SetPosition(1, {0, 3, 0});
    EXPECT_EQ(line->WorldPosition(1), Vector3(0, 3, 0));
    // The stored points stay as they are and are only read differently: (0, 3, 0) plus the
    // object's position (5, 1, 0) gives (5, 4, 0). Point 0 was never set, so it sits at the object
    // itself.
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPosition(0), Vector3(5, 1, 0));
    EXPECT_EQ(line->WorldPosition(1), Vector3(5, 4, 0));

    // Index 2 is one past the end and -1 is below the start. Each logs once, the write does not
    // grow the line, and the read yields zero.
    line->SetPosition(2, {1, 1, 1});
    EXPECT_EQ(line->GetPosition(-1), Vector3::zero());
    EXPECT_EQ(log.Count("out of range (the line has 2 points)"), 2);
    EXPECT_EQ(line->positionCount(), 2);
}

TEST_F(EffectRenderersTest, TrailRecordsWhileEmittingAndForgetsOldPoints) {
    GameObject* o = GameObject::Create("Runner");
    auto* trail = o->AddComponent<TrailRenderer>();
    // 30 frames last 0.5 s and 31 about 0.517 s. A limit between the two keeps rounding of the
    // frame times from changing the count.
    trail->time = 0.505f;
    trail->minVertexDistance = 0.05f;
    for (int frame = 1; frame <= 60; ++frame) {
        o->transform().position({frame * 0.1f, 0, 0});
        Step();
    }
    // One point a frame (each 0.1 apart); after frame 60 those of frames 30 to 60 are younger
    // than 0.505 s.
    EXPECT_EQ(trail->positionCount(), 31);
    EXPECT_NEAR(trail->points().back().position.x, 6.0f, 1e-4f);

    trail->emitting = false;
    o->transform().position({10, 0, 0});
    Step();
    EXPECT_EQ(trail->positionCount(), 30) << "not emitting: nothing new, the oldest expires";
    // This move is only 0.01, but the last recorded point is still at x = 6, which is 4.01 away
    // and well over minVertexDistance.
    o->transform().position({10.01f, 0, 0});
    trail->emitting = true;
    Step();
    EXPECT_EQ(trail->positionCount(), 30) << "a point was added and one expired";
    EXPECT_NEAR(trail->points().back().position.x, 10.01f, 1e-4f);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(EffectRenderersTest, SceneDataNamesTheMesh) {
    TempDir dir;
    const auto good = dir.Write("scenes/Mesh.json", R"({"objects": [{"id": "box", "components": [
        {"type": "MeshRenderer", "mesh": "Capsule", "color": [1, 0, 0]}]}]})");
    ASSERT_TRUE(world->LoadSceneFileNow(good));
    auto* renderer = GameObject::Find("box")->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->mesh, PrimitiveMesh::Capsule);

    const auto bad = dir.Write("scenes/Bad.json", R"({"objects": [{"id": "box", "components": [
        {"type": "MeshRenderer", "mesh": "Teapot"}]}]})");
    std::string error;
    // An unknown mesh name fails the load, and the error must name the component field and list
    // the accepted names.
    EXPECT_FALSE(world->LoadSceneFileNow(bad, &error));
    EXPECT_NE(error.find("MeshRenderer.mesh"), std::string::npos) << error;
    EXPECT_NE(error.find("Cube, Sphere, Capsule, Cylinder, Quad, Plane"), std::string::npos) << error;
}

}  // namespace
