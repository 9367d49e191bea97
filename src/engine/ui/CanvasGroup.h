#pragma once

#include "engine/scene/Component.h"

namespace engine {

/// Fades, disables and lets touches through a whole UI subtree at once. Its settings combine
/// with those of the groups above it (alpha multiplies, interactable and blocksRaycasts must
/// hold for every group) up to and including a group that ignores its parents. A disabled
/// CanvasGroup component has no effect.
class CanvasGroup final : public Component {
public:
    /// Opacity multiplier of everything in the subtree, 0 to 1. An invisible group still
    /// catches touches unless blocksRaycasts is off.
    float alpha = 1.0f;
    /// Off: the buttons in the subtree ignore presses (they still catch touches).
    bool interactable = true;
    /// Off: touches pass through the subtree to whatever lies under it.
    bool blocksRaycasts = true;
    /// On: the groups above this one do not affect this subtree.
    bool ignoreParentGroups = false;

    /// The product of the alphas of the groups that apply to `object`.
    static float AlphaAt(const GameObject& object);
    /// Whether every group that applies to `object` is interactable.
    static bool InteractableAt(const GameObject& object);
    /// Whether every group that applies to `object` blocks raycasts.
    static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
