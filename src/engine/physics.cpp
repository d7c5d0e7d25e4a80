#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/collision_shape.h"
#include "engine/collision_world.h"
#include "engine/engine.h"

namespace eng {
namespace {

struct LayerName {
    std::string_view name;
    int index;
};
constexpr LayerName kLayers[] = {{"Default", 0}, {"bolck", 8}};

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 toVec(b2Vec2 v) { return {v.x, v.y}; }

// The unit direction and the reach of a cast; reach 0 for a zero or unusable direction.
std::pair<b2Vec2, float> sweep(const CollisionWorld& w, b2Vec2 origin, float extra, Vec2 direction, float distance) {
    // Direction (3, 4) becomes (0.6, 0.8). The negated tests also catch NaN, and the limit cuts an
    // infinite distance down to what the world needs, with extra added for a circle's radius.
    const float len = direction.length();
    if (!(len > 0) || !std::isfinite(len) || !(distance > 0)) return {b2Vec2(0, 0), 0.0f};
    return {b2Vec2(direction.x / len, direction.y / len), std::min(distance, w.reachLimit(origin) + extra)};
}

// What rounding may take off a distance told by the boxes: a cast or ray stops no nearer to
// its origin than the gap to a collider's box less this (and a cast's radius).
float gapSlack(b2Vec2 origin, float reach) {
    return 0.1f + 1e-4f * (std::fabs(origin.x) + std::fabs(origin.y) + (std::isfinite(reach) ? reach : 0));
}

// The collider the probe starts in; the lowest slot among several, so the answer is stable.
// Casts come in runs from one point (a path search sweeps a dozen directions from each), so
// the last answer is kept while the world stands still (one per thread: queries may run on two).
int startsInside(CollisionWorld& w, const collision::Shape& probe, LayerMask mask) {
    struct Last {
        uint64_t version = ~0ull;
        LayerMask mask = 0;
        b2Vec2 at{0, 0};
        float radius = -1;
        int slot = -1;
        float clear = -1;  // the largest probe known to start clear here: smaller ones do too
    };
    thread_local Last last;
    const uint64_t version = w.version();
    const bool here = last.version == version && last.mask == mask && last.at.x == probe.v[0].x && last.at.y == probe.v[0].y;
    if (here && last.radius == probe.radius) return last.slot;
    if (here && probe.radius <= last.clear) return -1;
    int best = -1;
    const b2AABB box = probe.bounds();
    auto test = [&](int slot) {
        if ((best < 0 || slot < best) && collision::overlap(probe, w.shapeOf(slot))) best = slot;
    };
    if (const std::vector<CollisionWorld::Near>* near = w.nearOn(probe.v[0], mask)) {
        // Only a box that comes within the probe's radius can hold a shape that meets it.
        const float reach = probe.radius + gapSlack(probe.v[0], probe.radius);
        for (const CollisionWorld::Near& n : *near) {
            if (n.gap2 > reach * reach) break;
            if (b2TestOverlap(n.fat, box)) test(n.slot);
        }
    } else {
        w.query(box, mask, [&](int slot) { test(slot); });
    }
    const float clear = best >= 0 ? (here ? last.clear : -1) : std::max(probe.radius, here ? last.clear : -1);
    last = {version, mask, probe.v[0], probe.radius, best, clear};
    return best;
}

// The first hit is accepted whatever its fraction: bestF starts at 1, so a hit at the very end of
// the cast would otherwise lose. Equal fractions go to the lower slot.
bool nearer(float f, int slot, float bestF, int bestSlot) {
    return bestSlot < 0 || f < bestF || (f == bestF && slot < bestSlot);
}

// The square of the distance from p to a box (0 inside it).
float gap2To(const b2AABB& box, b2Vec2 p) {
    const float dx = std::max({box.lowerBound.x - p.x, 0.0f, p.x - box.upperBound.x});
    const float dy = std::max({box.lowerBound.y - p.y, 0.0f, p.y - box.upperBound.y});
    return dx * dx + dy * dy;
}

// Is a collider whose box lies sqrt(gap2) away farther than `d`?
bool beyond(float gap2, float d) { return d < 0 || gap2 > d * d; }

// Visits the colliders of `mask` whose boxes meet `box`, the box nearest `origin` first, while
// the gap to the box stays within the reach that `fn(slot)` returns (first `within`): a
// farther collider cannot meet what stays that close to the origin. fn returns a negative
// reach to stop.
template <class Fn>
void nearestFirst(CollisionWorld& w, b2Vec2 origin, float within, const b2AABB& box, LayerMask mask, Fn&& fn) {
    if (!(within >= 0)) return;
    float within2 = within * within;
    auto visit = [&](int slot) {
        const float next = fn(slot);
        if (!(next >= 0)) return false;
        within2 = std::min(within2, next * next);
        return true;
    };
    if (const std::vector<CollisionWorld::Near>* near = w.nearOn(origin, mask)) {
        for (const CollisionWorld::Near& n : *near) {
            if (n.gap2 > within2) return;
            if (b2TestOverlap(n.fat, box) && !visit(n.slot)) return;
        }
        return;
    }
    struct Candidate {
        float gap2;
        int slot;
    };
    thread_local std::vector<Candidate> found;
    found.clear();
    if (!w.forFewMeeting(mask, box, [&](const CollisionWorld::Few& f) {
            if (const float gap2 = gap2To(f.fat, origin); gap2 <= within2) found.push_back({gap2, f.slot});
        })) {
        w.query(box, mask, [&](int slot) {
            const float gap2 = gap2To(w.shapeOf(slot).bounds(), origin);
            if (gap2 <= within2) found.push_back({gap2, slot});
        });
    }
    if (found.size() > 1)
        std::sort(found.begin(), found.end(),
                  [](const Candidate& a, const Candidate& b) { return a.gap2 != b.gap2 ? a.gap2 < b.gap2 : a.slot < b.slot; });
    for (const Candidate& c : found)
        if (c.gap2 > within2 || !visit(c.slot)) return;
}

// What a cast met: the collider's slot (-1: nothing) and where the circle's centre stood at
// contact (the origin when it started inside). The contact point on the collider costs a
// distance query of its own, so it is found only for callers that read it.
struct Met {
    int slot = -1;
    b2Vec2 centre{0, 0};
    float distance = 0;
};
CastHit hitOf(CollisionWorld& w, const Met& m) {
    if (m.slot < 0) return {};
    return {w.colliderOf(m.slot), toVec(collision::nearestPoint(w.shapeOf(m.slot), m.centre)), m.distance};
}

// The cast itself, on a synced world.
Met castCircle(CollisionWorld& w, Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask);

}  // namespace

void Physics::install() {
    Engine::setPhysicsStep([](Scene& s) { Physics::step(s); });
}

void Physics::step(Scene& scene) { CollisionWorld::get().step(scene); }

int Physics::layerIndex(std::string_view name) {
    // The match is exact, so "default" gives -1.
    for (const LayerName& l : kLayers)
        if (l.name == name) return l.index;
    return -1;
}

CastHit Physics::raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    CollisionWorld& w = CollisionWorld::get();
    w.syncForQueries();
    const b2Vec2 o = toB2(origin);
    if (const int in = startsInside(w, collision::circle(o, 0), mask); in >= 0) return {w.colliderOf(in), origin, 0};
    const auto [dir, reach] = sweep(w, o, 0, direction, distance);
    if (reach <= 0) return {};
    const b2Vec2 end = o + reach * dir;
    int best = -1;
    float bestF = 1;
    if (const std::vector<CollisionWorld::Near>* near = w.nearOn(o, mask)) {
        // A run of rays from one point (a ring of them looking for the nearest wall): only the
        // colliders within reach, the nearest first, until none can be nearer than the hit.
        const float slack = gapSlack(o, reach);
        const b2AABB segment{b2Min(o, end), b2Max(o, end)};
        for (const CollisionWorld::Near& n : *near) {
            if (beyond(n.gap2, (best >= 0 ? bestF : 1.0f) * reach + slack)) break;
            if (!b2TestOverlap(n.fat, segment)) continue;
            float f;
            if (collision::rayCast(w.shapeOf(n.slot), o, end, &f) && nearer(f, n.slot, bestF, best)) {
                best = n.slot;
                bestF = f;
            }
        }
        if (best < 0) return {};
        return {w.colliderOf(best), toVec(o + (bestF * reach) * dir), bestF * reach};
    }
    w.rayQuery(o, end, mask, [&](int slot, float maxFraction) {
        float f;
        if (collision::rayCast(w.shapeOf(slot), o, end, &f) && nearer(f, slot, bestF, best)) {
            best = slot;
            bestF = f;
        }
        return best >= 0 ? std::max(bestF, 1e-9f) : maxFraction;  // 0 would stop the walk
    });
    if (best < 0) return {};
    return {w.colliderOf(best), toVec(o + (bestF * reach) * dir), bestF * reach};
}

namespace {

// A path search asks the same cast again (a bound it could not settle, then the cast itself;
// a waypoint's last look, then the next step's first): the last few answers are kept while
// the world stands still, by each thread for itself.
struct AskedCast {
    uint32_t digest = 0;  // of bits: most casts asked differ here, which one compare tells
    uint64_t version = ~0ull;
    LayerMask mask = 0;
    uint32_t bits[6] = {};
    Met met;
    bool pointFound = false;  // hit.point holds the contact point
    CastHit hit;

    AskedCast(const CollisionWorld& w, Vec2 origin, float radius, Vec2 direction, float distance, LayerMask m)
        : version(w.version()), mask(m) {
        const float in[6] = {origin.x, origin.y, radius, direction.x, direction.y, distance};
        std::memcpy(bits, in, sizeof bits);
        for (const uint32_t b : bits) digest = (digest << 5 | digest >> 27) ^ b;
    }
    AskedCast() = default;
    bool same(const AskedCast& o) const {
        return digest == o.digest && version == o.version && mask == o.mask &&
               std::memcmp(bits, o.bits, sizeof bits) == 0;
    }
};
struct AskedCasts {
    AskedCast last[4];
    size_t next = 0;
    AskedCast* find(const AskedCast& q) {
        for (AskedCast& a : last)
            if (a.same(q)) return &a;
        return nullptr;
    }
    AskedCast& keep(const AskedCast& q) {
        AskedCast& a = last[next];
        a = q;
        next = (next + 1) % std::size(last);
        return a;
    }
};
thread_local AskedCasts g_asked;

// The cast, asked again or done now; with its contact point when `point`.
const AskedCast& askCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask, bool point) {
    CollisionWorld& w = CollisionWorld::get();
    w.syncForQueries();
    AskedCast q(w, origin, radius, direction, distance, mask);
    AskedCast* a = g_asked.find(q);
    if (!a) {
        q.met = castCircle(w, origin, radius, direction, distance, mask);
        if (q.met.slot >= 0) q.hit = {w.colliderOf(q.met.slot), {}, q.met.distance};
        a = &g_asked.keep(q);
    }
    if (point && !a->pointFound) {
        a->hit = hitOf(w, a->met);
        a->pointFound = true;
    }
    return *a;
}

}  // namespace

CastHit Physics::circleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask) {
    return askCast(origin, radius, direction, distance, mask, true).hit;
}

CastHit Physics::circleCastReach(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask) {
    return askCast(origin, radius, direction, distance, mask, false).hit;
}

namespace {
Met castCircle(CollisionWorld& w, Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask) {
    const b2Vec2 o = toB2(origin);
    radius = radius > 0 ? radius : 0;
    const collision::Shape start = collision::circle(o, radius);
    if (const int in = startsInside(w, start, mask); in >= 0) return {in, o, 0};
    const auto [dir, reach] = sweep(w, o, radius, direction, distance);
    if (reach <= 0) return {};
    const b2Vec2 move = reach * dir;
    const collision::Sweep path(o, radius, move);
    b2AABB swept;
    swept.Combine(start.bounds(), collision::circle(o + move, radius).bounds());
    const float slack = gapSlack(o, reach);
    int best = -1;
    float bestF = 1;
    // Nearest box first: one whose box lies beyond the nearest hit so far cannot be nearer.
    const float within = reach + radius + slack;
    nearestFirst(w, o, within, swept, mask, [&](int slot) {
        float f;
        if (collision::circleCast(w.shapeOf(slot), path, &f, nullptr) && nearer(f, slot, bestF, best)) {
            best = slot;
            bestF = f;
        }
        return best >= 0 ? bestF * reach + radius + slack : within;
    });
    if (best < 0) return {};
    // The point on the shape itself nearest the circle's centre at contact (hitOf) is the
    // nearest hit's only.
    return {best, o + bestF * move, bestF * reach};
}
}  // namespace

bool Physics::circleCastHitsBefore(Vec2 origin, float radius, Vec2 direction, float distance, float before,
                                   LayerMask mask) {
    CollisionWorld& w = CollisionWorld::get();
    w.syncForQueries();
    if (const AskedCast* a = g_asked.find(AskedCast(w, origin, radius, direction, distance, mask)))
        return a->hit && a->hit.distance < before;
    const b2Vec2 o = toB2(origin);
    const float r = radius > 0 ? radius : 0;
    const collision::Shape start = collision::circle(o, r);
    if (startsInside(w, start, mask) >= 0) return 0 < before;
    const auto [dir, reach] = sweep(w, o, r, direction, distance);
    if (reach <= 0) return false;
    const b2Vec2 move = reach * dir;
    const collision::Sweep path(o, r, move);
    b2AABB swept;
    swept.Combine(start.bounds(), collision::circle(o + move, r).bounds());
    // Any one hit before the mark answers; every candidate a sure miss answers the other way.
    // A collider whose box lies beyond the mark cannot be met before it.
    bool hit = false, unsure = false;
    const float within = std::min(reach, before) + r + gapSlack(o, reach);
    nearestFirst(w, o, within, swept, mask, [&](int slot) {
        switch (collision::circleCastBound(w.shapeOf(slot), path, before)) {
            case collision::CastBound::Miss: break;
            case collision::CastBound::Before: hit = true; break;
            case collision::CastBound::Unsure: unsure = true; break;
        }
        return hit ? -1.0f : within;
    });
    if (hit || !unsure) return hit;
    const CastHit h = circleCastReach(origin, radius, direction, distance, mask);
    return h && h.distance < before;
}

void Physics::readyForQueries(LayerMask mask) {
    CollisionWorld& w = CollisionWorld::get();
    w.syncForQueries();
    w.fewOn(mask);
}

std::vector<Collider*> Physics::overlapCircle(Vec2 center, float radius, LayerMask mask) {
    CollisionWorld& w = CollisionWorld::get();
    w.syncForQueries();
    const collision::Shape probe = collision::circle(toB2(center), radius);
    std::vector<int> slots;
    w.query(probe.bounds(), mask, [&](int slot) {
        if (collision::overlap(probe, w.shapeOf(slot))) slots.push_back(slot);
    });
    // Slot order keeps the result independent of the order in which the query visits its
    // candidates.
    std::sort(slots.begin(), slots.end());
    std::vector<Collider*> out;
    out.reserve(slots.size());
    for (int s : slots) out.push_back(w.colliderOf(s));
    return out;
}

}  // namespace eng
