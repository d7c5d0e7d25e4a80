#include "engine/collider.h"

#include "engine/object.h"
#include "engine/scene_file.h"

namespace eng {

bool Collider::containsPoint(Vec2 world) const {
    const Vec3 local3 = object().inverseTransformPoint({world.x, world.y, 0});
    const Vec2 p = Vec2{local3.x, local3.y} - offset;
    switch (shape) {
        case ColliderShape::Circle: return p.x * p.x + p.y * p.y <= radius * radius;
        case ColliderShape::Box: return std::fabs(p.x) <= size.x * 0.5f && std::fabs(p.y) <= size.y * 0.5f;
        case ColliderShape::Capsule: {
            // Axis along the longer side; the caps are half circles of the shorter side.
            const bool vertical = size.y >= size.x;
            const float r = (vertical ? size.x : size.y) * 0.5f;
            const float half = std::max(0.0f, (vertical ? size.y : size.x) * 0.5f - r);
            const float along = vertical ? p.y : p.x;
            const float across = vertical ? p.x : p.y;
            const float t = clampf(along, -half, half);
            const float da = along - t;
            return da * da + across * across <= r * r;
        }
    }
    return false;
}

void Collider::load(const Fields& f, SceneLoadContext&) {
    const std::string s = f.str("shape", "box");
    if (s == "circle") shape = ColliderShape::Circle;
    else if (s == "capsule") shape = ColliderShape::Capsule;
    else if (s == "box") shape = ColliderShape::Box;
    else f.bad("shape", "\"" + s + "\" is not circle, box or capsule");
    offset = f.vec2("offset", offset);
    size = f.vec2("size", size);
    radius = f.number("radius", radius);
    isTrigger = f.flag("trigger", isTrigger);
}

}  // namespace eng
