/*
 * Swaps two camera objects as colliders tagged "Player" enter and leave the trigger; the start,
 * both trigger callbacks and funcTrue all go through UseZoneCamera.
 */
#include "game/camera/CameraTrue.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

using namespace engine;

REGISTER_COMPONENT(CameraTrue, "CameraTrue") {
    t.Field("Cam1", &CameraTrue::Cam1);
    t.Field("Cam2", &CameraTrue::Cam2);
    t.Op("funcTrue", &CameraTrue::funcTrue);
}

void CameraTrue::Start() {
    if (!Cam1 || !Cam2) {
        const char* missing = !Cam1 && !Cam2 ? "Cam1 and Cam2 are" : (!Cam1 ? "Cam1 is" : "Cam2 is");
        Log::Error("CameraTrue on \"" + gameObject().Path() + "\": " + missing +
                   " not set; the zone switches only the camera it has");
    }
    // Puts both cameras into a known state, whichever of them the scene had active.
    UseZoneCamera(false);
}

void CameraTrue::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player")) UseZoneCamera(true);
}

void CameraTrue::OnTriggerExit(Collider& other) {
    if (other.CompareTag("Player")) UseZoneCamera(false);
}

// Does not depend on the trigger, so it switches back even when no exit callback arrives.
void CameraTrue::funcTrue() {
    UseZoneCamera(false);
}

void CameraTrue::UseZoneCamera(bool zone) {
    if (GameObject* usual = Cam1.get()) usual->SetActive(!zone);
    if (GameObject* zoneCamera = Cam2.get()) zoneCamera->SetActive(zone);
}
