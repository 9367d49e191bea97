#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A set of layers, one bit a layer (0..31). Written in scene data as a list of layer names.
struct LayerMask {
    uint32_t value = 0;

    LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    operator uint32_t() const { return value; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }

    /// The layer's index in the project's layer list, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The layer's name, or "" for an unnamed layer.
    static std::string LayerToName(int layer);
    /// A mask of the named layers; unknown names are logged and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    static constexpr uint32_t Everything = 0xffffffffu;
};

} // namespace engine
