#pragma once

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

/// Base of the 2D shapes, which live in a world of their own on the plane z = 0 and answer the
/// 2D queries only.
class Collider2D : public Component {
public:
    Vector2 offset;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void MarkChanged();

    enum class Kind { Circle, Box };
    virtual Kind kind() const = 0;
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
    Kind kind() const override { return Kind::Circle; }
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 size{1, 1};
    Kind kind() const override { return Kind::Box; }
};

} // namespace engine
