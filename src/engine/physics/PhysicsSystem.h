#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class Collider2D;
class Rigidbody;
class CharacterController;

/// The world's physics module: keeps the Bullet world in step with the scene's colliders, rigid
/// bodies and character capsules, runs the simulation in each fixed step and delivers trigger and
/// collision callbacks after it. Each object with colliders is one body: static without a rigid
/// body, otherwise simulated or kinematic; a CharacterController is a capsule body of its own.
///
/// Movement is noticed, not polled: objects with physics carry a flag, and a transform change
/// marks them dirty; the dirty ones are brought up to date before each step, query and move.
class PhysicsSystem final : public WorldModule {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    static PhysicsSystem* Current();

    PhysicsWorld& world() { return physics_; }
    Physics2DWorld& world2D() { return physics2D_; }

    void FixedStep(float dt) override;
    void OnComponentDestroyed(Component& component) override;

    /// Brings the physics world up to date with every change since the last call.
    void Sync();

    // Called by the components.
    void ObjectChanged(GameObject& object);
    void CapsuleChanged(CharacterController& controller);
    void Collider2DChanged(Collider2D& collider);
    CollisionFlags MoveCapsule(CharacterController& controller, const Vector3& displacement, Vector3& actual);
    Vector3 BodyVelocity(const Rigidbody& body);
    void SetBodyVelocity(Rigidbody& body, const Vector3& velocity);

    Collider* ColliderOf(uint64_t shapeUserData) const;
    Collider2D* Collider2DOf(uint64_t userData) const;
    RaycastHit ToHit(const PhysicsHit& hit) const;

private:
    struct ObjectBody {
        BodyId body;
        BodyType type = BodyType::Static;
    };
    struct CapsuleBody {
        BodyId body;
        float radius = 0, height = 0, skinWidth = 0, stepOffset = 0, slopeLimit = 0;
        Vector3 center;
    };

    static void OnMoved(GameObject& object);
    void RebuildObject(GameObject& object);
    void PlaceObject(GameObject& object);
    void SyncCapsule(CharacterController& controller, bool moved);
    void Sync2D(Collider2D& collider);
    void WriteBackDynamicBodies();
    void DeliverEvents();

    World& world_;
    PhysicsWorld physics_;
    Physics2DWorld physics2D_;
    std::unordered_map<uint64_t, ObjectBody> bodies_;        // by object id
    std::unordered_map<uint64_t, CapsuleBody> capsules_;     // by controller id
    std::unordered_map<uint64_t, Shape2DId> shapes2D_;       // by 2D collider id
    std::vector<ObjectId> dirtyShapes_; // colliders or the rigid body changed: rebuild the body
    std::vector<ObjectId> dirtyMoves_;  // moved, scaled or changed layer: place the body
    std::vector<ObjectId> dirty2D_;
    std::vector<CapsuleContact> contacts_;
    std::vector<TriggerEvent> triggerBuffer_;
    std::vector<CollisionEvent> collisionBuffer_;
    bool writingBack_ = false;
};

} // namespace engine
