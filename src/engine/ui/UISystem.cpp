#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"

namespace engine {

namespace {

using HandlerCall = void (IPointerHandler::*)(const PointerEventData&);

bool IsRaycastTarget(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget)
            return true;
        if (const auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget) return true;
        if (dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

// Whether touches stop at `o`, given whether they stop at its parent.
bool BlocksHere(const GameObject& o, bool parentBlocks) {
    bool blocks = parentBlocks;
    for (const auto& c : o.components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (!group || !group->enabled()) continue;
        blocks = (group->ignoreParentGroups || blocks) && group->blocksRaycasts;
    }
    return blocks;
}

// The topmost target at `p` (canvas units) in the subtree of `o`, whose frame is `frame`.
GameObject* HitIn(GameObject& o, const UIFrame& frame, Vector2 p, bool parentBlocks) {
    if (!o.activeInHierarchy()) return nullptr;
    const bool blocks = BlocksHere(o, parentBlocks);
    // Children are drawn after their parent, later siblings after earlier ones: try them first.
    const auto& children = o.children();
    for (size_t i = children.size(); i-- > 0;) {
        GameObject& child = *children[i];
        if (!child.activeInHierarchy()) continue;
        if (GameObject* hit = HitIn(child, UILayout::ChildFrame(frame, child), p, blocks)) return hit;
    }
    if (blocks && IsRaycastTarget(o) && frame.ToCanvas(frame.rect).Contains(p)) return &o;
    return nullptr;
}

bool HasHandler(const GameObject& o) {
    return std::any_of(o.components().begin(), o.components().end(), [](const auto& c) {
        return c->isActiveAndEnabled() && dynamic_cast<IPointerHandler*>(c.get()) != nullptr;
    });
}

// The first object from `hit` up its parents with an enabled pointer handler.
GameObject* HandlerObject(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (HasHandler(*o)) return o;
    }
    return nullptr;
}

// Calls `fn` on every pointer handler of `o` (enabled ones only unless `evenIfHidden`). The list
// is taken first and re-checked per call: a handler may add, remove or destroy components.
void Send(GameObject& o, HandlerCall fn, const PointerEventData& data, bool evenIfHidden) {
    std::vector<Ref<Component>> handlers;
    for (const auto& c : o.components()) {
        if (dynamic_cast<IPointerHandler*>(c.get())) handlers.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c || (!evenIfHidden && !c->isActiveAndEnabled())) continue;
        (dynamic_cast<IPointerHandler*>(c)->*fn)(data);
    }
}

bool Holds(const std::vector<Ref<GameObject>>& chain, const Ref<GameObject>& object) {
    return std::any_of(chain.begin(), chain.end(),
                       [&](const Ref<GameObject>& r) { return r.id() == object.id(); });
}

}  // namespace

UISystem* UISystem::Current() {
    World* world = World::Current();
    return world ? world->GetModule<UISystem>() : nullptr;
}

std::unique_ptr<WorldModule> CreateUISystem() {
    return std::make_unique<UISystem>();
}

GameObject* UISystem::Raycast(Vector2 screenPoint) {
    const std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        const Vector2 p = screenPoint / canvas.scaleFactor();
        if (GameObject* hit = HitIn(canvas.gameObject(), UILayout::CanvasFrame(canvas), p, true)) return hit;
    }
    return nullptr;
}

std::optional<Rect> UISystem::ScreenRect(const GameObject& object) {
    Rect r;
    if (!UILayout::ScreenRectOf(object, r)) return std::nullopt;
    return r;
}

bool UISystem::ScreenCenterOf(const GameObject& object, Vector2& out) {
    const std::optional<Rect> r = ScreenRect(object);
    if (!r) return false;
    out = r->center();
    return true;
}

GameObject* UISystem::PressedObject(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pressed ? it->second.press.get() : nullptr;
}

void UISystem::BeginFrame() {
    World* world = World::Current();
    if (!world) return;
    // A copy: handlers may queue new pointer events (they belong to the next frame).
    const std::vector<PointerEvent> events = world->input().pointerEvents();
    for (const PointerEvent& e : events) HandleEvent(e);

    // The mouse hovers without pressing: follow it every frame once it has shown itself, so
    // objects appearing under a still mouse are entered too.
    const Vector2 mouse = world->input().mousePosition();
    if (mouse != Vector2::zero()) mouseSeen_ = true;
    if (mouseSeen_) {
        PointerState& state = pointers_[0];
        state.position = mouse;
        UpdateHover(0, state, Raycast(mouse));
    }
}

void UISystem::HandleEvent(const PointerEvent& e) {
    const int id = e.pointerId;
    if (id == 0) mouseSeen_ = true;
    PointerState& state = pointers_[id];
    state.position = e.position;
    const Ref<GameObject> hit(Raycast(e.position));
    if (e.down) {
        if (state.pressed) Release(id, state, hit.get());  // its release never came: end that press first
        UpdateHover(id, state, hit.get());
        Press(id, state, hit.get());
        return;
    }
    UpdateHover(id, state, hit.get());
    if (state.pressed) Release(id, state, hit.get());
    if (id != 0) {
        // A lifted finger is gone: it leaves what it touched.
        UpdateHover(id, state, nullptr);
        pointers_.erase(id);
    }
}

PointerEventData UISystem::EventData(int pointerId, const PointerState& state, GameObject* hit) const {
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = state.position;
    data.pressPosition = state.pressPosition;
    data.pointerEnter = Ref<GameObject>(hit);
    data.pointerPress = state.press;
    return data;
}

void UISystem::Press(int pointerId, PointerState& state, GameObject* hit) {
    state.pressed = true;
    state.pressPosition = state.position;
    GameObject* target = HandlerObject(hit);
    state.press = Ref<GameObject>(target);
    if (target) Send(*target, &IPointerHandler::OnPointerDown, EventData(pointerId, state, hit), false);
}

void UISystem::Release(int pointerId, PointerState& state, GameObject* hit) {
    const Ref<GameObject> hitRef(hit);
    const PointerEventData data = EventData(pointerId, state, hit);
    const Ref<GameObject> pressed = state.press;
    state.pressed = false;
    state.press.Reset();
    if (!pressed) return;
    // The release goes to the pressed object even if it was hidden since (see IPointerHandler).
    Send(*pressed, &IPointerHandler::OnPointerUp, data, true);
    if (pressed && pressed.get() == HandlerObject(hitRef.get())) {
        Send(*pressed, &IPointerHandler::OnPointerClick, data, false);
    }
}

void UISystem::UpdateHover(int pointerId, PointerState& state, GameObject* hit) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* o = hit; o; o = o->parent()) chain.emplace_back(o);
    const std::vector<Ref<GameObject>> old = std::move(state.hover);
    state.hover = chain;
    if (old.empty() && chain.empty()) return;
    const PointerEventData data = EventData(pointerId, state, hit);
    for (const Ref<GameObject>& r : old) {
        if (GameObject* o = r.get(); o && !Holds(chain, r))
            Send(*o, &IPointerHandler::OnPointerExit, data, false);
    }
    for (const Ref<GameObject>& r : chain) {
        if (GameObject* o = r.get(); o && !Holds(old, r))
            Send(*o, &IPointerHandler::OnPointerEnter, data, false);
    }
}

}  // namespace engine
