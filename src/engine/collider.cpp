/*
 * Ties a collider to the collision world and fills it from scene fields. It joins when shown and
 * leaves when hidden, and destruction makes the world forget it. Point tests build the world shape
 * afresh on each call, so they need no membership.
 */
#include "engine/collider.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/collision_shape.h"
#include "engine/collision_world.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene_file.h"

namespace eng {

Collider::~Collider() {
    if (CollisionWorld* w = CollisionWorld::existing()) w->forget(*this);
}

void Collider::OnShow() { CollisionWorld::get().join(*this); }

void Collider::OnHide() {
    if (CollisionWorld* w = CollisionWorld::existing()) w->leave(*this);
}

// The point is a circle of radius 0, so a point on the edge counts as inside; an empty shape
// contains nothing.
bool Collider::containsPoint(Vec2 world) const {
    return collision::overlap(collision::worldShape(*this), collision::circle({world.x, world.y}, 0));
}

namespace {

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// "mask": a number (decimal or 0x hex; -1 for every layer) or layer names joined by ';'.
LayerMask readMask(const Fields& f, LayerMask def) {
    const std::string text = trimmed(f.str("mask"));
    if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old error would reject a good
        // number.
        errno = 0;
        const long long v = std::strtoll(text.c_str(), &end, 0);
        if (errno != 0 || *end != '\0' || v < -2147483648LL || v > 0xffffffffLL) {
            f.bad("mask", "\"" + text + "\" is not a layer mask");
            return def;
        }
        // Negative values wrap to 32 bits: -1 becomes 0xffffffff, -2 every layer except 0.
        return static_cast<LayerMask>(v);
    }
    LayerMask m = 0;
    for (const std::string& part : f.list("mask")) {
        const std::string name = trimmed(part);
        if (name.empty()) continue;
        const int layer = Physics::layerIndex(name);
        if (layer < 0) {
            f.bad("mask", "\"" + name + "\" is not a layer");
            // One unknown name discards the whole list, including layers already gathered.
            return def;
        }
        m |= Physics::layerBit(layer);
    }
    // Layers 3 and 5 give 0x28; a list with only blank names gives 0, which touches nothing.
    return m;
}

}  // namespace

void Collider::load(const Fields& f, SceneLoadContext&) {
    // A missing shape reads as box, whatever was set before; an unknown one is reported and leaves
    // the shape unchanged.
    const std::string s = f.str("shape", "box");
    if (s == "circle") shape = ColliderShape::Circle;
    else if (s == "capsule") shape = ColliderShape::Capsule;
    else if (s == "box") shape = ColliderShape::Box;
    else f.bad("shape", "\"" + s + "\" is not circle, box or capsule");
    offset = f.vec2("offset", offset);
    size = f.vec2("size", size);
    radius = f.number("radius", radius);
    isTrigger = f.flag("trigger", isTrigger);
    // Without this check a missing mask would read as an empty list and become 0.
    if (f.has("mask")) mask = readMask(f, mask);
    contactGroup = f.integer("group", contactGroup);
    contacts = f.flag("contacts", contacts);
    velocity = f.vec2("velocity", velocity);
}

}  // namespace eng
