// The player's damage, death, checkpoints and finish: any hit kills once, what kills plays which
// sounds, what a dead or finished player ignores, the checkpoint ray, the turn-around volume,
// the contact hook of touched objects and the stand-on event.

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/Registry.h"
#include "game/objects/IPlayerStandOn.h"
#include "game/objects/TriggerEvent.h"
#include "game/player/PlayerTestScene.h"

using namespace engine;
using player_test::PlayerScene;

namespace {

/// Counts the player's contacts with its object.
class FlowContactCounter final : public TriggerEvent {
public:
    int contacts = 0;
    void OnContactPlayer() override { ++contacts; }
};
REGISTER_COMPONENT(FlowContactCounter, "FlowContactCounter") {}

/// Counts the frames the player stands on its object.
class FlowStandOnCounter final : public Component, public IPlayerStandOn {
public:
    int frames = 0;
    void OnPlayerStandOn() override { ++frames; }
};
REGISTER_COMPONENT(FlowStandOnCounter, "FlowStandOnCounter") {}

/// A trigger volume at (x, 1.5) tagged `tag`, 1 wide and 3 high, out of the ground probe's layers.
std::string Volume(const std::string& id, const std::string& tag, float x,
                   const std::string& components = "") {
    return R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "tag": ")" + tag +
           R"(", "layer": "Ignore Raycast", "position": [)" + std::to_string(x) +
           R"(, 1.5, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 4], "isTrigger": true})" +
           components + "]}";
}

class PlayerDamageTest : public PlayerScene {
protected:
    RecordingAudioBackend& audio() { return dynamic_cast<RecordingAudioBackend&>(world->audio()); }
    /// The player's hit and death sounds, in the order they started.
    std::vector<std::string> DamageSounds() {
        std::vector<std::string> out;
        for (const AudioEvent& e : audio().events()) {
            if (e.kind == AudioEvent::Kind::OneShot && (e.clip == "hit" || e.clip == "die"))
                out.emplace_back(e.clip);
        }
        return out;
    }
    /// Puts the player at (x, y) as if carried there; contacts are reported from the next step.
    void Teleport(float x, float y = 0.05f) {
        CharacterController* cc = Player()->characterController();
        cc->enabled(false);
        Player()->transform().position(Vector3(x, y, 0));
        cc->enabled(true);
    }
    GameManager::GameState State() { return GameManager::Instance->gameState; }
};

TEST_F(PlayerDamageTest, AnyHitKillsOnceAndOnlyTheFlowerMonstersBiteHidesThePlayer) {
    struct Case {
        const char* why;
        int damage;
        const char* instigator;  // object name, or null for none
        bool hidden;
    };
    const Case cases[] = {
        {"no damage at all still kills", 0, "Rock", false},
        {"a projectile's usual damage", 50, "Rock", false},
        {"a huge hit is no different", 100000, "Rock", false},
        {"a shooter removed while its bullet flew", 50, nullptr, false},
        {"swallowed by the flower", 1, "Flower", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load(R"(, {"id": "rock", "name": "Rock"}, {"id": "flower", "name": "Flower",
                  "components": [{"type": "EnemyFlowerMonster"}]})");
        audio().Clear();
        GameObject* instigator = c.instigator ? world->FindObject(c.instigator) : nullptr;
        Player()->TakeDamage(c.damage, Vector2(30, 30), instigator, Vector3(1, 1, 0));
        Player()->TakeDamage(c.damage, Vector2(), instigator, Vector3());  // a second hit in the frame
        EXPECT_TRUE(Player()->isDead);
        EXPECT_EQ(State(), GameManager::GameState::Revive);
        EXPECT_EQ(DamageSounds(), std::vector<std::string>{"die"});
        EXPECT_EQ(Player()->gameObject().activeSelf(), !c.hidden);
    }
}

TEST_F(PlayerDamageTest, WhatKillsPlaysTheHitSoundOnlyForFatalHits) {
    struct Case {
        const char* why;
        std::string extra;
        float x;  // where the player is put
        float y;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        // Entering a deadzone volume: the death sound only.
        {"a deadzone volume", Volume("pit", "Deadzone", 5), 5, 0.05f, {"die"}},
        // Standing on ground tagged "Deadzone": a fatal hit, hit then death.
        {"deadzone ground",
         R"(, {"id": "lava", "name": "Lava", "tag": "Deadzone", "layer": "Ground",
            "position": [30, 0.25, 0], "components": [{"type": "BoxCollider", "size": [4, 0.5, 4]}]})",
         30,
         1.0f,
         {"hit", "die"}},
        // A falling body tagged "Deadzone" lands on the player: a solid contact, a fatal hit.
        {"a deadzone body falling on the player",
         R"(, {"id": "crusher", "name": "Crusher", "tag": "Deadzone",
            "position": [0, 4, 0], "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
            {"type": "Rigidbody", "mass": 5}]})",
         0,
         0.05f,
         {"hit", "die"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load(c.extra);
        audio().Clear();
        Teleport(c.x, c.y);
        for (int i = 0; i < 90 && !Player()->isDead; ++i) Step();
        EXPECT_TRUE(Player()->isDead);
        EXPECT_EQ(State(), GameManager::GameState::Revive);
        Step(30);  // the dead player lies there: nothing more is played
        EXPECT_EQ(DamageSounds(), c.sounds);
    }
}

TEST_F(PlayerDamageTest, DyingStopsTheRunLetsGoAndHandsTheBodyToTheDeathClip) {
    Load();
    PlayerController& p = *Player();
    p.isRunning = true;
    p.isHangingTopPipe = true;
    p.velocity.x = 6;
    p.forceStandingRemain = 1;
    p.TakeDamage(1, Vector2(), nullptr, Vector3());
    EXPECT_FALSE(p.isRunning);
    EXPECT_FALSE(p.isHangingTopPipe);
    EXPECT_EQ(p.velocity.x, 0);
    EXPECT_EQ(p.forceStandingRemain, 0);
    EXPECT_TRUE(p.anim->applyRootMotion);

    // The frame goes on for the dead: no walking, but gravity and the move still act.
    GameManager::Instance->gameState = GameManager::GameState::Playing;  // input would pass the gate
    Relay().MoveRight();
    Teleport(0, 3);
    Step(20);
    EXPECT_NEAR(p.transform().position().x, 0, 1e-3);
    EXPECT_LT(p.transform().position().y, 1);
    EXPECT_TRUE(p.anim->GetBool("isDead"));
}

TEST_F(PlayerDamageTest, ADeadPlayerCannotFinishAndAFinishedOneCannotDie) {
    struct Case {
        const char* why;
        bool dieFirst;  // else finish first
        const char* volume;
        GameManager::GameState state;
    };
    const Case cases[] = {
        {"touching the finish while dead", true, "Finish", GameManager::GameState::Revive},
        {"touching a deadzone after finishing", false, "Deadzone", GameManager::GameState::Finish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load(Volume("volume", c.volume, 10));
        if (c.dieFirst)
            Player()->TakeDamage(1, Vector2(), nullptr, Vector3());
        else
            Player()->Victory();
        Teleport(10);
        Step(5);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Player()->isDead, c.dieFirst);
        EXPECT_EQ(Player()->anim->GetBool("victory"), !c.dieFirst);
    }
}

TEST_F(PlayerDamageTest, TheFinishStopsThePlayerForGood) {
    Load(Volume("finish", "Finish", 3));
    Relay().MoveRight();
    for (int i = 0; i < 120 && State() != GameManager::GameState::Finish; ++i) Step();
    ASSERT_EQ(State(), GameManager::GameState::Finish);
    EXPECT_FALSE(Player()->isPlaying);
    EXPECT_FALSE(Player()->isRunning);
    EXPECT_TRUE(Player()->anim->GetBool("victory"));
    Step(30);  // coming to a stop
    const float x = Player()->transform().position().x;
    Relay().MoveRight();
    Step(30);
    EXPECT_NEAR(Player()->transform().position().x, x, 1e-3) << "stands, whatever the input";
}

TEST_F(PlayerDamageTest, ACheckpointMovesTheRespawnPointToTheGroundUnderIt) {
    Load(R"(, {"id": "ledge", "name": "Ledge", "layer": "Ground", "position": [10, 1.75, 0],
              "components": [{"type": "BoxCollider", "size": [4, 0.5, 4]}]},
             {"id": "ghost", "name": "Ghost Floor", "layer": "Ignore Raycast", "position": [300, -1, 0],
              "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]})");
    GameManager& gm = *GameManager::Instance;
    struct Row {
        const char* why;
        Vector3 checkpoint;
        Vector3 respawn;  // where the respawn point is afterwards
    };
    const Row rows[] = {
        {"over the ground", Vector3(4, 1.5f, 0), Vector3(4, 0, 0)},
        {"over a ledge, 1 unit below the ray's start", Vector3(10, 2.5f, 0), Vector3(10, 2, 0)},
        // Beyond the ground (x 200): nothing under it, the last point stays.
        {"over a bottomless spot", Vector3(250, 1.5f, 0), Vector3(10, 2, 0)},
        // Only the player's ground layers count.
        {"over a floor the player cannot stand on", Vector3(300, 1.5f, 0), Vector3(10, 2, 0)},
        {"back at an earlier one", Vector3(4, 1.5f, 0), Vector3(4, 0, 0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Player()->SetCheckPoint(r.checkpoint);
        EXPECT_NEAR(gm.checkPoint.x, r.respawn.x, 1e-4);
        EXPECT_NEAR(gm.checkPoint.y, r.respawn.y, 1e-4);
        EXPECT_NEAR(gm.checkPoint.z, r.respawn.z, 1e-4);
    }
}

TEST_F(PlayerDamageTest, ACheckpointVolumeSetsTheRespawnPointOnEachEntry) {
    Load(Volume("cp1", "Checkpoint", 3) + Volume("cp2", "Checkpoint", 8));
    GameManager& gm = *GameManager::Instance;
    for (float x : {3.0f, 8.0f, 3.0f}) {
        SCOPED_TRACE(x);
        Teleport(x - 2);
        Step(2);
        Teleport(x);
        Step(2);
        EXPECT_NEAR(gm.checkPoint.x, x, 1e-4);
        EXPECT_NEAR(gm.checkPoint.y, 0, 1e-4);
    }
}

TEST_F(PlayerDamageTest, ATurnAroundVolumeReversesTheFacingUnlessSliding) {
    struct Case {
        const char* why;
        bool sliding;
        bool facingRight;
    };
    const Case cases[] = {
        {"standing", false, false},
        {"sliding through it", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load(Volume("turn", "TurnAround", 6));
        ASSERT_TRUE(Player()->isFacingRight());
        Player()->isSliding = c.sliding;
        Teleport(6);
        Step(2);
        EXPECT_EQ(Player()->isFacingRight(), c.facingRight);
    }
}

TEST_F(PlayerDamageTest, TouchedObjectsHearOfTheContactWhileThePlayerLives) {
    struct Case {
        const char* why;
        std::string extra;
        bool dead;
        bool heard;
    };
    const std::string volume = Volume("touched", "Untagged", 4, R"(, {"type": "FlowContactCounter"})");
    const std::string block =
        R"(, {"id": "touched", "name": "touched", "layer": "Ground", "position": [4, 1, 0],
        "components": [{"type": "BoxCollider", "size": [1, 2, 4]}, {"type": "FlowContactCounter"}]})";
    const Case cases[] = {
        {"walking into a trigger volume", volume, false, true},
        {"walking into a solid object", block, false, true},
        {"a dead player touches nothing", volume, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load(c.extra);
        auto* counter = world->FindObject("touched")->GetComponent<FlowContactCounter>();
        if (c.dead) {
            Player()->TakeDamage(1, Vector2(), nullptr, Vector3());
            Teleport(4);
        } else {
            Relay().MoveRight();
        }
        Step(60);
        EXPECT_EQ(counter->contacts > 0, c.heard);
    }
}

TEST_F(PlayerDamageTest, WhatThePlayerStandsOnHearsOfItEveryGroundedFrame) {
    Load(R"(, {"id": "plank", "name": "Plank", "layer": "Ground", "position": [6, 0.25, 0],
              "components": [{"type": "BoxCollider", "size": [3, 0.5, 4]}, {"type": "FlowStandOnCounter"}]})");
    auto* plank = world->FindObject("Plank")->GetComponent<FlowStandOnCounter>();
    Step(10);
    EXPECT_EQ(plank->frames, 0) << "not on it yet";
    Teleport(6, 0.6f);
    int grounded = 0;
    for (int i = 0; i < 40; ++i) {
        Step();
        // The probe of this frame decided both; only frames on the plank count.
        grounded += Player()->isGrounded && Player()->groundHit.gameObject() == &plank->gameObject();
    }
    EXPECT_GT(grounded, 30);
    EXPECT_EQ(plank->frames, grounded);
}

}  // namespace
