#include "engine/collision_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/object.h"

namespace eng::collision {
namespace {

b2Transform identity() {
    b2Transform xf;
    xf.SetIdentity();
    return xf;
}

b2Vec2 toB2(Vec3 p) { return {p.x, p.y}; }

// Box2D's polygon from 4 counter-clockwise corners. Filled directly rather than through Set(),
// which rebuilds the hull and asserts on slivers.
b2PolygonShape polygon(const b2Vec2* v) {
    b2PolygonShape poly;
    poly.m_count = 4;
    poly.m_radius = 0;
    b2Vec2 sum(0, 0);
    for (int i = 0; i < 4; ++i) {
        poly.m_vertices[i] = v[i];
        const b2Vec2 edge = v[(i + 1) % 4] - v[i];
        b2Vec2 n(edge.y, -edge.x);
        n.Normalize();
        poly.m_normals[i] = n;
        sum += v[i];
    }
    poly.m_centroid = 0.25f * sum;
    return poly;
}

bool circleRay(b2Vec2 centre, float radius, const b2RayCastInput& in, float* fraction) {
    b2CircleShape c;
    c.m_p = centre;
    c.m_radius = radius;
    b2RayCastOutput out;
    if (!c.RayCast(&out, in, identity(), 0)) return false;
    *fraction = out.fraction;
    return true;
}

bool polygonRay(const b2Vec2* corners, const b2RayCastInput& in, float* fraction) {
    const b2PolygonShape poly = polygon(corners);
    b2RayCastOutput out;
    if (!poly.RayCast(&out, in, identity(), 0)) return false;
    *fraction = out.fraction;
    return true;
}

// Below this a box side or a capsule axis counts as collapsed.
constexpr float kTiny = 1e-6f;

}  // namespace

b2AABB Shape::bounds() const {
    b2AABB box;
    box.lowerBound = box.upperBound = v[0];
    for (int i = 1; i < count; ++i) {
        box.lowerBound = b2Min(box.lowerBound, v[i]);
        box.upperBound = b2Max(box.upperBound, v[i]);
    }
    const b2Vec2 r(radius, radius);
    box.lowerBound -= r;
    box.upperBound += r;
    return box;
}

b2DistanceProxy Shape::proxy() const {
    b2DistanceProxy p;
    p.Set(v, count, radius);
    return p;
}

Shape circle(b2Vec2 centre, float radius) {
    Shape s;
    s.kind = ColliderShape::Circle;
    s.count = 1;
    s.v[0] = centre;
    s.radius = radius > 0 ? radius : 0;
    return s;
}

Shape placeShape(ColliderShape kind, Vec2 offset, Vec2 size, float radius, const Affine& m) {
    Shape s;
    s.kind = kind;
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);  // world length of the local x unit
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    const b2Vec2 centre = toB2(m.apply({offset.x, offset.y, 0}));
    switch (kind) {
        case ColliderShape::Circle: {
            const float r = radius * std::max(sx, sy);
            if (!(r > 0)) return s;
            s.count = 1;
            s.v[0] = centre;
            s.radius = r;
            return s;
        }
        case ColliderShape::Box: {
            const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
            if (!(hx * sx > kTiny && hy * sy > kTiny && std::fabs(m.det()) * hx * hy > kTiny * kTiny)) return s;
            const Vec2 local[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
            for (int i = 0; i < 4; ++i) s.v[i] = toB2(m.apply({offset.x + local[i].x, offset.y + local[i].y, 0}));
            if (m.det() < 0) {  // a mirrored object turns the corners clockwise
                std::swap(s.v[1], s.v[3]);
            }
            s.count = 4;
            s.aligned = true;
            for (int i = 0; i < 4; ++i) {
                const b2Vec2 a = s.v[i], b = s.v[(i + 1) % 4];
                if (a.x != b.x && a.y != b.y) s.aligned = false;
            }
            return s;
        }
        case ColliderShape::Capsule: {
            // The axis runs along the longer side after scaling; the caps are half circles
            // of the shorter side.
            const float w = std::fabs(size.x) * sx, h = std::fabs(size.y) * sy;
            const bool vertical = h >= w;
            const float r = std::min(w, h) * 0.5f;
            if (!(r > 0)) return s;
            const float half = std::max(w, h) * 0.5f - r;
            s.radius = r;
            if (half <= kTiny) {
                s.count = 1;
                s.v[0] = centre;
                return s;
            }
            b2Vec2 axis = vertical ? b2Vec2(m.c, m.d) : b2Vec2(m.a, m.b);
            axis.Normalize();
            s.count = 2;
            s.v[0] = centre - half * axis;
            s.v[1] = centre + half * axis;
            return s;
        }
    }
    return s;
}

Affine worldMatrixOf(const Object& o) { return o.worldMatrix(); }

Shape worldShape(const Collider& c) {
    return placeShape(c.shape, c.offset, c.size, c.radius, worldMatrixOf(c.object()));
}

namespace {

enum class Quick { Apart, Meet, Unsure };

float cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }

// Is `p` inside the box by at least `slack` from every side? (Corners counter-clockwise.)
bool deepInside(const Shape& box, b2Vec2 p, float slack) {
    for (int i = 0; i < 4; ++i) {
        const b2Vec2 e = box.v[(i + 1) % 4] - box.v[i];
        const float c = cross(e, p - box.v[i]);
        if (c <= 0 || c * c < slack * slack * e.LengthSquared()) return false;
    }
    return true;
}

// The answers the exact test cannot give otherwise, found without it: boxes around the shapes
// apart, or a core point of one well inside the other. `slack` keeps every case near the
// boundary (where rounding decides) for the exact test, far beyond its rounding error.
Quick quickOverlap(const Shape& a, const b2AABB& ba, const Shape& b, const b2AABB& bb) {
    const float big = std::max({std::fabs(ba.lowerBound.x), std::fabs(ba.lowerBound.y), std::fabs(ba.upperBound.x),
                                std::fabs(ba.upperBound.y), std::fabs(bb.lowerBound.x), std::fabs(bb.lowerBound.y),
                                std::fabs(bb.upperBound.x), std::fabs(bb.upperBound.y)});
    const float slack = 1e-4f * (1 + big);
    const float gx = std::max(bb.lowerBound.x - ba.upperBound.x, ba.lowerBound.x - bb.upperBound.x);
    const float gy = std::max(bb.lowerBound.y - ba.upperBound.y, ba.lowerBound.y - bb.upperBound.y);
    if (gx > slack || gy > slack) return Quick::Apart;
    const float reach = a.radius + b.radius - slack;
    if (reach > 0) {
        const float r2 = reach * reach;
        for (int i = 0; i < a.count; ++i)
            for (int j = 0; j < b.count; ++j)
                if (b2DistanceSquared(a.v[i], b.v[j]) <= r2) return Quick::Meet;
    }
    if (b.kind == ColliderShape::Box && b.count == 4)
        for (int i = 0; i < a.count; ++i)
            if (deepInside(b, a.v[i], slack)) return Quick::Meet;
    if (a.kind == ColliderShape::Box && a.count == 4)
        for (int j = 0; j < b.count; ++j)
            if (deepInside(a, b.v[j], slack)) return Quick::Meet;
    return Quick::Unsure;
}

}  // namespace

bool overlap(const Shape& a, const Shape& b) {
    if (a.empty() || b.empty()) return false;
    return overlap(a, a.bounds(), b, b.bounds());
}

bool overlap(const Shape& a, const b2AABB& boxA, const Shape& b, const b2AABB& boxB) {
    if (a.empty() || b.empty()) return false;
    if (a.count == 1 && b.count == 1) {
        const float r = a.radius + b.radius;
        return b2DistanceSquared(a.v[0], b.v[0]) <= r * r;
    }
    switch (quickOverlap(a, boxA, b, boxB)) {
        case Quick::Apart: return false;
        case Quick::Meet: return true;
        case Quick::Unsure: break;
    }
    b2DistanceInput in;
    in.proxyA = a.proxy();
    in.proxyB = b.proxy();
    in.transformA = in.transformB = identity();
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance <= a.radius + b.radius + 10.0f * b2_epsilon;
}

b2Vec2 nearestPoint(const Shape& s, b2Vec2 p) {
    if (s.empty()) return p;
    b2Vec2 core;
    float d;
    if (s.count == 1) {
        core = s.v[0];
        d = b2Distance(p, core);
    } else {
        b2DistanceInput in;
        in.proxyA = s.proxy();
        in.proxyB.Set(&p, 1, 0);
        in.transformA = in.transformB = identity();
        in.useRadii = false;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        core = out.pointA;
        d = out.distance;
    }
    if (d <= s.radius) return p;
    return core + (s.radius / d) * (p - core);
}

namespace {
bool rayCastNear(const Shape& s, b2Vec2 p1, b2Vec2 p2, float* fraction) {
    if (b2DistanceSquared(p1, p2) <= 0) return false;
    b2RayCastInput in;
    in.p1 = p1;
    in.p2 = p2;
    in.maxFraction = 1;
    if (s.kind == ColliderShape::Box) return polygonRay(s.v, in, fraction);
    if (s.count == 1) return circleRay(s.v[0], s.radius, in, fraction);
    // A capsule: its two end circles and the rectangle between them; the first entry wins.
    b2Vec2 dir = s.v[1] - s.v[0];
    dir.Normalize();
    const b2Vec2 n = s.radius * b2Vec2(-dir.y, dir.x);
    const b2Vec2 body[4] = {s.v[0] - n, s.v[1] - n, s.v[1] + n, s.v[0] + n};
    bool hit = false;
    float best = 1, f;
    if (circleRay(s.v[0], s.radius, in, &f) && f <= best) { best = f; hit = true; }
    if (circleRay(s.v[1], s.radius, in, &f) && f <= best) { best = f; hit = true; }
    if (polygonRay(body, in, &f) && f <= best) { best = f; hit = true; }
    if (hit) *fraction = best;
    return hit;
}
}  // namespace

// Box2D's ray tests lose precision with the ray's distance from the shape (a circle's test
// subtracts squares of it), so a far ray starts over near the shape, at a box around it.
bool rayCast(const Shape& s, b2Vec2 p1, b2Vec2 p2, float* fraction) {
    if (s.empty() || b2DistanceSquared(p1, p2) <= 0) return false;
    b2AABB box = s.bounds();
    const b2Vec2 ext = box.GetExtents();
    const float margin = std::max(ext.x, ext.y) + 1e-3f;
    box.lowerBound -= b2Vec2(margin, margin);
    box.upperBound += b2Vec2(margin, margin);
    if (box.Contains(b2AABB{p1, p1})) return rayCastNear(s, p1, p2, fraction);
    b2RayCastInput in;
    in.p1 = p1;
    in.p2 = p2;
    in.maxFraction = 1;
    b2RayCastOutput entry;
    if (!box.RayCast(&entry, in)) return false;
    const float t0 = entry.fraction;
    float f;
    if (!rayCastNear(s, p1 + t0 * (p2 - p1), p2, &f)) return false;
    *fraction = t0 + f * (1 - t0);
    return true;
}

namespace {

// Plain geometry in doubles, for what the casts can tell without Box2D's general cast.
struct P {
    double x, y;
};
P toP(b2Vec2 v) { return {v.x, v.y}; }
P sub(P a, P b) { return {a.x - b.x, a.y - b.y}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double crossP(P a, P b) { return a.x * b.y - a.y * b.x; }

// The square of the distance from p to the segment a -> b, and the distance.
double pointSegment2(P p, P a, P b) {
    const P ab = sub(b, a), ap = sub(p, a);
    const double len2 = dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
    const P d{ap.x - t * ab.x, ap.y - t * ab.y};
    return dot(d, d);
}
double pointSegment(P p, P a, P b) { return std::sqrt(pointSegment2(p, a, b)); }

// Touching or collinear counts as crossing: the distance is then taken as 0, which only ever
// sends a case on to the general cast.
bool segmentsCross(P a, P b, P c, P d) {
    const double d1 = crossP(sub(b, a), sub(c, a)), d2 = crossP(sub(b, a), sub(d, a));
    const double d3 = crossP(sub(d, c), sub(a, c)), d4 = crossP(sub(d, c), sub(b, c));
    return d1 * d2 <= 0 && d3 * d4 <= 0;
}

double segmentSegment(P a, P b, P c, P d) {
    if (segmentsCross(a, b, c, d)) return 0;
    return std::min({pointSegment(a, c, d), pointSegment(b, c, d), pointSegment(c, a, b), pointSegment(d, a, b)});
}

// Where along the sweep (0..1) its centre first enters the box lo..hi; -1: never.
double enterBox(const Sweep& sw, P lo, P hi) {
    double t0 = 0, t1 = 1;
    auto slab = [&](double from, double to, double inv, double l, double h) {
        if (to == from) return from >= l && from <= h;
        double e0 = (l - from) * inv, e1 = (h - from) * inv;
        if (e0 > e1) std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        return t0 <= t1;
    };
    if (!slab(sw.ax, sw.bx, sw.invx, lo.x, hi.x) || !slab(sw.ay, sw.by, sw.invy, lo.y, hi.y)) return -1;
    return t0;
}

// The distance from the segment a -> b to the core of `s`: its point, its axis, or the area
// of its box.
double coreDistance(const Shape& s, P a, P b) {
    if (s.count == 1) return pointSegment(toP(s.v[0]), a, b);
    if (s.count == 2) return segmentSegment(a, b, toP(s.v[0]), toP(s.v[1]));
    bool inside = true;  // a inside the counter-clockwise corners
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < s.count; ++i) {
        const P c = toP(s.v[i]), d = toP(s.v[(i + 1) % s.count]);
        if (crossP(sub(d, c), sub(a, c)) < 0) inside = false;
        best = std::min(best, segmentSegment(a, b, c, d));
    }
    return inside ? 0 : best;
}

// The bounds of an unrotated box: its opposite corners 0 and 2.
std::pair<P, P> alignedBounds(const Shape& s) {
    return {{std::min(s.v[0].x, s.v[2].x), std::min(s.v[0].y, s.v[2].y)},
            {std::max(s.v[0].x, s.v[2].x), std::max(s.v[0].y, s.v[2].y)}};
}

// Is the core of `s` (its point, its axis, or the area of its box) farther than `reach` from
// the sweep's path?
bool fartherThan(const Shape& s, const Sweep& sw, double reach) {
    if (s.count == 4 && s.aligned) {
        // The box grown by the reach holds every point within it: a segment missing that misses.
        const auto [lo, hi] = alignedBounds(s);
        return enterBox(sw, {lo.x - reach, lo.y - reach}, {hi.x + reach, hi.y + reach}) < 0;
    }
    if (s.count == 1) return pointSegment2(toP(s.v[0]), {sw.ax, sw.ay}, {sw.bx, sw.by}) > reach * reach;
    return coreDistance(s, {sw.ax, sw.ay}, {sw.bx, sw.by}) > reach;
}

// Box2D's cast stops where the distance between the cores comes within its tolerance of a
// target: the radii, each at least the polygon skin, less one skin. It never passes the first
// point at the target distance, and stops no earlier than the first within target plus
// tolerance. `slack` covers the rounding of both it and the plain geometry here.
struct Band {
    double target, tolerance, slack;
};
Band bandOf(const Shape& s, const Sweep& sw) {
    const double target = std::max(b2_polygonRadius, std::max(s.radius, b2_polygonRadius) +
                                                         std::max(sw.radius, b2_polygonRadius) - b2_polygonRadius);
    const double scale = sw.scale + std::fabs(s.v[0].x) + std::fabs(s.v[0].y);
    return {target, 0.5 * b2_linearSlop, 0.01 + 1e-5 * scale};
}

// Where along a -> b (0..1) the point first comes within `reach` of the circle at c; -1: never.
double enterCircle(P a, P b, P c, double reach) {
    const P d = sub(b, a), f = sub(a, c);
    const double qa = dot(d, d), qb = 2 * dot(f, d), qc = dot(f, f) - reach * reach;
    if (qc <= 0) return 0;
    const double disc = qb * qb - 4 * qa * qc;
    if (qa <= 0 || disc < 0) return -1;
    const double t = (-qb - std::sqrt(disc)) / (2 * qa);
    return t >= 0 && t <= 1 ? t : -1;
}

// A point along the sweep (0..1) within `reach` of the core of the unrotated box lo..hi, no
// later than the first such point of its sides; -1 when that is not so easily found.
double enterWithinBox(const Sweep& sw, P lo, P hi, double reach) {
    const P a{sw.ax, sw.ay}, b{sw.bx, sw.by};
    // Into the box grown by the reach: within reach unless at a corner, where the corner's
    // circle decides.
    const double t = enterBox(sw, {lo.x - reach, lo.y - reach}, {hi.x + reach, hi.y + reach});
    if (t < 0) return -1;
    const P e{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    const bool left = e.x < lo.x, right = e.x > hi.x, below = e.y < lo.y, above = e.y > hi.y;
    if (!((left || right) && (below || above))) return t;
    return enterCircle(a, b, {left ? lo.x : hi.x, below ? lo.y : hi.y}, reach);
}

}  // namespace

Sweep::Sweep(b2Vec2 from_, float radius_, b2Vec2 translation_)
    : from(from_), radius(radius_ > 0 ? radius_ : 0), translation(translation_), moves(translation_.LengthSquared() > 0) {
    const b2Vec2 to = from_ + translation_;
    ax = from_.x;
    ay = from_.y;
    bx = to.x;
    by = to.y;
    const double dx = bx - ax, dy = by - ay;
    invx = dx != 0 ? 1 / dx : 0;
    invy = dy != 0 ? 1 / dy : 0;
    length = std::sqrt(dx * dx + dy * dy);
    scale = std::fabs(from_.x) + std::fabs(from_.y) + std::fabs(translation_.x) + std::fabs(translation_.y);
}

CastBound circleCastBound(const Shape& s, const Sweep& sw, float before) {
    if (s.empty() || !sw.moves) return CastBound::Miss;
    const Band band = bandOf(s, sw);
    const double near = band.target + band.tolerance + band.slack;
    const P a{sw.ax, sw.ay}, b{sw.bx, sw.by};
    // Distances are compared as squares (the slack dwarfs what that changes of the rounding).
    const double near2 = near * near;
    double t;
    // The cast stops no later than where the core distance first reaches its target, so no
    // later than any point a little within it.
    const double within = band.target - band.slack;
    if (s.count == 1) {
        const P c = toP(s.v[0]);
        if (pointSegment2(c, a, b) > near2) return CastBound::Miss;
        // A start near contact is the cast's own case (it may call it a miss).
        const P d = sub(a, c);
        if (dot(d, d) <= near2) return CastBound::Unsure;
        t = enterCircle(a, b, c, within);
    } else if (s.count == 4 && s.aligned) {
        const auto [lo, hi] = alignedBounds(s);
        if (enterBox(sw, {lo.x - near, lo.y - near}, {hi.x + near, hi.y + near}) < 0) return CastBound::Miss;
        const double dx = std::max({lo.x - a.x, 0.0, a.x - hi.x});
        const double dy = std::max({lo.y - a.y, 0.0, a.y - hi.y});
        if (dx * dx + dy * dy <= near2) return CastBound::Unsure;
        t = enterWithinBox(sw, lo, hi, within);
    } else {
        return coreDistance(s, a, b) > near ? CastBound::Miss : CastBound::Unsure;
    }
    if (t < 0) return CastBound::Unsure;
    const double at = t * sw.length, margin = band.slack;
    return at < sw.length - margin && at < static_cast<double>(before) - margin ? CastBound::Before : CastBound::Unsure;
}

bool circleCast(const Shape& s, const Sweep& sw, float* fraction, b2Vec2* point) {
    if (s.empty() || !sw.moves) return false;
    // A circle that stays farther than the cast's reach all along its move is a miss without
    // the general cast.
    const Band band = bandOf(s, sw);
    if (fartherThan(s, sw, band.target + band.tolerance + band.slack)) return false;
    b2ShapeCastInput in;
    in.proxyA = s.proxy();
    in.proxyB.Set(&sw.from, 1, sw.radius);
    in.transformA = in.transformB = identity();
    in.translationB = sw.translation;
    b2ShapeCastOutput out;
    if (!b2ShapeCast(&out, &in)) return false;
    *fraction = out.lambda;
    // Box2D's own point sits on a skin around the shape; the point on the shape itself is the
    // one nearest the circle's centre at contact.
    if (point) *point = nearestPoint(s, sw.from + out.lambda * sw.translation);
    return true;
}

}  // namespace eng::collision
