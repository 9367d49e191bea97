// Hittable blocks: hit counting, rewards, the strike on enemies around the block, what is left
// after the last hit, and the ways a block is hit.

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/Block.h"
#include "game/objects/LevelObjectsScene.h"
#include "game/objects/SimpleEnemy.h"
#include "game/objects/SimpleProjectile.h"

using namespace engine;
using objects_test::DamageRecorder;
using objects_test::LevelScene;
using objects_test::Placed;
using objects_test::Target;

namespace {

/// A brick block floating at (20, 3), with `fields` for its Block.
std::string Brick(const std::string& fields) {
    return Placed("block", "Brick Block", 20, 3, fields.empty() ? "" : R"({"Block": {)" + fields + "}}");
}
const std::string kNoTreasure = R"("Treasure": [])";

class BlockScene : public LevelScene {
protected:
    Block* TheBlock() {
        return Get<Block>("Brick Block") ? Get<Block>("Brick Block") : Get<Block>("Stone Block");
    }
};

TEST_F(BlockScene, MaxHitBelowTwoMeansOneHit) {
    struct Case {
        int maxHit;
        int hitsToBreak;
    };
    for (const Case& c : {Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        SCOPED_TRACE(c.maxHit);
        Load(Brick(kNoTreasure + R"(, "maxHit": )" + std::to_string(c.maxHit)));
        Ref<Block> block(TheBlock());
        for (int hit = 1; hit <= c.hitsToBreak; ++hit) {
            ASSERT_TRUE(block) << "broken after " << hit - 1 << " hits";
            block->BoxHit();
            Step(2);
        }
        EXPECT_FALSE(block);
    }
}

TEST_F(BlockScene, TwoHitsInOneFrameCountOnce) {
    Load(Brick(kNoTreasure + R"(, "maxHit": 3)"));
    Block* block = TheBlock();
    block->BoxHit();
    block->BoxHit();
    static_cast<ICanTakeDamage&>(*block).TakeDamage(1, Vector2::zero(), nullptr, Vector3::zero());
    EXPECT_EQ(block->currentHitLeft, 2);
    Step();
    block->BoxHit();  // the hit is over after a frame: this one counts
    EXPECT_EQ(block->currentHitLeft, 1);
}

TEST_F(BlockScene, AHitHurtsEnemiesOnBesideAndBelowTheBlockButNotFurther) {
    // The block is 1 unit: the strike starts as a box twice its size, reaching half a unit beyond
    // each face, and sweeps one unit up. The targets are half-unit boxes.
    struct Row {
        const char* id;
        float x, y;
        const char* layer;
        bool hurt;
    };
    const Row rows[] = {
        {"onTop", 20, 3.75f, "Enemy", true},          // standing on it
        {"besideRight", 20.75f, 3, "Enemy", true},    // against its right face
        {"besideLeftAway", 18.8f, 3, "Enemy", true},  // 0.45 units off its left face
        {"below", 20, 2, "Enemy", true},              // 0.25 under its underside
        {"aboveReach", 20, 4.9f, "Enemy", true},      // its foot 1.15 over the top: within the upward sweep
        {"farRight", 21.35f, 3, "Enemy", false},      // 0.6 units off its face
        {"farBelow", 20, 1.6f, "Enemy", false},       // 0.65 under its underside
        {"farAbove", 20, 5.3f, "Enemy", false},       // its foot 1.55 over the top
        {"otherLayer", 20, 3.75f, "Default", false},  // on top, but not on enemiesLayer
    };
    std::string scene = Brick(kNoTreasure);
    for (const Row& r : rows) scene += Target(r.id, r.x, r.y, r.layer, 0.5f);
    Load(scene);
    GameObject* blockObject = &TheBlock()->gameObject();
    const float push = TheBlock()->pushEnemyUp;
    TheBlock()->BoxHit();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const auto& hits = Get<DamageRecorder>(r.id)->hits;
        EXPECT_EQ(hits.size(), r.hurt ? 1u : 0u);
        if (!r.hurt || hits.empty()) continue;
        EXPECT_GE(hits[0].damage, 1);
        EXPECT_EQ(hits[0].force, Vector2(0, push));
        EXPECT_EQ(hits[0].instigator, blockObject->id());
    }
}

TEST_F(BlockScene, AnEnemyStandingOnTheBlockDiesOnceWhenThePlayerBumpsItFromBelow) {
    // A walking enemy, standing still on the block; it has two shapes (capsule and box) in the
    // strike's reach, and dies once.
    Load(Brick(kNoTreasure + R"(, "maxHit": 3)") +
         Placed("enemy", "Enemy Walker", 20, 3.5f, R"({"SimpleEnemy": {"moveSpeed": 0}})"));
    Player()->transform().position(Vector3(20, 0, 0));
    Step(10);
    ClearSounds();
    Player()->Jump(-1);
    Step(30);
    EXPECT_EQ(TheBlock()->currentHitLeft, 2);
    EXPECT_TRUE(Get<SimpleEnemy>("Enemy Walker")->isDead);
    EXPECT_EQ(Sfx("enemy_die"), 1);
}

TEST_F(BlockScene, ARewardedLastHitBreaksSilently) {
    struct Case {
        const char* name;
        std::string treasure;
        bool rewarded;
    };
    const Case cases[] = {
        {"a coin", R"("Treasure": [{"template": "Coin"}])", true},
        {"an empty list", kNoTreasure, false},
        {"only empty entries", R"("Treasure": [null, null])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Brick(c.treasure));
        ClearSounds();
        TheBlock()->BoxHit();
        EXPECT_EQ(Sfx("block_spawn"), c.rewarded ? 1 : 0);
        EXPECT_EQ(Sfx("block_break"), c.rewarded ? 0 : 1);
        EXPECT_EQ(Copies("Melee Hit Effect"), 1) << "the break effect either way";
        GameObject* coin = Find("Coin(Clone)");
        ASSERT_EQ(coin != nullptr, c.rewarded);
        if (!coin) continue;
        // It pops out above the block with a little throw.
        EXPECT_EQ(coin->transform().position(), Vector3(20, 4, 0));
        auto* body = coin->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->freezeRotation());
        const Vector3 v = body->velocity();
        EXPECT_GE(v.x, -2);
        EXPECT_LE(v.x, 2);
        EXPECT_GE(v.y, 3);
        EXPECT_LE(v.y, 6);
        auto* box = coin->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size, Vector3(0.5f, 0.5f, 0.5f));
        EXPECT_FALSE(box->isTrigger);
    }
}

TEST_F(BlockScene, EachHitDrawsItsOwnRewardAndEmptyEntriesSometimesGiveNothing) {
    // Half the entries are empty: over many blocks, some hits pop a coin and some do not.
    int rewarded = 0, empty = 0;
    for (int i = 0; i < 24; ++i) {
        Load(Brick(R"("Treasure": [{"template": "Coin"}, null])"));
        ClearSounds();
        TheBlock()->BoxHit();
        (Find("Coin(Clone)") ? rewarded : empty) += 1;
        EXPECT_EQ(Sfx("block_break"), Find("Coin(Clone)") ? 0 : 1);
    }
    EXPECT_GT(rewarded, 0);
    EXPECT_GT(empty, 0);
}

TEST_F(BlockScene, ARockyBlockLeavesItsReplacement) {
    Load(Placed("block", "Stone Block", 20, 3, R"({"Block": {"maxHit": 2, "Treasure": []}})"));
    Ref<Block> block(TheBlock());
    block->BoxHit();
    Step(2);
    EXPECT_EQ(Copies("Stone Block Spent"), 0) << "not before the last hit";
    ClearSounds();
    block->BoxHit();
    Step();
    EXPECT_FALSE(block);
    ASSERT_EQ(Copies("Stone Block Spent"), 1);
    EXPECT_EQ(Find("Stone Block Spent(Clone)")->transform().position(), Vector3(20, 3, 0));
    EXPECT_EQ(Sfx("block_break"), 0);
}

TEST_F(BlockScene, ARockyBlockWithoutItsReplacementIsAContentError) {
    const auto file = dir.Write(
        "Rocky.json", R"({"objects": [)" + player_test::kBase +
                          Placed("rocky", "Stone Block", 20, 3, R"({"Block": {"rockyBock": null}})") + "]}");
    std::string error;
    EXPECT_FALSE(world->LoadSceneFileNow(file, &error));
    EXPECT_NE(error.find("rockyBock"), std::string::npos) << error;
    EXPECT_NE(error.find("rocky"), std::string::npos) << error;
}

TEST_F(BlockScene, ThePlayersHeadAndItsBulletsHitTheBlock) {
    for (const bool headFirst : {true, false}) {
        SCOPED_TRACE(headFirst ? "head bump" : "thrown bullet");
        Load(Brick(kNoTreasure + R"(, "maxHit": 2)"));
        Block* block = TheBlock();
        if (headFirst) {
            // Standing under it: the jump's rise meets the block's underside.
            Player()->transform().position(Vector3(20, 0, 0));
            Step(10);
            Player()->Jump(-1);
            Step(30);
            EXPECT_LT(Position().y + Player()->characterController()->height, 2.6f)
                << "the rise stopped at the block";
        } else {
            Player()->transform().position(Vector3(16, 0, 0));
            Step(2);
            GameObject* copy = Spawn("Player Bullet", Vector3(17, 3, 0));
            copy->GetComponent<SimpleProjectile>()->Initialize(&Player()->gameObject(), Vector2(1, 0),
                                                               Vector2::zero(), false, false, 30, 10);
            copy->SetActive(true);
            Simulate(0.5);
        }
        EXPECT_EQ(block->currentHitLeft, 1) << "one hit";
    }
}

TEST_F(BlockScene, AJumpWhileWalkingHitsTheBlockToo) {
    // Walking right under the block's left edge (x 19.5) and jumping: the rise is a pass of its
    // own, so the block is met moving straight up even though the whole move is diagonal.
    Load(Brick(kNoTreasure + R"(, "maxHit": 2)"));
    Block* block = TheBlock();
    Player()->transform().position(Vector3(19.4f, 0, 0));
    Step(5);
    Player()->MoveRight();
    Step(6);
    ASSERT_GT(Player()->velocity.x, 0.5f);
    Player()->Jump(-1);
    Step(30);
    EXPECT_EQ(block->currentHitLeft, 1) << "the bump counted";
}

}  // namespace
