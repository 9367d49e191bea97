/*
 * Holds the process-wide tables that describe component, struct and enum types, and looks them up
 * by name or by C++ type. Registration adds entries first; inherited fields and operations are
 * merged into a TypeInfo only when it is first queried. Bad content is reported by throwing
 * ContentError with its location, while mistakes in registration print to stderr and abort.
 */
#include "engine/scene/Registry.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {

struct RegistryState {
    // Deques of stable storage: TypeInfo addresses are handed out and kept.
    std::vector<std::unique_ptr<TypeInfo>> types;
    // The transparent comparison lets Find search with a string_view without building a string.
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::vector<std::unique_ptr<StructInfo>> structs;
    std::unordered_map<std::type_index, StructInfo*> structsByType;
    std::vector<std::unique_ptr<EnumInfo>> enums;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType;
};

// Built on the first call, so code registering types during static initialisation finds the tables
// ready whatever order the files start in.
RegistryState& State() {
    static RegistryState state;
    return state;
}

} // namespace

// Empty parts are left out. With all three set, the text reads like: level.json: object "door":
// field "items[2]".
std::string ReadContext::Where() const {
    std::string where = file;
    if (!objectId.empty()) where += ": object \"" + objectId + "\"";
    if (!field.empty()) where += ": field \"" + field + "\"";
    return where;
}

// Never returns, and callers such as the list codec rely on that to stop reading.
void ReadContext::Fail(const std::string& what) const { throw ContentError(Where() + ": " + what); }

// Runs once, on first use, so a class may be registered before its base. Asking the base for its
// fields finalizes the base too, and so on up the chain. Own fields and operations added after
// this point would not appear in the merged lists.
void TypeInfo::Finalize() const {
    if (finalized_) return;
    finalized_ = true;
    if (!baseName_.empty()) {
        const TypeInfo* base = Registry::Find(baseName_);
        if (!base) {
            // A programming error: the base class was never registered under that name.
            std::fprintf(stderr, "component %s names unregistered base %s\n", name_.c_str(), baseName_.c_str());
            std::abort();
        }
        base_ = base;
        fields_ = base->fields();
        operations_ = base->operations();
    }
    for (const FieldInfo& f : ownFields_) {
        // An own field replaces an inherited one of the same name and moves to the end: base
        // fields speed, health with an own speed give health, speed.
        std::erase_if(fields_, [&](const FieldInfo& g) { return g.name == f.name; });
        fields_.push_back(f);
    }
    for (const OperationInfo& op : ownOperations_) {
        std::erase_if(operations_, [&](const OperationInfo& o) { return o.name == op.name; });
        operations_.push_back(op);
    }
}

const std::vector<FieldInfo>& TypeInfo::fields() const {
    Finalize();
    return fields_;
}

const std::vector<OperationInfo>& TypeInfo::operations() const {
    Finalize();
    return operations_;
}

// Searches inherited fields as well, since fields() merges them first. The pointer refers into the
// merged list.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields()) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view opName) const {
    for (const OperationInfo& op : operations()) {
        if (op.name == opName) return &op;
    }
    return nullptr;
}

// The new component knows its type but has no owner yet; attaching it to an object sets that.
// Check abstract() beforehand, as AddComponent does.
std::unique_ptr<Component> TypeInfo::Create() const {
    assert(factory_ && "abstract component types cannot be created");
    std::unique_ptr<Component> c = factory_();
    c->type_ = this;
    return c;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    Finalize();
    for (const TypeInfo* t = this; t; t = t->base_) {
        // base_ is filled in by Finalize, so each ancestor must be finalized before the loop steps
        // past it. A type counts as being itself.
        t->Finalize();
        if (t == &other) return true;
    }
    return false;
}

TypeInfo& Registry::Add(const char* name, std::type_index type) {
    RegistryState& s = State();
    // Scene data refers to component types by name, so two classes under one name would be
    // ambiguous.
    if (s.byName.count(name)) {
        std::fprintf(stderr, "component type %s registered twice\n", name);
        std::abort();
    }
    // Each TypeInfo is allocated separately, so growing the vector does not move it and the
    // addresses handed out stay valid.
    s.types.push_back(std::unique_ptr<TypeInfo>(new TypeInfo(name, type)));
    TypeInfo* info = s.types.back().get();
    s.byName.emplace(name, info);
    s.byType.emplace(type, info);
    return *info;
}

StructInfo& Registry::AddStruct(const char* name, std::type_index type) {
    RegistryState& s = State();
    s.structs.push_back(std::make_unique<StructInfo>());
    StructInfo* info = s.structs.back().get();
    info->name = name;
    s.structsByType.emplace(type, info);
    return *info;
}

EnumInfo& Registry::AddEnum(const char* name, std::type_index type) {
    RegistryState& s = State();
    s.enums.push_back(std::make_unique<EnumInfo>());
    EnumInfo* info = s.enums.back().get();
    info->name = name;
    s.enumsByType.emplace(type, info);
    return *info;
}

const TypeInfo* Registry::Find(std::string_view name) {
    const RegistryState& s = State();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) {
    const RegistryState& s = State();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : it->second;
}

const StructInfo* Registry::FindStruct(std::type_index type) {
    const RegistryState& s = State();
    auto it = s.structsByType.find(type);
    return it == s.structsByType.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(std::type_index type) {
    const RegistryState& s = State();
    auto it = s.enumsByType.find(type);
    return it == s.enumsByType.end() ? nullptr : it->second;
}

// Lists the types in the order they were registered.
std::vector<const TypeInfo*> Registry::AllTypes() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : State().types) out.push_back(t.get());
    return out;
}

void Registry::UnregisteredType(const char* mangled) {
    std::fprintf(stderr, "component class %s is used but was never registered (REGISTER_COMPONENT)\n", mangled);
    std::abort();
}

// When two names share a value, the first in the list is returned.
const std::string* EnumInfo::NameOf(int v) const {
    for (const auto& [n, value] : values) {
        if (value == v) return &n;
    }
    return nullptr;
}

// Returns a pointer so that a name whose value is 0 can be told apart from an unknown name, which
// gives null. The match is exact, including case.
const int* EnumInfo::ValueOf(std::string_view n) const {
    for (const auto& [valueName, value] : values) {
        if (valueName == n) return &value;
    }
    return nullptr;
}

} // namespace engine
