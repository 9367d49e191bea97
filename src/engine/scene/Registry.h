#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Object.h"
#include "engine/scene/Value.h"

namespace engine {

class Component;
class GameObject;
class TypeInfo;

/// Bad content: thrown inside the loader only and turned into one error message at its boundary.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a field reader needs besides the JSON: where it is (for messages) and the loader's
/// services for references, which resolve once every object of the file exists.
struct ReadContext {
    std::string file;
    std::string objectId;
    std::string field;

    /// Records a reference to resolve later. `assign` gets the object named by `id` and the
    /// component type name (empty for the object itself) and returns an error text, or "" on
    /// success.
    std::function<void(const std::string& id, const std::string& component,
                       std::function<std::string(Object*)> assign, const std::string& where)>
        deferRef;
    /// The root object of a template, loaded on first use; throws ContentError when missing.
    std::function<Object*(const std::string& name)> templateRoot;
    /// Layer index by name, or -1.
    std::function<int(const std::string& name)> layerByName;

    [[noreturn]] void Fail(const std::string& what) const;
    std::string Where() const;
};

/// Where a copy of a hierarchy maps references: an original inside the copied hierarchy maps to
/// its copy, anything else to itself.
struct CopyContext {
    const std::unordered_map<const Object*, Object*>* remap = nullptr;
    Object* Map(Object* original) const {
        if (!original || !remap) return original;
        auto it = remap->find(original);
        return it == remap->end() ? original : it->second;
    }
};

/// Reads, copies and writes one type of field.
class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    virtual std::string TypeName() const = 0;
    virtual void Read(const nlohmann::json& json, void* field, ReadContext& ctx) const = 0;
    virtual void Copy(void* dst, const void* src, const CopyContext& ctx) const = 0;
    /// For traces and debugging; references are written as the target's name (or null).
    virtual nlohmann::json Write(const void* field) const = 0;
};

/// Specialised for every type a settings field may have (see FieldCodecs.h).
template <class T, class Enable = void>
struct Codec;

/// One settings field of a component class or of a plain struct.
struct FieldInfo {
    std::string name;
    const FieldCodec* codec = nullptr;
    std::function<void*(void*)> access; // object pointer -> field pointer
};

/// One public operation callable by name with zero or one argument.
struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

/// Which callbacks a component class overrides.
enum CallbackFlags : uint32_t {
    kHasStart = 1u << 0,
    kHasUpdate = 1u << 1,
    kHasLateUpdate = 1u << 2,
    kHasFixedUpdate = 1u << 3,
};

/// Everything the engine knows about a registered class: its name, how to make one, its settings
/// fields in declaration order (base class fields first), and its operations by name.
class TypeInfo {
public:
    const std::string& name() const { return name_; }
    bool abstract() const { return !factory_; }
    uint32_t callbacks() const { return callbacks_; }
    const std::vector<FieldInfo>& fields() const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view opName) const;
    const std::vector<OperationInfo>& operations() const;
    std::unique_ptr<Component> Create() const;
    /// True when instances of this type are also of `other` (same type or derived).
    bool IsA(const TypeInfo& other) const;
    std::type_index type() const { return type_; }

private:
    friend class Registry;
    template <class T>
    friend class TypeBuilder;
    TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
    void Finalize() const;

    std::string name_;
    std::type_index type_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::function<bool(const Component&)> isInstance_;
    uint32_t callbacks_ = 0;
    std::string baseName_;
    std::vector<FieldInfo> ownFields_;
    std::vector<OperationInfo> ownOperations_;
    mutable bool finalized_ = false;
    mutable std::vector<FieldInfo> fields_;
    mutable std::vector<OperationInfo> operations_;
    mutable const TypeInfo* base_ = nullptr;
};

namespace detail {
template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::Text;
    else static_assert(sizeof(A) == 0, "operations take bool, int, float or std::string");
}
template <class A>
decltype(auto) ValueAs(const Value& v) {
    using D = std::decay_t<A>;
    return std::get<D>(v);
}
} // namespace detail

/// Fills a TypeInfo at registration. `Field` in declaration order; `Base` names the registered
/// base class whose fields and operations come first.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& Base(const char* baseName) {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseName_ = baseName;
        return *this;
    }

    template <class F>
    TypeBuilder& Field(const char* fieldName, F T::*member) {
        info_.ownFields_.push_back(FieldInfo{fieldName, &Codec<F>::Get(), [member](void* obj) -> void* {
                                                 return &(static_cast<T*>(static_cast<Component*>(obj))->*member);
                                             }});
        return *this;
    }

    TypeBuilder& Op(const char* opName, void (T::*method)()) {
        info_.ownOperations_.push_back(
            {opName, ArgKind::None, [method](Component& c, const Value&) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& Op(const char* opName, void (T::*method)(A)) {
        info_.ownOperations_.push_back({opName, detail::ArgKindOf<A>(), [method](Component& c, const Value& v) {
                                            (static_cast<T&>(c).*method)(detail::ValueAs<A>(v));
                                        }});
        return *this;
    }
    /// An operation whose result is ignored when called by name.
    template <class R, class... A>
    TypeBuilder& Op(const char* opName, R (T::*method)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take zero or one argument");
        if constexpr (sizeof...(A) == 0) {
            info_.ownOperations_.push_back(
                {opName, ArgKind::None, [method](Component& c, const Value&) { (void)(static_cast<T&>(c).*method)(); }});
        } else {
            using A0 = std::tuple_element_t<0, std::tuple<A...>>;
            info_.ownOperations_.push_back({opName, detail::ArgKindOf<A0>(), [method](Component& c, const Value& v) {
                                                (void)(static_cast<T&>(c).*method)(detail::ValueAs<A0>(v));
                                            }});
        }
        return *this;
    }

private:
    TypeInfo& info_;
};

/// A plain settings struct used as a field type (e.g. a movement parameter set): its fields by
/// name, read from a JSON object.
class StructInfo {
public:
    std::string name;
    std::vector<FieldInfo> fields;
};

template <class S>
class StructBuilder {
public:
    explicit StructBuilder(StructInfo& info) : info_(info) {}
    template <class F>
    StructBuilder& Field(const char* fieldName, F S::*member) {
        info_.fields.push_back(
            FieldInfo{fieldName, &Codec<F>::Get(), [member](void* obj) -> void* { return &(static_cast<S*>(obj)->*member); }});
        return *this;
    }

private:
    StructInfo& info_;
};

/// Enum names for reading and writing enum fields.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* NameOf(int v) const;
    const int* ValueOf(std::string_view n) const;
};

/// The one registry of component classes, settings structs and enums.
class Registry {
public:
    template <class T>
    static bool Register(const char* name, void (*fill)(TypeBuilder<T>&)) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& info = Add(name, typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.factory_ = [] { return std::unique_ptr<Component>(new T()); };
        }
        info.isInstance_ = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        info.callbacks_ = CallbacksOf<T>();
        TypeBuilder<T> builder(info);
        if (fill) fill(builder);
        return true;
    }

    template <class S>
    static bool RegisterStruct(const char* name, void (*fill)(StructBuilder<S>&)) {
        StructInfo& info = AddStruct(name, typeid(S));
        StructBuilder<S> builder(info);
        fill(builder);
        return true;
    }

    template <class E>
    static bool RegisterEnum(const char* name, std::vector<std::pair<std::string, E>> values) {
        EnumInfo& info = AddEnum(name, typeid(E));
        for (auto& [n, v] : values) info.values.emplace_back(n, int(v));
        return true;
    }

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo& Of() {
        const TypeInfo* info = Find(typeid(T));
        if (!info) UnregisteredType(typeid(T).name());
        return *info;
    }
    static const StructInfo* FindStruct(std::type_index type);
    static const EnumInfo* FindEnum(std::type_index type);
    static std::vector<const TypeInfo*> AllTypes();

private:
    static TypeInfo& Add(const char* name, std::type_index type);
    static StructInfo& AddStruct(const char* name, std::type_index type);
    static EnumInfo& AddEnum(const char* name, std::type_index type);
    [[noreturn]] static void UnregisteredType(const char* mangled);

    template <class T>
    static uint32_t CallbacksOf() {
        uint32_t flags = 0;
        // A class that does not override a callback names the base's member; one that does (or
        // whose base class below Component does) names its own.
        if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) flags |= kHasStart;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) flags |= kHasUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) flags |= kHasLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) flags |= kHasFixedUpdate;
        return flags;
    }
};

/// Registers a component class next to its definition:
///
///     REGISTER_COMPONENT(Camera, "Camera") {
///         t.Field("fieldOfView", &Camera::fieldOfView);
///         t.Op("Render", &Camera::Render);
///     }
#define BRAMBLEO_CONCAT_INNER(a, b) a##b
#define BRAMBLEO_CONCAT(a, b) BRAMBLEO_CONCAT_INNER(a, b)
#define REGISTER_COMPONENT(Type, Name)                                                                     \
    static void BRAMBLEO_CONCAT(RegisterFields_, Type)(::engine::TypeBuilder<Type> & t);                   \
    [[maybe_unused]] static const bool BRAMBLEO_CONCAT(registered_, Type) =                                \
        ::engine::Registry::Register<Type>(Name, &BRAMBLEO_CONCAT(RegisterFields_, Type));                 \
    static void BRAMBLEO_CONCAT(RegisterFields_, Type)([[maybe_unused]] ::engine::TypeBuilder<Type> & t)

#define REGISTER_STRUCT(Type, Name)                                                                        \
    static void BRAMBLEO_CONCAT(RegisterStructFields_, Type)(::engine::StructBuilder<Type> & t);           \
    [[maybe_unused]] static const bool BRAMBLEO_CONCAT(registeredStruct_, Type) =                          \
        ::engine::Registry::RegisterStruct<Type>(Name, &BRAMBLEO_CONCAT(RegisterStructFields_, Type));     \
    static void BRAMBLEO_CONCAT(RegisterStructFields_, Type)([[maybe_unused]] ::engine::StructBuilder<Type> & t)

} // namespace engine

#include "engine/scene/FieldCodecs.h"
