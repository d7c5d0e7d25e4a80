#pragma once
// World-space collider geometry and the exact tests on it, as small pure functions over
// Box2D's collision routines. Internal to the collision module.
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/collider.h"
#include "engine/math.h"

namespace eng::collision {

// A convex shape in world coordinates: the core points swept by a radius.
//   circle: 1 point (the centre) and the radius
//   capsule: the 2 ends of its axis and the radius (1 point when it is round)
//   box: 4 corners, counter-clockwise, radius 0
// count 0: the collider has no area (zero size or scale) and touches nothing.
struct Shape {
    ColliderShape kind = ColliderShape::Circle;
    int count = 0;
    float radius = 0;
    b2Vec2 v[4] = {b2Vec2(0, 0), b2Vec2(0, 0), b2Vec2(0, 0), b2Vec2(0, 0)};
    bool aligned = false;  // a box whose sides run along the axes (set when it is placed)

    bool empty() const { return count == 0; }
    b2AABB bounds() const;
    // The proxy points into this shape: it must outlive the proxy.
    b2DistanceProxy proxy() const;
};

// The object's world matrix, as Object::worldMatrix, without trigonometry for unrotated levels.
Affine worldMatrixOf(const Object& o);
// The collider's shape placed by its object's world matrix (position, rotation, lossy scale).
Shape worldShape(const Collider& c);
// The same from an explicit world matrix (tests and the shape builder).
Shape placeShape(ColliderShape kind, Vec2 offset, Vec2 size, float radius, const Affine& world);
Shape circle(b2Vec2 centre, float radius);

// Closed shapes: touching boundaries overlap.
bool overlap(const Shape& a, const Shape& b);
// The same with the shapes' bounds at hand (Shape::bounds of each).
bool overlap(const Shape& a, const b2AABB& boundsA, const Shape& b, const b2AABB& boundsB);
// The point of `s` nearest `p`; `p` itself when it lies inside.
b2Vec2 nearestPoint(const Shape& s, b2Vec2 p);

// The segment p1 -> p2 entering `s`: the fraction along it. A segment starting inside is no
// hit here (callers test overlap first).
bool rayCast(const Shape& s, b2Vec2 p1, b2Vec2 p2, float* fraction);
// A circle's move, worked out once for a query that tests it against many shapes.
struct Sweep {
    Sweep(b2Vec2 from, float radius, b2Vec2 translation);
    b2Vec2 from;
    float radius;  // at least 0
    b2Vec2 translation;
    bool moves;              // a translation other than zero
    double ax, ay, bx, by;   // from and from + translation
    double invx, invy;       // 1 / (b - a) per axis; 0 along an axis it does not move on
    double length;           // |b - a|
    double scale;            // |from| + |translation|, what rounding grows with
};
// The circle of the sweep moved into `s`: the fraction of the move at first contact and the
// contact point on `s` (`point` may be null). Starting in contact is no hit here.
bool circleCast(const Shape& s, const Sweep& sweep, float* fraction, b2Vec2* point);
// What circleCast would answer, where plain geometry can tell without it: Miss, or Before (a
// hit at less than `before` along the move, which may be beyond its end). Unsure otherwise
// (shapes other than circles and unrotated boxes, a start in or near contact, a close call).
enum class CastBound { Miss, Before, Unsure };
CastBound circleCastBound(const Shape& s, const Sweep& sweep, float before);

}  // namespace eng::collision
