/*
 * Moves the object along x toward a target each frame and offers four actions that are called from
 * outside. Two of the actions toggle one camera object, the other two spawn copies of templates
 * through SpawnAt. The actions share no state with the movement, and each checks its own
 * references when called, logging through ReportMissing what is not set.
 */
#include "game/camera/Shake.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using namespace engine;

REGISTER_COMPONENT(Shake, "Shake") {
    t.Field("ShakeCam", &Shake::ShakeCam);
    t.Field("Trans", &Shake::Trans);
    t.Field("XlinqTrans1", &Shake::XlinqTrans1);
    t.Field("XlinqTrans2", &Shake::XlinqTrans2);
    t.Field("Qar", &Shake::Qar);
    t.Field("Xlinq", &Shake::Xlinq);
    t.Field("target", &Shake::target);
    t.Field("speed", &Shake::speed);
    t.Op("ShakeCamera", &Shake::ShakeCamera);
    t.Op("ShakeCamerafales", &Shake::ShakeCamerafales);
    t.Op("Xlinqner", &Shake::Xlinqner);
    t.Op("Boxel", &Shake::Boxel);
}

void Shake::Start() {
    if (!target) {
        Log::Error("Shake on \"" + gameObject().Path() + "\": target is not set; the rig stays where it is");
    }
    // NaN is not below 0, so the finite check is what catches it. A speed of 0 passes and simply
    // leaves x unchanged.
    if (speed < 0 || !Mathf::IsFinite(speed)) {
        std::ostringstream text;
        text << "Shake on \"" << gameObject().Path() << "\": speed " << speed
             << " is not a rate of 0 or more per second; the rig stays where it is";
        Log::Error(text.str());
    }
}

void Shake::Update() {
    const Transform* followed = target.get();
    if (!followed) return;
    // The share of the gap closed this frame is capped at all of it: a long frame (or a high
    // speed) lands on the target's x instead of swinging past it.
    Vector3 position = transform().position();
    // At speed 4 and a 0.02 second frame the share is 0.08, so x goes from 10 to 10.8 for a target
    // at 20. A 0.5 second frame gives 2, capped to 1, and lands on 20.
    position.x = Mathf::Lerp(position.x, followed->position().x, speed * Time::deltaTime());
    transform().position(position);
}

void Shake::ShakeCamera() {
    // When this object carries a CameraShaker, becoming active runs its OnEnable, which starts the
    // shake from zero.
    if (GameObject* camera = ShakeCam.get())
        camera->SetActive(true);
    else
        ReportMissing("ShakeCamera", "ShakeCam");
}

void Shake::ShakeCamerafales() {
    if (GameObject* camera = ShakeCam.get())
        camera->SetActive(false);
    else
        ReportMissing("ShakeCamerafales", "ShakeCam");
}

void Shake::Xlinqner() {
    const GameObject* thrown = Xlinq.get();
    if (!thrown) return ReportMissing("Xlinqner", "Xlinq");
    const Transform* first = XlinqTrans1.get();
    const Transform* second = XlinqTrans2.get();
    // A missing spawn point is reported but does not end the action: the other point still gets
    // its copy.
    if (!first) ReportMissing("Xlinqner", "XlinqTrans1");
    if (!second) ReportMissing("Xlinqner", "XlinqTrans2");
    // Each copy lands on the play plane whatever the depth of its spawn point.
    if (first) SpawnAt(*thrown, {first->position().x, first->position().y, 0});
    if (second) SpawnAt(*thrown, {second->position().x, second->position().y, 0});
}

void Shake::Boxel() {
    const GameObject* box = Qar.get();
    if (!box) return ReportMissing("Boxel", "Qar");
    const Transform* at = Trans.get();
    if (!at) return ReportMissing("Boxel", "Trans");
    // Uses the full position, depth included, unlike Xlinqner, which sets z to 0.
    SpawnAt(*box, at->position());
}

void Shake::SpawnAt(const GameObject& original, const Vector3& position) {
    Instantiate(original, position, Quaternion::identity());
}

// Keeps no record of earlier reports, so every call of an action with an empty setting logs again.
void Shake::ReportMissing(const char* action, const char* field) const {
    Log::Error("Shake on \"" + gameObject().Path() + "\": " + action + " needs " + field +
               ", which is not set; skipped");
}
