/*
 * Turns settings fields, passed around as untyped pointers, into typed reads, copies and trace
 * output. Codec<T>::Get() is picked at compile time and returns one shared FieldCodec for T: a
 * fixed specialisation for a basic type, or a partial one for enums, Refs, vectors and registered
 * structs. VectorCodec hands its elements to the codec of the element type, so lists of references
 * or of structs need no code of their own. The pointer must point at exactly the type the codec
 * was made for, since it is cast back unchecked. A reference to a scene object is only queued
 * while reading and is filled in later.
 */
#pragma once

// Field codecs: how each type of settings field is read from scene data, copied into a spawned
// copy (with reference remapping) and written for traces. Included by Registry.h.

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Registry.h"

namespace engine {

class GameObject;
class AudioClip;
class Sprite;

namespace codec {
std::string JsonKind(const nlohmann::json& j);
float ReadFloat(const nlohmann::json& j, ReadContext& ctx);
std::string NameOfObject(const Object* o);
GameObject* AsGameObject(Object* o);
} // namespace codec

/// Codec for a plain value type with trivial copy.
template <class T>
class ValueCodec : public FieldCodec {
public:
    using ReadFn = void (*)(const nlohmann::json&, T&, ReadContext&);
    using WriteFn = nlohmann::json (*)(const T&);
    // Keeps the name as a bare pointer, so the text must outlive the codec, as a string literal
    // does.
    ValueCodec(const char* name, ReadFn read, WriteFn write) : name_(name), read_(read), write_(write) {}
    std::string TypeName() const override { return name_; }
    void Read(const nlohmann::json& json, void* field, ReadContext& ctx) const override {
        read_(json, *static_cast<T*>(field), ctx);
    }
    // Plain assignment is enough because these values hold nothing to remap, so the copy context
    // is ignored.
    void Copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<T*>(dst) = *static_cast<const T*>(src);
    }
    nlohmann::json Write(const void* field) const override { return write_(*static_cast<const T*>(field)); }

private:
    const char* name_;
    ReadFn read_;
    WriteFn write_;
};

template <>
struct Codec<bool> {
    static const FieldCodec& Get();
};
template <>
struct Codec<int> {
    static const FieldCodec& Get();
};
template <>
struct Codec<float> {
    static const FieldCodec& Get();
};
template <>
struct Codec<std::string> {
    static const FieldCodec& Get();
};
template <>
struct Codec<Vector2> {
    static const FieldCodec& Get();
};
template <>
struct Codec<Vector3> {
    static const FieldCodec& Get();
};
template <>
struct Codec<Quaternion> {
    static const FieldCodec& Get();
};
template <>
struct Codec<Color> {
    static const FieldCodec& Get();
};
template <>
struct Codec<LayerMask> {
    static const FieldCodec& Get();
};
template <>
struct Codec<Value> {
    static const FieldCodec& Get();
};
// Matches the exact pointer type: a field declared as AudioClip* without the const does not select
// this specialisation.
template <>
struct Codec<const AudioClip*> {
    static const FieldCodec& Get();
};
template <>
struct Codec<const Sprite*> {
    static const FieldCodec& Get();
};

/// Enums registered with Registry::RegisterEnum, written by name.
class EnumCodec : public FieldCodec {
public:
    explicit EnumCodec(std::type_index type) : type_(type) {}
    std::string TypeName() const override;
    void Read(const nlohmann::json& json, void* field, ReadContext& ctx) const override;
    void Copy(void* dst, const void* src, const CopyContext&) const override;
    nlohmann::json Write(const void* field) const override;

private:
    const EnumInfo& Info() const;
    std::type_index type_;
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    // EnumInfo keeps its values as int, so the field must have the same size. An enum based on
    // uint8_t takes 1 byte and stops the build here.
    static_assert(sizeof(E) == sizeof(int), "enum fields must be int-sized");
    static const FieldCodec& Get() {
        static const EnumCodec codec(typeid(E));
        return codec;
    }
};

/// A reference to a scene object or to one of its components (or to an interface a component
/// implements), written {"ref": "objectId"} with an optional "component": "TypeName", or
/// {"template": "Name"} for a template's root. Copies remap targets inside the copied hierarchy.
template <class T>
class RefCodec : public FieldCodec {
public:
    std::string TypeName() const override { return "reference"; }
    void Read(const nlohmann::json& json, void* field, ReadContext& ctx) const override;
    // Follows the source to its live target, asks the context for that target's counterpart and
    // points the copy there. If a copied lamp refers to its own bulb, Map gives the new bulb and
    // the new lamp refers to that one. If it refers to something the context maps to itself, both
    // lamps share the target.
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
        const Ref<T>& from = *static_cast<const Ref<T>*>(src);
        Ref<T>& to = *static_cast<Ref<T>*>(dst);
        // get() reads a deleted target as null, so the copy becomes a clean empty Ref instead of
        // carrying a stale handle along.
        T* target = from.get();
        if (!target) {
            to = Ref<T>();
            return;
        }
        Object* original = AsObject(target);
        Object* mapped = ctx.Map(original);
        if (mapped == original) {
            to = from;
        } else if constexpr (std::is_same_v<T, GameObject>) {
            to = Ref<T>(codec::AsGameObject(mapped));
        } else {
            // The counterpart arrives as an Object, while T may be an interface unrelated to
            // Object, so only a dynamic_cast can cross over. A counterpart that is not a T leaves
            // the copy empty.
            to = Ref<T>(dynamic_cast<T*>(mapped));
        }
    }
    nlohmann::json Write(const void* field) const override {
        const Ref<T>& ref = *static_cast<const Ref<T>*>(field);
        T* target = ref.get();
        // An empty or stale reference becomes JSON null, which Read accepts as an empty reference.
        if (!target) return nullptr;
        return codec::NameOfObject(AsObject(target));
    }

private:
    // Engine classes convert at compile time. An interface has no static path to Object, so the
    // cast looks at the real component at run time.
    static Object* AsObject(T* p) {
        if constexpr (std::is_base_of_v<Object, T>) return p;
        else return dynamic_cast<Object*>(p);
    }
};

namespace codec {
/// Resolves `target` (an object, as named in scene data) and the optional component type name
/// into a T*, or returns an error text.
template <class T>
std::string Assign(Ref<T>& out, Object* target, const std::string& component);
void ParseRef(const nlohmann::json& json, ReadContext& ctx, bool& isTemplate, std::string& name,
              std::string& component);
std::string DescribeTarget(Object* o);
Object* ComponentByTypeName(GameObject& go, const std::string& typeName, std::string& error);
/// The first component of `go` for which `fits` holds, or null.
Object* FirstComponentWhere(GameObject& go, bool (*fits)(Object*));
} // namespace codec

template <class T>
struct Codec<Ref<T>> {
    static const FieldCodec& Get() {
        static const RefCodec<T> codec;
        return codec;
    }
};

template <class T>
class VectorCodec : public FieldCodec {
public:
    std::string TypeName() const override { return "list of " + Codec<T>::Get().TypeName(); }
    void Read(const nlohmann::json& json, void* field, ReadContext& ctx) const override {
        // Fail throws, so the existing list is left untouched when the JSON is not a list.
        if (!json.is_array()) ctx.Fail("expected a list, found " + codec::JsonKind(json));
        auto& vec = *static_cast<std::vector<T>*>(field);
        // Clearing before resizing makes each element start from its default value. Resizing alone
        // would keep old elements, and a struct that leaves out a field would then show the old
        // setting.
        vec.clear();
        // The list gets its final size before the first element is read. A reference element hands
        // out its own address to be filled in later, and growing the vector afterwards would move
        // it.
        vec.resize(json.size());
        // Errors name the element at fault: for a field "items", the third element reads as
        // "items[2]", and nested lists add one index per level. The saved name is put back after
        // the loop so that later messages do not carry an index.
        const std::string base = ctx.field;
        for (size_t i = 0; i < json.size(); ++i) {
            ctx.field = base + "[" + std::to_string(i) + "]";
            Codec<T>::Get().Read(json[i], &vec[i], ctx);
        }
        ctx.field = base;
    }
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
        const auto& from = *static_cast<const std::vector<T>*>(src);
        auto& to = *static_cast<std::vector<T>*>(dst);
        // This empties the target before the source is read, so the two must be different vectors.
        to.clear();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) Codec<T>::Get().Copy(&to[i], &from[i], ctx);
    }
    nlohmann::json Write(const void* field) const override {
        const auto& vec = *static_cast<const std::vector<T>*>(field);
        nlohmann::json out = nlohmann::json::array();
        for (const T& item : vec) out.push_back(Codec<T>::Get().Write(&item));
        return out;
    }
};

// std::vector<bool> is not a container of bools; keep it out.
template <class T>
struct Codec<std::vector<T>, std::enable_if_t<!std::is_same_v<T, bool>>> {
    static const FieldCodec& Get() {
        static const VectorCodec<T> codec;
        return codec;
    }
};

/// A struct registered with REGISTER_STRUCT, written as a JSON object of its fields. Fields
/// left out keep the struct's defaults.
class StructCodec : public FieldCodec {
public:
    explicit StructCodec(std::type_index type) : type_(type) {}
    std::string TypeName() const override;
    void Read(const nlohmann::json& json, void* field, ReadContext& ctx) const override;
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override;
    nlohmann::json Write(const void* field) const override;

private:
    const StructInfo& Info() const;
    std::type_index type_;
};

// False unless specialised for T. The specialisation must be visible before Codec<T> is first used
// for that struct, otherwise the StructCodec below is not chosen.
template <class T>
struct IsRegisteredStruct : std::false_type {};

/// Marks a struct type as a settings struct so that fields of its type use StructCodec. Write it
/// next to the struct's declaration, at namespace scope: BRAMBLEO_SETTINGS_STRUCT(PlayerParameter)
#define BRAMBLEO_SETTINGS_STRUCT(Type)                                                                     \
    template <>                                                                                            \
    struct engine::IsRegisteredStruct<Type> : std::true_type {}

template <class T>
struct Codec<T, std::enable_if_t<IsRegisteredStruct<T>::value>> {
    static const FieldCodec& Get() {
        static const StructCodec codec(typeid(T));
        return codec;
    }
};

// ---- RefCodec implementation ------------------------------------------------------------------

template <class T>
std::string codec::Assign(Ref<T>& out, Object* target, const std::string& component) {
    // For a scene object field the target itself is the answer, so a component name in the data is
    // an error and not something to ignore. An empty string means success here and in the other
    // branch, and `out` is changed only on success.
    if constexpr (std::is_same_v<T, GameObject>) {
        GameObject* go = AsGameObject(target);
        if (!go) return "is not a scene object";
        if (!component.empty()) return "names a component, but the field holds a scene object";
        out = Ref<T>(go);
        return "";
    } else {
        GameObject* go = AsGameObject(target);
        if (!go) return "is not a scene object";
        if (!component.empty()) {
            std::string error;
            Object* c = ComponentByTypeName(*go, component, error);
            if (!c) return error;
            // The named component exists on the object, but it may still be of a class this field
            // cannot hold.
            T* typed = dynamic_cast<T*>(c);
            if (!typed) return "component " + component + " does not fit this field";
            out = Ref<T>(typed);
            return "";
        }
        // With no component named, the first one that fits T is taken, so the order of components
        // on the object decides between several candidates. If none fits, the null result passes
        // through the cast below and becomes the error text.
        Object* first = FirstComponentWhere(*go, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
        T* typed = dynamic_cast<T*>(first);
        if (!typed) return "has no component that fits this field";
        out = Ref<T>(typed);
        return "";
    }
}

template <class T>
void RefCodec<T>::Read(const nlohmann::json& json, void* field, ReadContext& ctx) const {
    Ref<T>& ref = *static_cast<Ref<T>*>(field);
    // Emptied first, so that JSON null, or a reference that fails to resolve, does not leave the
    // previous target in place.
    ref = Ref<T>();
    if (json.is_null()) return;
    bool isTemplate = false;
    std::string name, component;
    codec::ParseRef(json, ctx, isTemplate, name, component);
    if (isTemplate) {
        // A template's root is looked up and assigned at once, so a mismatch throws from here.
        // Scene references below report theirs through the text returned to the deferred call.
        Object* root = ctx.templateRoot(name);
        const std::string error = codec::Assign(ref, root, component);
        if (!error.empty()) ctx.Fail("template \"" + name + "\" " + error);
        return;
    }
    Ref<T>* slot = &ref;
    // Deferring lets a field name an object that is read after it. The lambda keeps the field's
    // address, so the settings must neither move nor be destroyed until it has run. The location
    // text is built now because ctx.field will have changed by then.
    ctx.deferRef(name, component, [slot, component](Object* target) {
        return codec::Assign(*slot, target, component);
    }, ctx.Where());
}

} // namespace engine
