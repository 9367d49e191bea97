#pragma once

// Scenes for the level objects: the player's small test level (PlayerTestScene.h) plus whatever
// a test places, with helpers to spawn templates, count sounds and find objects.

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Vector3.h"
#include "game/objects/DamageRecorder.h"
#include "game/player/PlayerTestScene.h"

namespace objects_test {

/// A JSON vector "[x, y, z]".
inline std::string Vec(float x, float y, float z = 0) {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

/// A scene object placing template `name` at (x, y), with optional overrides (a JSON object).
inline std::string Placed(const std::string& id, const std::string& name, float x, float y,
                          const std::string& overrides = "") {
    std::string s = R"(, {"id": ")" + id + R"(", "template": ")" + name + R"(", "position": )" + Vec(x, y);
    if (!overrides.empty()) s += R"(, "overrides": )" + overrides;
    return s + "}";
}

/// A solid box of the layer "Ground" with its centre at (x, y).
inline std::string Box(const std::string& id, float x, float y, float width, float height,
                       const std::string& extra = "") {
    return R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "layer": "Ground", "position": )" +
           Vec(x, y) + extra + R"(, "components": [{"type": "BoxCollider", "size": )" +
           Vec(width, height, 4) + "}]}";
}

/// A solid box on `layer` that records the damage it takes (DamageRecorder), centre at (x, y).
inline std::string Target(const std::string& id, float x, float y, const std::string& layer = "Enemy",
                          float size = 1) {
    return R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "layer": ")" + layer + R"(", "position": )" +
           Vec(x, y) + R"(, "components": [{"type": "BoxCollider", "size": )" + Vec(size, size, size) +
           R"(}, {"type": "DamageRecorder"}]})";
}

class LevelScene : public player_test::PlayerScene {
protected:
    engine::RecordingAudioBackend& Audio() {
        return dynamic_cast<engine::RecordingAudioBackend&>(world->audio());
    }
    /// One-shots of `clip` heard since the last ClearSounds().
    int Sfx(std::string_view clip) {
        int n = 0;
        for (const engine::AudioEvent& e : Audio().events())
            n += e.kind == engine::AudioEvent::Kind::OneShot && e.clip == clip;
        return n;
    }
    void ClearSounds() { Audio().Clear(); }

    engine::GameObject* Find(std::string_view name) { return world->FindObject(name); }
    template <class T>
    T* Get(std::string_view name) {
        engine::GameObject* o = world->FindObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <class T>
    std::vector<T*> All(bool includeInactive = false) {
        return world->FindObjectsOfType<T>(includeInactive);
    }
    /// A copy of template `name` at `position`, as spawned in play.
    engine::GameObject* Spawn(const std::string& name, engine::Vector3 position) {
        std::string error;
        engine::GameObject* root = world->content().Template(name, error);
        EXPECT_NE(root, nullptr) << error;
        return root ? engine::Instantiate(*root, position, root->transform().rotation()) : nullptr;
    }
    /// Copies of template `name` in the scene (named "<name>(Clone)").
    int Copies(const std::string& name) {
        int n = 0;
        world->ForEachComponent(false, [&](engine::Component& c) {
            n += &c == &c.gameObject().transform() && c.gameObject().name() == name + "(Clone)";
            return true;
        });
        return n;
    }
};

}  // namespace objects_test
