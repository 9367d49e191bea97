/*
 * Writes a colour at max_digits10, enough for default formatting to round-trip a float, then
 * restores the caller's precision.
 */
#include "engine/core/Color.h"

#include <limits>
#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const Color& c) {
    const auto precision = out.precision(std::numeric_limits<float>::max_digits10);
    out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
    out.precision(precision);
    return out;
}

}  // namespace engine
