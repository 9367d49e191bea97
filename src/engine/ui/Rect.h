#pragma once

#include <iosfwd>

#include "engine/core/Vector2.h"

namespace engine {

/// An axis-aligned rectangle: its lower-left corner (x, y) and its size. Y grows upwards, in
/// UI units or screen pixels depending on who hands it out.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue) {}
    static constexpr Rect MinMax(float xMinValue, float yMinValue, float xMaxValue, float yMaxValue) {
        return {xMinValue, yMinValue, xMaxValue - xMinValue, yMaxValue - yMinValue};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    /// Lower and left edges inside, upper and right edges outside, so two rectangles that share
    /// an edge never both contain a point on it.
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& r);

}  // namespace engine
