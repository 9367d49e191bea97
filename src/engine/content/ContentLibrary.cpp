/*
 * Turns scene and template JSON files into game objects and reports the first mistake as text.
 * LoadScene and Template each create a loader for one file, which builds the object tree while
 * collecting ids, field reads and components to check, and works through those lists afterwards. A
 * template is kept after its first load, and later uses copy it or point to it. Loading can nest:
 * building an object or reading a field may ask for another template, which gets a loader of its
 * own. Errors travel as ContentError until these two entry points turn them into a false or null
 * result.
 */
#include "engine/content/ContentLibrary.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/content/Project.h"
#include "engine/scene/Component.h"
#include "engine/scene/Copy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

using nlohmann::json;

/// Builds objects from one content file in three passes: the skeleton (objects and components,
/// template copies), then every field, then the references, which may point forwards.
class ContentLoader {
public:
    ContentLoader(ContentLibrary& library, std::filesystem::path file)
        : library_(library), file_(std::move(file)), fileName_(Relative(file_)) {}

    // `shownName` is used only in messages. Parse errors are rethrown as ContentError, the one
    // type that LoadScene and Template catch.
    static json ReadJson(const std::filesystem::path& file, const std::string& shownName) {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw ContentError(shownName + ": cannot open the file");
        std::stringstream buffer;
        buffer << in.rdbuf();
        try {
            return json::parse(buffer.str());
        } catch (const json::parse_error& e) {
            throw ContentError(shownName + ": malformed JSON: " + e.what());
        }
    }

    std::vector<std::unique_ptr<GameObject>> LoadSceneObjects() {
        const json doc = ReadJson(file_, fileName_);
        if (!doc.is_object()) throw ContentError(fileName_ + ": a scene file is an object with \"objects\"");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            // Unknown keys are errors rather than ignored, so a misspelt key in a content file
            // cannot pass unnoticed.
            if (it.key() != "objects") throw ContentError(fileName_ + ": unknown key \"" + it.key() + "\"");
        }
        // The contains test has to come first: indexing a const json object with an absent key is
        // undefined.
        if (!doc.contains("objects") || !doc["objects"].is_array()) {
            throw ContentError(fileName_ + ": \"objects\" must be a list");
        }
        std::vector<std::unique_ptr<GameObject>> roots;
        for (size_t i = 0; i < doc["objects"].size(); ++i) {
            // The list position names an object in messages when it has no id, for example
            // "objects[2]".
            roots.push_back(BuildObject(doc["objects"][i], "objects[" + std::to_string(i) + "]"));
        }
        // The order matters: reading fields is what fills the list of pending references, and
        // validation should see components with both in place.
        ReadFields();
        ResolveReferences();
        Validate();
        return roots;
    }

    std::unique_ptr<GameObject> LoadTemplate(const std::string& name) {
        const json doc = ReadJson(file_, fileName_);
        if (!doc.is_object()) throw ContentError(fileName_ + ": a template file is one object");
        std::unique_ptr<GameObject> root = BuildObject(doc, "root");
        // Fields read from here on may refer back to this template, directly or through another
        // one. Template() then finds this unfinished root instead of loading the file again.
        library_.partial_[name] = root.get();
        try {
            ReadFields();
            ResolveReferences();
            Validate();
        } catch (...) {
            // The root is destroyed as the exception leaves, so its plain pointer must not stay in
            // partial_.
            library_.partial_.erase(name);
            throw;
        }
        library_.partial_.erase(name);
        return root;
    }

private:
    // A field value waiting for the second pass. `objectId` is the object's id or, without one,
    // its position in the file, and serves only for messages.
    struct FieldRead {
        Component* component;
        const FieldInfo* field;
        json value;
        std::string objectId;
        std::string fieldName;
    };
    // A reference waiting for the third pass. `assign` stores the found object and returns an
    // error text, empty on success.
    struct PendingRef {
        std::string id;
        std::string component;
        std::function<std::string(Object*)> assign;
        std::string where;
    };

    // Gives the name shown in messages. A file scenes/a.json inside the content directory becomes
    // "content/scenes/a.json"; a path outside it, whose relative form starts with "..", is shown
    // as it was given.
    std::string Relative(const std::filesystem::path& p) const {
        std::error_code ec;
        auto rel = std::filesystem::relative(p, library_.contentDir(), ec);
        if (ec || rel.empty() || rel.native().rfind("..", 0) == 0) return p.string();
        return "content/" + rel.string();
    }

    [[noreturn]] void Fail(const std::string& objectId, const std::string& what) const {
        std::string where = fileName_;
        if (!objectId.empty()) where += ": object \"" + objectId + "\"";
        throw ContentError(where + ": " + what);
    }

    // Read at once rather than queued, because BuildObject applies position, rotation and scale to
    // the Transform while it builds the skeleton.
    Vector3 ReadVec3(const json& j, const std::string& objectId, const char* key) {
        ReadContext ctx = Context(objectId, key);
        Vector3 v;
        Codec<Vector3>::Get().Read(j, &v, ctx);
        return v;
    }

    // Gives a codec what it needs besides the value: the place for error messages and three
    // callbacks into this loader. The callbacks capture `this`, so a context must not outlive the
    // loader.
    ReadContext Context(const std::string& objectId, const std::string& field) {
        ReadContext ctx;
        ctx.file = fileName_;
        ctx.objectId = objectId;
        ctx.field = field;
        // References by id are only noted here, since the target may stand further down in the
        // file and not exist yet.
        ctx.deferRef = [this](const std::string& id, const std::string& component,
                              std::function<std::string(Object*)> assign, const std::string& where) {
            pending_.push_back({id, component, std::move(assign), where});
        };
        ctx.templateRoot = [this](const std::string& name) -> Object* {
            std::string error;
            GameObject* root = library_.Template(name, error);
            if (!root) throw ContentError(error);
            return root;
        };
        // An unknown name comes through as the negative index LayerIndex gives; the codec has to
        // deal with it.
        ctx.layerByName = [this](const std::string& name) { return library_.project_.LayerIndex(name); };
        return ctx;
    }

    // Builds one object and, by recursion, its children. Component fields are only queued, while
    // name, tag, layer, active state and transform are set straight away. For a template instance
    // those keys change the copy, and a key left out keeps what the copy has.
    std::unique_ptr<GameObject> BuildObject(const json& j, const std::string& position) {
        if (!j.is_object()) Fail(position, "an object entry must be a JSON object");
        std::string id;
        if (j.contains("id")) {
            if (!j["id"].is_string() || j["id"].get<std::string>().empty()) Fail(position, "\"id\" must be a text");
            id = j["id"].get<std::string>();
            // Ids must be unique within one file only, as each loader has its own table.
            if (ids_.count(id)) Fail(id, "duplicate id");
        }
        const std::string who = id.empty() ? position : id;

        static const char* const kKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                           "scale", "components", "children", "template", "overrides"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys)) {
                Fail(who, "unknown key \"" + it.key() + "\"");
            }
        }
        if (j.contains("overrides") && !j.contains("template")) Fail(who, "\"overrides\" needs a \"template\"");

        std::unique_ptr<GameObject> object;
        if (j.contains("template")) {
            if (!j["template"].is_string()) Fail(who, "\"template\" must be a template name");
            const std::string templateName = j["template"].get<std::string>();
            std::string error;
            GameObject* source = library_.Template(templateName, error);
            if (!source) Fail(who, error);
            if (library_.partial_.count(templateName)) Fail(who, "template \"" + templateName + "\" contains itself");
            // Required by CopyHierarchy for pairing originals with copies; nothing here reads it
            // afterwards.
            std::unordered_map<const Object*, Object*> map;
            object = CopyHierarchy(*source, map);
        } else {
            object = std::make_unique<GameObject>(id.empty() ? "GameObject" : id);
        }
        if (!id.empty()) {
            // Only objects written in this file enter the table. Objects inside a template copy
            // cannot be referenced by id from here, apart from the instance's root under the id
            // given to it.
            ids_[id] = object.get();
            GameObjectAccess::SetContentId(*object, id);
        }

        if (j.contains("name")) {
            if (!j["name"].is_string()) Fail(who, "\"name\" must be a text");
            object->name(j["name"].get<std::string>());
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) Fail(who, "\"tag\" must be a text");
            const std::string tag = j["tag"].get<std::string>();
            if (!library_.project_.HasTag(tag)) Fail(who, "unknown tag \"" + tag + "\" (add it to content/project.json)");
            object->tag(tag);
        }
        if (j.contains("layer")) {
            if (!j["layer"].is_string()) Fail(who, "\"layer\" must be a layer name");
            const int layer = library_.project_.LayerIndex(j["layer"].get<std::string>());
            if (layer < 0) Fail(who, "unknown layer \"" + j["layer"].get<std::string>() + "\"");
            object->layer(layer);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) Fail(who, "\"active\" must be true or false");
            GameObjectAccess::SetActiveSelfQuietly(*object, j["active"].get<bool>());
        }
        Transform& t = object->transform();
        if (j.contains("position")) t.localPosition(ReadVec3(j["position"], who, "position"));
        if (j.contains("rotation")) t.localRotation(Quaternion::Euler(ReadVec3(j["rotation"], who, "rotation")));
        if (j.contains("scale")) t.localScale(ReadVec3(j["scale"], who, "scale"));

        if (j.contains("components")) {
            const json& list = j["components"];
            if (!list.is_array()) Fail(who, "\"components\" must be a list");
            for (const json& cj : list) AddComponent(*object, cj, who);
        }
        // Comes after the components and before the children. An override can therefore reach a
        // component added by this entry, but its path can find only children that came with the
        // template.
        if (j.contains("overrides")) ApplyOverrides(*object, j["overrides"], who);
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array()) Fail(who, "\"children\" must be a list");
            for (size_t i = 0; i < list.size(); ++i) {
                // Positions nest in messages: the first child of an object without id at
                // "objects[2]" is "objects[2].children[0]".
                GameObjectAccess::AdoptChild(*object, BuildObject(list[i], who + ".children[" + std::to_string(i) + "]"));
            }
        }
        return object;
    }

    void AddComponent(GameObject& object, const json& cj, const std::string& who) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Fail(who, "a component entry is an object with a \"type\"");
        }
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = Registry::Find(typeName);
        if (!type) Fail(who, "unknown component type \"" + typeName + "\"");
        if (type->abstract()) Fail(who, "component type \"" + typeName + "\" cannot be placed (abstract)");
        Component* c;
        if (typeName == "Transform") Fail(who, "every object has its Transform already: use position, rotation, scale");
        c = GameObjectAccess::Attach(object, type->Create(), *type);
        // Remembered so that Validate can check it once its fields and references are in place.
        built_.push_back({c, who});
        QueueFields(*c, cj, who, /*skipType=*/true);
    }

    // Checks the keys now and leaves the values for ReadFields. `fields` must be a JSON object,
    // which both callers check first. Component entries skip their "type" key; in overrides it
    // would be looked up as a field like the rest.
    void QueueFields(Component& c, const json& fields, const std::string& who, bool skipType) {
        const TypeInfo& type = c.typeInfo();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (skipType && it.key() == "type") continue;
            const std::string fieldName = type.name() + "." + it.key();
            // "enabled" is accepted on every component type, so it is handled before the lookup
            // among the type's own fields.
            if (it.key() == "enabled") {
                if (!it->is_boolean()) Fail(who, "field \"" + fieldName + "\": expected true or false");
                GameObjectAccess::SetEnabledQuietly(c, it->get<bool>());
                continue;
            }
            const FieldInfo* f = type.FindField(it.key());
            if (!f) Fail(who, "field \"" + fieldName + "\": " + type.name() + " has no field \"" + it.key() + "\"");
            // Reads run in the order queued, so an override of a component added in the same entry
            // is read after the component's own value and wins.
            reads_.push_back({&c, f, *it, who, fieldName});
        }
    }

    void ApplyOverrides(GameObject& object, const json& overrides, const std::string& who) {
        if (!overrides.is_object()) Fail(who, "\"overrides\" must be an object of {\"Type\": {fields}}");
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            // "Type" is a component of the instance's root; "Child/Path:Type" one of a descendant.
            std::string key = it.key();
            GameObject* target = &object;
            std::string typeName = key;
            // Split at the last colon: "Child/Path:Type" gives the path "Child/Path" and the type
            // "Type". Without a colon the whole key is the type name.
            if (const size_t colon = key.rfind(':'); colon != std::string::npos) {
                Transform* child = object.transform().Find(key.substr(0, colon));
                if (!child) Fail(who, "override \"" + key + "\": the template has no child \"" + key.substr(0, colon) + "\"");
                target = &child->gameObject();
                typeName = key.substr(colon + 1);
            }
            const TypeInfo* type = Registry::Find(typeName);
            if (!type) Fail(who, "override \"" + key + "\": unknown component type \"" + typeName + "\"");
            Component* found = nullptr;
            for (const auto& c : target->components()) {
                // Takes the first component that is of this type or derived from it, so a base
                // type's name works as a key too.
                if (c->typeInfo().IsA(*type)) {
                    found = c.get();
                    break;
                }
            }
            if (!found) Fail(who, "override \"" + key + "\": the template's object has no " + typeName);
            // The copy is validated again because the overrides may have changed it.
            built_.push_back({found, who});
            if (!it->is_object()) Fail(who, "override \"" + key + "\" must be an object of fields");
            QueueFields(*found, *it, who, false);
        }
    }

    void ReadFields() {
        // Index loop: reading a template reference may load that template, which runs its own
        // loader, never this one's list.
        for (size_t i = 0; i < reads_.size(); ++i) {
            FieldRead& r = reads_[i];
            ReadContext ctx = Context(r.objectId, r.fieldName);
            r.field->codec->Read(r.value, r.field->access(static_cast<Component*>(r.component)), ctx);
        }
        reads_.clear();
    }

    void ResolveReferences() {
        for (PendingRef& p : pending_) {
            // The table is complete by now, so an id that is missing here is nowhere in this file.
            auto it = ids_.find(p.id);
            if (it == ids_.end()) throw ContentError(p.where + ": dangling reference to \"" + p.id + "\"");
            const std::string error = p.assign(it->second);
            if (!error.empty()) throw ContentError(p.where + ": \"" + p.id + "\" " + error);
        }
        pending_.clear();
    }

    // Each component returns a text describing its problem, empty when there is none; the first
    // problem ends the load.
    void Validate() {
        for (const auto& [component, who] : built_) {
            const std::string problem = component->ValidateContent();
            if (!problem.empty()) Fail(who, component->typeInfo().name() + ": " + problem);
        }
        built_.clear();
    }

    ContentLibrary& library_;
    std::vector<std::pair<Component*, std::string>> built_;
    // Must stay declared after library_ and before fileName_: members are initialised in this
    // order, and Relative(file_) uses both.
    std::filesystem::path file_;
    std::string fileName_;
    std::map<std::string, Object*> ids_;
    std::vector<FieldRead> reads_;
    std::vector<PendingRef> pending_;
};

ContentLibrary::ContentLibrary(std::filesystem::path contentDir, const Project& project)
    : contentDir_(std::move(contentDir)), project_(project) {}

ContentLibrary::~ContentLibrary() = default;

std::filesystem::path ContentLibrary::ScenePath(const std::string& name) const {
    return contentDir_ / "scenes" / (name + ".json");
}

std::filesystem::path ContentLibrary::TemplatePath(const std::string& name) const {
    return contentDir_ / "templates" / (name + ".json");
}

// All or nothing: roots enter the scene only after the whole file has loaded, so a mistake leaves
// the scene as it was. `error` is written only on failure.
bool ContentLibrary::LoadScene(const std::filesystem::path& file, Scene& scene, std::string& error) {
    try {
        ContentLoader loader(*this, file);
        std::vector<std::unique_ptr<GameObject>> roots = loader.LoadSceneObjects();
        for (auto& root : roots) scene.AddRoot(std::move(root));
        return true;
    } catch (const ContentError& e) {
        error = e.what();
        return false;
    }
}

// Returns the library's own original, not a copy, so callers that need an instance must copy it.
// Failures are not remembered, and the next request tries the file again.
GameObject* ContentLibrary::Template(const std::string& name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    if (auto it = partial_.find(name); it != partial_.end()) return it->second;
    const std::filesystem::path file = TemplatePath(name);
    // A name is a bare file name without extension; slashes and double dots are refused before the
    // disk is touched.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        error = "bad template name \"" + name + "\"";
        return nullptr;
    }
    if (!std::filesystem::exists(file)) {
        error = "missing template \"" + name + "\" (no content/templates/" + name + ".json)";
        return nullptr;
    }
    try {
        ContentLoader loader(*this, file);
        std::unique_ptr<GameObject> root = loader.LoadTemplate(name);
        // Taken before the move. The object itself stays where it is when its owner moves into the
        // map, so the pointer remains good.
        GameObject* result = root.get();
        templates_[name] = std::move(root);
        return result;
    } catch (const ContentError& e) {
        error = e.what();
        return nullptr;
    }
}

// Also true while the template's fields are still being read, when it is only in partial_.
bool ContentLibrary::HasLoaded(const std::string& name) const {
    return templates_.count(name) != 0 || partial_.count(name) != 0;
}

} // namespace engine
