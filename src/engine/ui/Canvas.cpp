/*
 * Works out how canvas units map to the screen and which canvases are drawn, in what order.
 * OnEnable and OnDisable maintain one list shared by all worlds, which RootCanvasesInDrawOrder
 * filters and sorts on each call. The scale is not cached either, so a changed screen size or
 * layout field counts from the next call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

REGISTER_COMPONENT(Canvas, "Canvas") {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

namespace {

// Enabled canvases in the order they were enabled. A canvas leaves in OnDisable, which always
// runs before it is deleted.
std::vector<Ref<Canvas>>& LiveCanvases() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

bool InWorld(const GameObject& object, World& world) {
    // An object without a scene yields null, which equals neither address, so it belongs to no
    // world.
    const Scene* scene = object.scene();
    return scene == &world.activeScene() || scene == &world.persistentScene();
}

}  // namespace

float Canvas::ScaleFor(Vector2 screenSize, Vector2 reference, float match) {
    // Keeps zero and negative sizes away from the division and the logarithm.
    if (reference.x <= 0 || reference.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1.0f;
    const float logWidth = std::log2(screenSize.x / reference.x);
    const float logHeight = std::log2(screenSize.y / reference.y);
    // Blending logarithms lets opposite ratios cancel: 2560 × 360 against 1280 × 720 gives 1 and
    // -1, which at match 0.5 blend to 0, a scale of 1. Averaging the ratios 2 and 0.5 would give
    // 1.25.
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(match)));
}

Vector2 Canvas::ScreenSize() {
    const World* world = World::Current();
    if (!world) return {1280.0f, 720.0f};
    return {float(world->screenWidth()), float(world->screenHeight())};
}

float Canvas::scaleFactor() const {
    return ScaleFor(ScreenSize(), referenceResolution, matchWidthOrHeight);
}

Vector2 Canvas::canvasSize() const {
    return ScreenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
        if (o->GetComponent<Canvas>()) return false;
    }
    return true;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    World* world = World::Current();
    if (!world) return out;
    for (const Ref<Canvas>& ref : LiveCanvases()) {
        Canvas* canvas = ref.get();
        if (!canvas || !canvas->isActiveAndEnabled() || canvas->IsDestroying()) continue;
        if (canvas->isRootCanvas() && InWorld(canvas->gameObject(), *world)) out.push_back(canvas);
    }
    // Stability keeps the enabling order for ties: A, B, C with orders 1, 0, 1 come out as B, A,
    // C.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::string Canvas::ValidateContent() const {
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) {
        return "referenceResolution must be positive in both directions";
    }
    if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1))
        return "matchWidthOrHeight must lie between 0 and 1";
    return "";
}

void Canvas::OnEnable() {
    LiveCanvases().push_back(Ref<Canvas>(this));
}

void Canvas::OnDisable() {
    // Also drops references that have become empty, so they do not pile up in the list.
    std::erase_if(LiveCanvases(), [this](const Ref<Canvas>& r) { return r.raw() == this || !r; });
}

}  // namespace engine
