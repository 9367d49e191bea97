/*
 * Reads project settings from JSON and answers lookups between names and indices on the result.
 * Loading starts from the built-in names, applies the top-level keys one by one to a local copy
 * and hands that over only when the checks have passed. The layer mask functions at the end ask
 * the current world's project, or the built-in defaults when no world exists, so their answers can
 * change with the world. A failed lookup comes back as -1, null or an empty string.
 */
#include "engine/content/Project.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"

namespace engine {

using nlohmann::json;

namespace {
const char* const kBuiltinTags[] = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

// Slots not set here stay empty, which marks a layer as unused. Load starts from this value too,
// so a file without "layers" keeps these names.
Project Project::Default() {
    Project p;
    p.layers[0] = "Default";
    p.layers[1] = "TransparentFX";
    p.layers[2] = "Ignore Raycast";
    p.layers[5] = "UI";
    for (const char* t : kBuiltinTags) p.tags.emplace_back(t);
    return p;
}

bool Project::Load(const std::filesystem::path& file, Project& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the project file";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    json j;
    try {
        // Empty input throws as well, so an empty file is reported as malformed rather than read
        // as a project with defaults.
        j = json::parse(buffer.str());
    } catch (const json::parse_error& e) {
        error = file.string() + ": malformed JSON: " + e.what();
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = file.string() + ": " + what;
        return false;
    };
    if (!j.is_object()) return fail("expected an object");
    // Work on a local copy: every failing return below leaves `out` as the caller passed it.
    Project p = Default();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = *it;
        if (key == "scenes") {
            if (!v.is_array()) return fail("\"scenes\" must be a list of scene names");
            p.scenes.clear();
            for (const json& s : v) {
                if (!s.is_string() || s.get<std::string>().empty()) return fail("\"scenes\" must hold scene names");
                // A repeated scene is refused because SceneIndex stops at the first match, so the
                // second position could never be found by name.
                if (std::find(p.scenes.begin(), p.scenes.end(), s.get<std::string>()) != p.scenes.end()) {
                    return fail("scene \"" + s.get<std::string>() + "\" is listed twice");
                }
                p.scenes.push_back(s.get<std::string>());
            }
        } else if (key == "tags") {
            if (!v.is_array()) return fail("\"tags\" must be a list of tag names");
            for (const json& t : v) {
                if (!t.is_string() || t.get<std::string>().empty()) return fail("\"tags\" must hold tag names");
                // File tags extend the built-in ones; a repeat such as "Player" is dropped
                // silently, unlike a repeated scene.
                if (!p.HasTag(t.get<std::string>())) p.tags.push_back(t.get<std::string>());
            }
        } else if (key == "layers") {
            // The list replaces the built-in names slot by slot, so "UI" survives only if the file
            // names it again.
            if (!v.is_array() || v.size() != 32) return fail("\"layers\" must be a list of exactly 32 names (\"\" for unused)");
            for (size_t i = 0; i < 32; ++i) {
                if (!v[i].is_string()) return fail("layer " + std::to_string(i) + " must be a name or \"\"");
                p.layers[i] = v[i].get<std::string>();
                if (!p.layers[i].empty()) {
                    // Only slots already read are compared, since later ones may still hold
                    // built-in names. With "UI" moved to slot 3, the default "UI" in slot 5 is not
                    // yet overwritten and must not count as a duplicate.
                    for (size_t k = 0; k < i; ++k) {
                        if (p.layers[k] == p.layers[i]) return fail("layer name \"" + p.layers[i] + "\" is used twice");
                    }
                }
            }
            if (p.layers[0] != "Default") return fail("layer 0 must be \"Default\"");
        } else if (key == "ignoreCollisions") {
            if (!v.is_array()) return fail("\"ignoreCollisions\" must be a list of [layer, layer] pairs");
            for (const json& pair : v) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    return fail("\"ignoreCollisions\" must be a list of [layer, layer] pairs");
                }
                const int a = p.LayerIndex(pair[0].get<std::string>());
                const int b = p.LayerIndex(pair[1].get<std::string>());
                if (a < 0 || b < 0) {
                    return fail("\"ignoreCollisions\" names unknown layer \"" +
                                (a < 0 ? pair[0] : pair[1]).get<std::string>() + "\"");
                }
                p.ignoredCollisions.emplace_back(a, b);
            }
        } else if (key == "sprites") {
            if (!v.is_array()) return fail("\"sprites\" must be a list");
            for (const json& s : v) {
                SpriteEntry e;
                if (s.is_string()) {
                    e.name = s.get<std::string>();
                } else if (s.is_object() && s.contains("name") && s["name"].is_string()) {
                    e.name = s["name"].get<std::string>();
                    for (auto f = s.begin(); f != s.end(); ++f) {
                        // The loop visits "name" too; without this skip it would fall through to
                        // the bad-key error.
                        if (f.key() == "name") continue;
                        if (f.key() == "glyph" && f->is_string()) {
                            e.glyph = f->get<std::string>();
                        } else if (f.key() == "color" && f->is_array() && (f->size() == 3 || f->size() == 4) &&
                                   std::all_of(f->begin(), f->end(), [](const json& x) { return x.is_number(); })) {
                            // Three numbers mean opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
                            e.tint = Color((*f)[0].get<float>(), (*f)[1].get<float>(), (*f)[2].get<float>(),
                                           f->size() == 4 ? (*f)[3].get<float>() : 1.0f);
                        } else {
                            return fail("sprite \"" + e.name + "\": bad key \"" + f.key() + "\"");
                        }
                    }
                } else {
                    return fail("a sprite is a name or {\"name\", \"color\", \"glyph\"}");
                }
                if (e.name.empty()) return fail("a sprite needs a name");
                p.sprites.push_back(std::move(e));
            }
        } else {
            return fail("unknown key \"" + key + "\"");
        }
    }
    out = std::move(p);
    return true;
}

int Project::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i] == name) return int(i);
    }
    return -1;
}

// The pointer refers into `scenes`, so it goes stale when that list is changed or the project is
// destroyed.
const std::string* Project::SceneName(int buildIndex) const {
    if (buildIndex < 0 || size_t(buildIndex) >= scenes.size()) return nullptr;
    return &scenes[size_t(buildIndex)];
}

int Project::LayerIndex(std::string_view name) const {
    // Unused layers are stored as "", so without this an empty name would match the first of them,
    // slot 3 in the defaults.
    if (name.empty()) return -1;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == name) return int(i);
    }
    return -1;
}

bool Project::HasTag(std::string_view tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

void Project::RegisterSprites() const {
    for (const SpriteEntry& s : sprites) Sprite::Register(s.name, s.tint, s.glyph);
}

// ---- LayerMask: names come from the current world's project ------------------------------------

int LayerMask::NameToLayer(std::string_view name) {
    World* w = World::Current();
    const Project fallback = w ? Project() : Project::Default();
    return (w ? w->project() : fallback).LayerIndex(name);
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return "";
    World* w = World::Current();
    if (!w) return Project::Default().layers[size_t(layer)];
    return w->project().layers[size_t(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Each known name sets the bit of its index: "Default" and "UI" in slots 0 and 5 give 1 + 32 =
    // 33. Unknown names warn and add nothing, so a mask of only unknown names is 0.
    uint32_t bits = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) Log::Warning("LayerMask.GetMask: unknown layer \"" + std::string(n) + "\"");
        else bits |= 1u << layer;
    }
    return LayerMask(bits);
}

} // namespace engine
