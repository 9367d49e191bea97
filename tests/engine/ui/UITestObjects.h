#pragma once

// Shared by the UI tests: a canvas builder and components that record what reached them.

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/TestWorld.h"

namespace ui_test {

/// Every call that reached a recording component, in order ("Say:hello", "down:Panel#0").
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

/// The target of button bindings: one operation of each argument kind.
class UITestTarget : public engine::Component {
public:
    void Hit() { Calls().push_back("Hit"); }
    void Say(const std::string& text) { Calls().push_back("Say:" + text); }
    void Count(int n) { Calls().push_back("Count:" + std::to_string(n)); }
    void Scale(float f) { Calls().push_back("Scale:" + std::to_string(f)); }
    void Toggle(bool b) { Calls().push_back(std::string("Toggle:") + (b ? "true" : "false")); }
};

/// Records the pointer callbacks of its object as "kind:ObjectName#pointerId".
class UITestHandler : public engine::Component, public engine::IPointerHandler {
public:
    void OnPointerDown(const engine::PointerEventData& d) override { Record("down", d); }
    void OnPointerUp(const engine::PointerEventData& d) override { Record("up", d); }
    void OnPointerClick(const engine::PointerEventData& d) override { Record("click", d); }
    void OnPointerEnter(const engine::PointerEventData& d) override { Record("enter", d); }
    void OnPointerExit(const engine::PointerEventData& d) override { Record("exit", d); }

private:
    void Record(const char* kind, const engine::PointerEventData& d) {
        Calls().push_back(std::string(kind) + ":" + gameObject().name() + "#" + std::to_string(d.pointerId));
    }
};

/// A world with the UI system and a 1280 × 720 screen, where canvas units are pixels.
class UIWorld : public testing_support::TestWorld {
protected:
    UIWorld() {
        // Until every world carries the UI system from the start.
        if (!world->GetModule<engine::UISystem>()) world->AddModule(engine::CreateUISystem());
        Calls().clear();
    }

    engine::Canvas* MakeCanvas(const char* name, int sortingOrder = 0) {
        auto* canvas = engine::GameObject::Create(name)->AddComponent<engine::Canvas>();
        canvas->sortingOrder = sortingOrder;
        return canvas;
    }

    /// A child of `parent` covering the canvas rectangle (x, y, width, height) when the parent
    /// is a canvas or a full-screen object.
    engine::GameObject* MakeRect(engine::GameObject& parent, const char* name, engine::Rect r) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform().SetParent(&parent.transform(), false);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }

    engine::GameObject* MakeImage(engine::GameObject& parent, const char* name, engine::Rect r) {
        engine::GameObject* o = MakeRect(parent, name, r);
        o->AddComponent<engine::Image>();
        return o;
    }

    engine::Button* MakeButton(engine::GameObject& parent, const char* name, engine::Rect r) {
        return MakeImage(parent, name, r)->AddComponent<engine::Button>();
    }

    UITestTarget* MakeTarget() { return engine::GameObject::Create("Target")->AddComponent<UITestTarget>(); }

    static engine::UIBinding Bind(engine::Component* target, std::string method,
                                  engine::Value argument = {}) {
        return {engine::Ref<engine::Component>(target), std::move(method), std::move(argument)};
    }

    /// Queues a press or release for the next frame.
    void Pointer(int id, bool down, engine::Vector2 at) { world->input().QueuePointer({id, down, at}); }
    void Tap(int id, engine::Vector2 at) {
        Pointer(id, true, at);
        Pointer(id, false, at);
        Step();
    }
};

}  // namespace ui_test
