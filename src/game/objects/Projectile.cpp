#include "game/objects/Projectile.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/objects/ICanTakeDamage.h"
#include "game/objects/SimpleProjectile.h"

using namespace engine;

REGISTER_COMPONENT(Projectile, "Projectile") {
    t.Field("Speed", &Projectile::Speed);
    t.Field("Damage", &Projectile::Damage);
    t.Field("LayerCollision", &Projectile::LayerCollision);
    t.Field("radarRadius", &Projectile::radarRadius);
    t.Op("SetUseRadarDelay", &Projectile::SetUseRadarDelay);
}

namespace {
/// The probe sweeps this far behind the centre, with a sphere of this radius (units).
constexpr float kProbeLength = 0.5f;
constexpr float kProbeRadius = 0.1f;
/// Seconds after a launch before the radar starts looking.
constexpr float kRadarDelay = 0.3f;
}  // namespace

void Projectile::Initialize(GameObject* owner, Vector2 direction, Vector2 initialVelocity,
                            bool /*powerBullet*/, bool _isUseRadar, int damage, float speed) {
    // 1–2. Launch values replace the template's; a later launch without them brings the template's
    // speed back.
    if (damage >= 0) Damage = damage;
    if (speed > 0) {
        // Keep the template's speed only once: a second override must not store the first one.
        if (!newSpeed) originalSpeed = Speed;
        Speed = speed;
        newSpeed = true;
    } else if (newSpeed) {
        Speed = originalSpeed;
        newSpeed = false;
    }
    // 3. The object's own x axis points along the launch direction (a zero direction leaves the
    // template's aim).
    if (direction.sqrMagnitude() > 0) transform().right(Vector3(direction.x, direction.y, 0));
    // 4–6.
    Owner(owner);
    if (_isUseRadar) Invoke("SetUseRadarDelay", kRadarDelay);
    Direction_ = direction;
    InitialVelocity_ = initialVelocity;
    OnInitialized();  // 7
}

void Projectile::SetUseRadarDelay() {
    isUseRadar = true;
}

void Projectile::Update() {
    ContactProbe();
}

void Projectile::ContactProbe() {
    const Vector3 p = transform().position();
    const Vector3 from(p.x - Direction_.x * kProbeLength, p.y - Direction_.y * kProbeLength, p.z);
    RaycastHit hit;
    if (Physics::SphereCast(from, kProbeRadius, Vector3(Direction_.x, Direction_.y, 0), hit, kProbeLength,
                            LayerCollision.value)) {
        ContactTarget(hit);
    }
}

void Projectile::ContactTarget(const RaycastHit& hit) {
    GameObject* met = hit.gameObject();
    if (!met) return;
    // 1. Projectiles of one shooter pass through each other.
    if (auto* other = met->GetComponent<SimpleProjectile>(); other && other->Owner_ == Owner_) {
        OnCollideOwner();
        return;
    }
    // 2. Damageable things that are not projectiles take the hit; 3. anything else is a miss.
    auto* damageable = met->GetComponent<ICanTakeDamage>();
    if (damageable && !met->GetComponent<Projectile>())
        OnCollideTakeDamage(hit, *damageable);
    else
        OnCollideOther(hit);
}

void Projectile::OnCollideTakeDamage(const RaycastHit&, ICanTakeDamage&) {}
void Projectile::OnCollideOther(const RaycastHit&) {}
