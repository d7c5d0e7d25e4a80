#pragma once
// Colliders on scene objects. Their world shape serves pointer hit-testing of world objects
// now, and the trigger contacts and casts of the collision step.
#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {

enum class ColliderShape { Circle, Box, Capsule };

class Collider : public Component<Collider> {
public:
    static constexpr const char* kType = "Collider";
    ColliderShape shape = ColliderShape::Box;
    Vec2 offset{};        // local
    Vec2 size{1, 1};      // box and capsule (capsule: the long side is its axis)
    float radius = 0.5f;  // circle
    bool isTrigger = true;

    // Is this world point inside the collider (with the object's scale and rotation)?
    bool containsPoint(Vec2 world) const;
    void load(const Fields& f, SceneLoadContext& ctx) override;
};

}  // namespace eng
