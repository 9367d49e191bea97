#pragma once

#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

/// Position, rotation and scale of a scene object, relative to its parent. Every scene object
/// has exactly one, created with it; the hierarchy itself lives on GameObject (which owns its
/// children), the transform reads it. World values are cached and recomputed after a change of
/// this transform or of any ancestor.
class Transform final : public Component {
public:
    Vector3 position() const;
    void position(const Vector3& value);
    Quaternion rotation() const;
    void rotation(const Quaternion& value);
    Vector3 localPosition() const { return localPosition_; }
    void localPosition(const Vector3& value);
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(const Quaternion& value);
    Vector3 localScale() const { return localScale_; }
    void localScale(const Vector3& value);
    /// The world scale as far as a scale can be expressed without shear.
    Vector3 lossyScale() const;

    /// Euler angles in degrees (z, then x, then y), each in [0, 360).
    Vector3 eulerAngles() const;
    void eulerAngles(const Vector3& value);
    Vector3 localEulerAngles() const;
    void localEulerAngles(const Vector3& value);

    Vector3 forward() const;
    void forward(const Vector3& value); // LookRotation(value, world up)
    Vector3 up() const;
    void up(const Vector3& value); // FromToRotation(world up, value)
    Vector3 right() const;
    void right(const Vector3& value); // FromToRotation(world right, value)

    void SetPositionAndRotation(const Vector3& pos, const Quaternion& rot);
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    Transform* parent() const;
    /// Moves this object under `newParent` (null: to the root of its scene). With
    /// worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    void parent(Transform* newParent) { SetParent(newParent, true); }
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    /// A descendant by name or by a path of names separated by '/', or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetAsFirstSibling();
    void SetAsLastSibling();

    /// Bumped whenever the world transform of this object changes (also through an ancestor):
    /// lets the physics module and renderers notice movement without comparing matrices.
    uint32_t version() const { return version_; }

private:
    friend class GameObject;
    friend class Scene;
    void Changed();
    void Refresh() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};

    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_{1, 1, 1};
    uint32_t version_ = 1;
};

} // namespace engine
