#pragma once

#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"
#include "game/objects/ICanTakeDamage.h"

namespace engine {
class Animator;
class AudioClip;
}  // namespace engine

/// A block the player hits from below, head first, or strikes with any damage. Each hit may pop
/// out one random reward, hurts every enemy on and around the block, and fires the animation
/// trigger "hit". After its last hit the block breaks (Destroyable) or gives way to a
/// replacement object (Rocky), for instance a spent block.
///
/// The object carries a BoxCollider: its size is the block's size for the enemy strike.
class Block final : public engine::Component, public ICanTakeDamage {
public:
    enum class BlockTyle { Destroyable = 0, Rocky = 1 };

    // ---- fields, in declaration order ----------------------------------------------------
    /// What happens after the last hit.
    BlockTyle blockTyle = BlockTyle::Destroyable;
    /// What a hit hurts on and around the block.
    engine::LayerMask enemiesLayer;
    /// Hits the block takes; values below 2 mean 1.
    int maxHit = 1;
    /// Upward force handed to hurt enemies (no receiver reads it).
    float pushEnemyUp = 7;
    /// Effect template when a Destroyable block breaks; optional.
    engine::Ref<engine::GameObject> DestroyEffect;
    /// Reward templates; one entry is drawn at random per hit, and an empty entry gives nothing.
    std::vector<engine::Ref<engine::GameObject>> Treasure;
    /// Where a reward appears, relative to the block.
    engine::Vector3 spawnLocalPos{0, 1, 0};
    /// Replacement template of a Rocky block (required for that type).
    engine::Ref<engine::GameObject> rockyBock;
    /// Played when a block breaks without a reward.
    const engine::AudioClip* soundDestroy = nullptr;
    float soundDestroyVolume = 0.5f;
    /// Played when a reward pops out.
    const engine::AudioClip* soundSpawn = nullptr;
    float soundSpawnVolume = 0.5f;
    engine::Ref<engine::Animator> anim;
    /// Hits left; set on the first frame.
    int currentHitLeft = 0;
    /// A hit is being processed (for at least one frame): further hits are ignored meanwhile.
    bool isWaitNextHit = false;

    // ---- operations ----------------------------------------------------------------------
    /// One hit, unless a hit is in progress or none are left.
    void BoxHit();
    /// Any damage counts as one hit from below.
    void TakeDamage(int damage, engine::Vector2 force, engine::GameObject* instigator,
                    engine::Vector3 hitPoint) override;
    /// Hurts every damageable thing on `enemiesLayer` in the box twice the block's size around its
    /// centre, swept one unit up.
    void CheckEnemiesOnTop();
    /// The stepwise routine of one hit.
    engine::Routine BoxHitCo();

    void Start() override;
    /// A Rocky block without its replacement is a content error.
    std::string ValidateContent() const override;

private:
    /// Spawns the drawn reward, if any; true when one popped out.
    bool SpawnTreasure();
    void LastHit(bool rewarded);
};
