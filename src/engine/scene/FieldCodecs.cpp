/*
 * Converts settings fields between JSON and memory, with a codec per field type, and holds the
 * parsing helpers the codecs share. A value codec is a pair of functions, one reading JSON into
 * the field and one writing it back, kept in a static object that Get() returns. Enum and struct
 * codecs look up their description in the registry by type, and a struct passes its members on to
 * their own codecs, so nested structs work by recursion. Bad content goes to ReadContext::Fail,
 * and the code after a failed check relies on that call not returning.
 */
#include "engine/scene/FieldCodecs.h"

#include <cmath>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Sprite.h"

namespace engine {

using nlohmann::json;

namespace codec {

// Integers and fractions get different words so that a message can explain itself: 1.5 in an int
// field gives "expected an integer, found a number".
std::string JsonKind(const json& j) {
    switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "something else";
    }
}

// Takes integers as well as fractions. The value is read as a double first, so that its range can
// be checked before it is narrowed.
float ReadFloat(const json& j, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, found " + JsonKind(j));
    const double d = j.get<double>();
    // 1e39 is a fine double but lies above the largest float, about 3.4e38, and converting it
    // would be undefined. The finite test is needed too, because NaN compares false with every
    // limit and would pass the second test.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
        ctx.Fail("number out of range");
    }
    return float(d);
}

// A component is shown as "object/type". Null, or an object of neither kind, gives an empty text.
std::string NameOfObject(const Object* o) {
    if (!o) return "";
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go->name();
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject().name() + "/" + c->typeInfo().name();
    return "";
}

GameObject* AsGameObject(Object* o) { return dynamic_cast<GameObject*>(o); }

// Matches with IsA, so the name of a base type finds the first component derived from it, in the
// object's own order. On failure the result is null and error holds the reason, worded to follow a
// subject; on success error is left untouched.
Object* ComponentByTypeName(GameObject& go, const std::string& typeName, std::string& error) {
    const TypeInfo* type = Registry::Find(typeName);
    if (!type) {
        error = "names unknown component type \"" + typeName + "\"";
        return nullptr;
    }
    for (const auto& c : go.components()) {
        if (c->typeInfo().IsA(*type)) return c.get();
    }
    error = "has no component " + typeName;
    return nullptr;
}

// The caller supplies the test here, and null simply means that no component fits.
Object* FirstComponentWhere(GameObject& go, bool (*fits)(Object*)) {
    for (const auto& c : go.components()) {
        if (fits(c.get())) return c.get();
    }
    return nullptr;
}

// Splits a reference into its parts and checks their form, but does not look up the target. That
// the component type exists is checked here; whether the target has such a component is not.
void ParseRef(const json& j, ReadContext& ctx, bool& isTemplate, std::string& name, std::string& component) {
    if (!j.is_object()) ctx.Fail("expected {\"ref\": id} or {\"template\": name}, found " + JsonKind(j));
    const bool hasRef = j.contains("ref");
    const bool hasTemplate = j.contains("template");
    // Equal flags mean that both keys are present or neither is, and both cases are refused.
    if (hasRef == hasTemplate) ctx.Fail("a reference names exactly one of \"ref\" and \"template\"");
    const json& target = hasRef ? j["ref"] : j["template"];
    if (!target.is_string()) ctx.Fail("the reference's target must be a text");
    isTemplate = hasTemplate;
    name = target.get<std::string>();
    // The caller's string may hold an older value; left empty, it tells that the reference names
    // no component.
    component.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "ref" || it.key() == "template") continue;
        if (it.key() == "component") {
            if (!it->is_string()) ctx.Fail("\"component\" must be a type name");
            component = it->get<std::string>();
            if (!Registry::Find(component)) ctx.Fail("unknown component type \"" + component + "\"");
            continue;
        }
        // Refusing other keys makes a misspelt "component" an error instead of a reference that
        // quietly ignores it.
        ctx.Fail("unknown key \"" + it.key() + "\" in a reference");
    }
}

} // namespace codec

namespace {

// n must fit V: 2 for Vector2, 3 for Vector3. A list of another length is refused, not padded or
// cut.
template <class V>
V ReadVector(const json& j, ReadContext& ctx, size_t n) {
    if (!j.is_array() || j.size() != n) {
        ctx.Fail("expected a list of " + std::to_string(n) + " numbers, found " + codec::JsonKind(j));
    }
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) v[i] = codec::ReadFloat(j[i], ctx);
    if constexpr (std::is_same_v<V, Vector2>) return Vector2(v[0], v[1]);
    else return Vector3(v[0], v[1], v[2]);
}

} // namespace

// Numbers and texts such as 1 or "true" are refused. The static codec is built on the first call
// and shared by all later ones, so callers can hold on to the reference.
const FieldCodec& Codec<bool>::Get() {
    static const ValueCodec<bool> codec(
        "bool",
        [](const json& j, bool& out, ReadContext& ctx) {
            if (!j.is_boolean()) ctx.Fail("expected true or false, found " + codec::JsonKind(j));
            out = j.get<bool>();
        },
        [](const bool& v) { return json(v); });
    return codec;
}

const FieldCodec& Codec<int>::Get() {
    static const ValueCodec<int> codec(
        "int",
        [](const json& j, int& out, ReadContext& ctx) {
            if (!j.is_number_integer()) ctx.Fail("expected an integer, found " + codec::JsonKind(j));
            // An unsigned value is compared as unsigned because a huge one would wrap when read as
            // int64_t: 18446744073709551615 would turn into -1 and pass. For an int of 32 bits,
            // 2147483647 is accepted and 2147483648 refused.
            if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                       : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                          j.get<int64_t>() > std::numeric_limits<int>::max())) {
                ctx.Fail("integer out of range");
            }
            out = int(j.get<int64_t>());
        },
        [](const int& v) { return json(v); });
    return codec;
}

// JSON numbers are stored as doubles, so a float of 0.1 is written as roughly 0.1000000015.
const FieldCodec& Codec<float>::Get() {
    static const ValueCodec<float> codec(
        "float", [](const json& j, float& out, ReadContext& ctx) { out = codec::ReadFloat(j, ctx); },
        [](const float& v) { return json(v); });
    return codec;
}

const FieldCodec& Codec<std::string>::Get() {
    static const ValueCodec<std::string> codec(
        "text",
        [](const json& j, std::string& out, ReadContext& ctx) {
            if (!j.is_string()) ctx.Fail("expected a text, found " + codec::JsonKind(j));
            out = j.get<std::string>();
        },
        [](const std::string& v) { return json(v); });
    return codec;
}

const FieldCodec& Codec<Vector2>::Get() {
    static const ValueCodec<Vector2> codec(
        "Vector2", [](const json& j, Vector2& out, ReadContext& ctx) { out = ReadVector<Vector2>(j, ctx, 2); },
        [](const Vector2& v) { return json::array({v.x, v.y}); });
    return codec;
}

const FieldCodec& Codec<Vector3>::Get() {
    static const ValueCodec<Vector3> codec(
        "Vector3", [](const json& j, Vector3& out, ReadContext& ctx) { out = ReadVector<Vector3>(j, ctx, 3); },
        [](const Vector3& v) { return json::array({v.x, v.y, v.z}); });
    return codec;
}

const FieldCodec& Codec<Quaternion>::Get() {
    // Written as Euler angles in degrees, like an object's rotation.
    static const ValueCodec<Quaternion> codec(
        "rotation",
        [](const json& j, Quaternion& out, ReadContext& ctx) { out = Quaternion::Euler(ReadVector<Vector3>(j, ctx, 3)); },
        [](const Quaternion& q) {
            // Different angles can describe the same rotation, so the numbers written may differ
            // from those once read.
            const Vector3 e = q.eulerAngles();
            return json::array({e.x, e.y, e.z});
        });
    return codec;
}

const FieldCodec& Codec<Color>::Get() {
    static const ValueCodec<Color> codec(
        "Color",
        [](const json& j, Color& out, ReadContext& ctx) {
            if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
                ctx.Fail("expected a colour [r, g, b, a], found " + codec::JsonKind(j));
            }
            out.r = codec::ReadFloat(j[0], ctx);
            out.g = codec::ReadFloat(j[1], ctx);
            out.b = codec::ReadFloat(j[2], ctx);
            // Alpha may be left out and is then opaque: [1, 0, 0] reads as [1, 0, 0, 1].
            out.a = j.size() == 4 ? codec::ReadFloat(j[3], ctx) : 1.0f;
        },
        [](const Color& c) { return json::array({c.r, c.g, c.b, c.a}); });
    return codec;
}

const FieldCodec& Codec<LayerMask>::Get() {
    static const ValueCodec<LayerMask> codec(
        "layer mask",
        [](const json& j, LayerMask& out, ReadContext& ctx) {
            if (!j.is_array()) ctx.Fail("expected a list of layer names, found " + codec::JsonKind(j));
            // The names are added to the mask one by one, so it must start empty or the field's
            // default layers would stay in. An empty list gives a mask of no layers.
            out.value = 0;
            for (const json& item : j) {
                if (!item.is_string()) ctx.Fail("expected a layer name, found " + codec::JsonKind(item));
                const int layer = ctx.layerByName(item.get<std::string>());
                if (layer < 0) ctx.Fail("unknown layer \"" + item.get<std::string>() + "\"");
                // Each layer is one bit: layers 1 and 3 give 2 | 8 = 10. A name listed twice
                // changes nothing.
                out.value |= 1u << layer;
            }
        },
        [](const LayerMask& m) {
            // Names come out in order of layer number, whatever order they were read in.
            json names = json::array();
            for (int i = 0; i < 32; ++i) {
                if (m.Contains(i)) names.push_back(LayerMask::LayerToName(i));
            }
            return names;
        });
    return codec;
}

const FieldCodec& Codec<Value>::Get() {
    static const ValueCodec<Value> codec(
        "argument",
        [](const json& j, Value& out, ReadContext& ctx) {
            // The JSON kind picks the type held: 3 becomes an int, 3.0 a float. Integers must be
            // tested before numbers in general, since is_number() is true for them as well.
            if (j.is_null()) out = std::monostate{};
            else if (j.is_boolean()) out = j.get<bool>();
            else if (j.is_number_integer()) {
                // Going through the int codec applies its range check; emplace makes the int the
                // held alternative and gives the address to fill.
                Codec<int>::Get().Read(j, &out.emplace<int>(), ctx);
            } else if (j.is_number()) out = codec::ReadFloat(j, ctx);
            else if (j.is_string()) out = j.get<std::string>();
            else ctx.Fail("an argument is a bool, a number or a text, found " + codec::JsonKind(j));
        },
        [](const Value& v) -> json {
            if (auto* b = std::get_if<bool>(&v)) return *b;
            if (auto* i = std::get_if<int>(&v)) return *i;
            if (auto* f = std::get_if<float>(&v)) return *f;
            if (auto* s = std::get_if<std::string>(&v)) return *s;
            // What remains is the empty value, written as null, which reads back as empty.
            return nullptr;
        });
    return codec;
}

const FieldCodec& Codec<const AudioClip*>::Get() {
    static const ValueCodec<const AudioClip*> codec(
        "audio clip",
        [](const json& j, const AudioClip*& out, ReadContext& ctx) {
            // Null is a valid way to say "no clip", while an unknown name is an error, so a typing
            // mistake does not end up as silence.
            out = nullptr;
            if (j.is_null()) return;
            if (!j.is_string()) ctx.Fail("expected a clip name, found " + codec::JsonKind(j));
            out = AudioClip::Find(j.get<std::string>());
            if (!out) ctx.Fail("unknown audio clip \"" + j.get<std::string>() + "\"");
        },
        [](const AudioClip* const& c) -> json {
            if (!c) return nullptr;
            return c->name();
        });
    return codec;
}

const FieldCodec& Codec<const Sprite*>::Get() {
    static const ValueCodec<const Sprite*> codec(
        "sprite",
        [](const json& j, const Sprite*& out, ReadContext& ctx) {
            // As with clips, null clears the field and only an unknown name fails.
            out = nullptr;
            if (j.is_null()) return;
            if (!j.is_string()) ctx.Fail("expected a sprite name, found " + codec::JsonKind(j));
            out = Sprite::Find(j.get<std::string>());
            if (!out) ctx.Fail("unknown sprite \"" + j.get<std::string>() + "\"");
        },
        [](const Sprite* const& s) -> json {
            if (!s) return nullptr;
            return s->name();
        });
    return codec;
}

// ---- enums ------------------------------------------------------------------------------------

const EnumInfo& EnumCodec::Info() const {
    // The lookup happens on use, so the enum has to be registered by then, not when the codec is
    // made. A missing registration is a mistake in the program rather than in the content, hence
    // the abort instead of Fail.
    const EnumInfo* info = Registry::FindEnum(type_);
    if (!info) {
        std::fprintf(stderr, "enum %s used as a field but never registered\n", type_.name());
        std::abort();
    }
    return *info;
}

std::string EnumCodec::TypeName() const { return Info().name; }

void EnumCodec::Read(const json& j, void* field, ReadContext& ctx) const {
    const EnumInfo& info = Info();
    if (!j.is_string()) ctx.Fail("expected a " + info.name + " name, found " + codec::JsonKind(j));
    const int* v = info.ValueOf(j.get<std::string>());
    if (!v) {
        std::string names;
        // Lists the accepted names in the message, with a comma before every name but the first.
        for (const auto& [n, value] : info.values) names += (names.empty() ? "" : ", ") + n;
        ctx.Fail("\"" + j.get<std::string>() + "\" is not a " + info.name + " (one of " + names + ")");
    }
    *static_cast<int*>(field) = *v;
}

// The field is handled as a plain int here and in Read and Write, so an enum used with this codec
// must have int as its underlying type.
void EnumCodec::Copy(void* dst, const void* src, const CopyContext&) const {
    *static_cast<int*>(dst) = *static_cast<const int*>(src);
}

json EnumCodec::Write(const void* field) const {
    const int v = *static_cast<const int*>(field);
    const std::string* n = Info().NameOf(v);
    // A value without a registered name is written as its number.
    return n ? json(*n) : json(v);
}

// ---- structs ----------------------------------------------------------------------------------

const StructInfo& StructCodec::Info() const {
    const StructInfo* info = Registry::FindStruct(type_);
    if (!info) {
        std::fprintf(stderr, "struct %s used as a field but never registered\n", type_.name());
        std::abort();
    }
    return *info;
}

std::string StructCodec::TypeName() const { return Info().name; }

// Only the keys present are read, so members that the JSON leaves out keep the values they had.
void StructCodec::Read(const json& j, void* field, ReadContext& ctx) const {
    const StructInfo& info = Info();
    if (!j.is_object()) ctx.Fail("expected a " + info.name + " object, found " + codec::JsonKind(j));
    // ctx.field is the path shown for errors: inside "a", the key "b" makes it "a.b", and a nested
    // struct extends that further. Each key starts again from base, and the path is put back at
    // the end for the caller.
    const std::string base = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = nullptr;
        for (const FieldInfo& candidate : info.fields) {
            if (candidate.name == it.key()) f = &candidate;
        }
        if (!f) ctx.Fail("unknown field \"" + it.key() + "\" of " + info.name);
        ctx.field = base + "." + it.key();
        f->codec->Read(*it, f->access(field), ctx);
    }
    ctx.field = base;
}

void StructCodec::Copy(void* dst, const void* src, const CopyContext& ctx) const {
    // Copying member by member passes ctx to each codec, which a plain assignment of the struct
    // could not do. The const_cast serves access only; the codec gets the source as const.
    for (const FieldInfo& f : Info().fields) f.codec->Copy(f.access(dst), f.access(const_cast<void*>(src)), ctx);
}

// Every registered member is written, whether or not it differs from its default, and nested
// structs become nested objects.
json StructCodec::Write(const void* field) const {
    json out = json::object();
    for (const FieldInfo& f : Info().fields) out[f.name] = f.codec->Write(f.access(const_cast<void*>(field)));
    return out;
}

} // namespace engine
