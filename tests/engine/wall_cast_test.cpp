// Casts against walls take short cuts (a flat list of the layer's colliders, sure misses and
// sure early hits told by plain geometry): their answers must stay Box2D's cast's, bit for bit.
// Random walls and casts, many of them grazing a wall, starting against one or ending on one,
// against a reference that runs Box2D's cast on every wall.
#include <gtest/gtest.h>

#include <box2d/b2_distance.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/collision_shape.h"
#include "engine/collision_world.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace {

using eng::Vec2;
namespace col = eng::collision;

struct Rng {
    uint64_t s = 0x2545f4914f6cdd1dull;
    float next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<float>(s >> 40) / static_cast<float>(1 << 24);
    }
    float in(float lo, float hi) { return lo + (hi - lo) * next(); }
};

constexpr int kWallLayer = 8;

class WallCast : public ::testing::Test {
protected:
    eng::ManualClock clock;
    eng::Scene scene{"wall-casts"};
    std::vector<eng::Collider*> walls;
    Rng rng;

    void SetUp() override { eng::Time::reset(&clock); }
    void TearDown() override {
        scene.clear();
        eng::Time::reset(nullptr);
    }

    eng::Collider* add(eng::ColliderShape shape, Vec2 at, Vec2 size, float radius, float angle, int layer) {
        eng::Object* o = scene.createRoot("w" + std::to_string(scene.rootCount()));
        o->layer = layer;
        o->setPosition({at.x, at.y, 0});
        if (angle != 0) o->setRotation(angle);
        auto* c = o->add<eng::Collider>();
        c->shape = shape;
        c->size = size;
        c->radius = radius;
        if (layer == kWallLayer) walls.push_back(c);
        return c;
    }

    // Box2D's cast on every wall, as the casts were before their short cuts.
    eng::CastHit reference(Vec2 origin, float radius, Vec2 dir, float distance) const {
        eng::CollisionWorld::get().syncForQueries();  // its reach limit
        const b2Vec2 o(origin.x, origin.y);
        const col::Shape start = col::circle(o, radius);
        const eng::Collider* inside = nullptr;
        col::Shape insideShape;
        for (const eng::Collider* c : walls) {
            if (!c->isLive()) continue;
            const col::Shape s = col::worldShape(*c);
            if (col::overlap(start, s)) {
                inside = c;
                insideShape = s;
                break;
            }
        }
        if (inside) {
            const b2Vec2 p = col::nearestPoint(insideShape, o);
            return {const_cast<eng::Collider*>(inside), {p.x, p.y}, 0};
        }
        const float len = dir.length();
        const float reach = std::min(distance, eng::CollisionWorld::get().reachLimit(o) + radius);
        const b2Vec2 move = reach * b2Vec2(dir.x / len, dir.y / len);
        const eng::Collider* best = nullptr;
        col::Shape bestShape;
        float bestF = 1;
        for (const eng::Collider* c : walls) {
            if (!c->isLive()) continue;
            const col::Shape s = col::worldShape(*c);
            b2ShapeCastInput in;
            in.proxyA = s.proxy();
            in.proxyB.Set(&o, 1, radius);
            in.transformA.SetIdentity();
            in.transformB.SetIdentity();
            in.translationB = move;
            b2ShapeCastOutput out;
            if (b2ShapeCast(&out, &in) && (!best || out.lambda < bestF)) {
                best = c;
                bestShape = s;
                bestF = out.lambda;
            }
        }
        if (!best) return {};
        const b2Vec2 p = col::nearestPoint(bestShape, o + bestF * move);
        return {const_cast<eng::Collider*>(best), {p.x, p.y}, bestF * reach};
    }


    // Box2D's ray test on every wall, as the rays were before their short cuts.
    eng::CastHit referenceRay(Vec2 origin, Vec2 dir, float distance) const {
        eng::CollisionWorld::get().syncForQueries();
        const b2Vec2 o(origin.x, origin.y);
        for (const eng::Collider* c : walls)
            if (c->isLive() && col::overlap(col::circle(o, 0), col::worldShape(*c))) return {const_cast<eng::Collider*>(c), origin, 0};
        const float len = dir.length();
        const float reach = std::min(distance, eng::CollisionWorld::get().reachLimit(o));
        const b2Vec2 d(dir.x / len, dir.y / len);
        const b2Vec2 end = o + reach * d;
        const eng::Collider* best = nullptr;
        float bestF = 1;
        for (const eng::Collider* c : walls) {
            float f;
            if (c->isLive() && col::rayCast(col::worldShape(*c), o, end, &f) && (!best || f < bestF)) {
                best = c;
                bestF = f;
            }
        }
        if (!best) return {};
        const b2Vec2 p = o + (bestF * reach) * d;
        return {const_cast<eng::Collider*>(best), {p.x, p.y}, bestF * reach};
    }

    // Circle casts, their yes-or-no questions and rays from `origin`, each against its reference.
    void castRunFrom(Vec2 origin, int casts, int* hits) {
        const eng::LayerMask mask = eng::Physics::layerBit(kWallLayer);
        for (int n = 0; n < casts; ++n) {
            const float a = rng.in(0, 6.2831853f);
            const Vec2 dir{std::cos(a), std::sin(a)};
            const float distance = n % 7 == 0 ? 10000 : rng.in(1, 1500);
            SCOPED_TRACE(::testing::Message() << "from (" << origin.x << "," << origin.y << ") cast " << n << " dir (" << dir.x
                                              << "," << dir.y << ") length " << distance);
            if (n % 4 == 3) {
                const eng::CastHit want = referenceRay(origin, dir, distance);
                const eng::CastHit got = eng::Physics::raycast(origin, dir, distance, mask);
                ASSERT_EQ(got.collider, want.collider);
                ASSERT_EQ(got.distance, want.distance);
                ASSERT_EQ(got.point, want.point);
                continue;
            }
            // Radii that start inside a wall near the origin and smaller ones that do not.
            const float radius = n % 4 == 0 ? 35.0f : n % 4 == 1 ? 34.0f : rng.in(0, 40);
            const eng::CastHit want = reference(origin, radius, dir, distance);
            if (n % 4 == 2) {
                // Asked first without its point: the same hit, and the cast asked again after it
                // still finds the point.
                const eng::CastHit reach = eng::Physics::circleCastReach(origin, radius, dir, distance, mask);
                ASSERT_EQ(reach.distance, want.distance) << "radius " << radius;
                if (!(want && want.distance == 0)) {
                    ASSERT_EQ(reach.collider, want.collider);
                }
            }
            const eng::CastHit got = eng::Physics::circleCast(origin, radius, dir, distance, mask);
            ASSERT_EQ(got.distance, want.distance) << "radius " << radius;
            if (want && want.distance == 0) {
                // Started inside: one of the walls it starts in (the reference's pick may differ).
                ASSERT_TRUE(got.collider);
                ASSERT_TRUE(col::overlap(col::circle({origin.x, origin.y}, radius), col::worldShape(*got.collider)));
            } else {
                ASSERT_EQ(got.collider, want.collider);
                ASSERT_EQ(got.point, want.point);
            }
            *hits += want && want.distance > 0 ? 1 : 0;
            for (float before : {want.distance - 0.02f, want.distance + 0.02f, rng.in(0, 800), std::numeric_limits<float>::infinity()})
                ASSERT_EQ(eng::Physics::circleCastHitsBefore(origin, radius, dir, distance, before, mask), want && want.distance < before)
                    << "before " << before;
        }
    }
};

// A path search casts a hundred times from one point; such runs are answered from the walls
// ordered by their distance to that point. Runs from points in the open, a little off a wall
// (the larger probes start inside it) and far off the walls, while walls move, hide, return
// and come between the runs, answer as the references do.
TEST_F(WallCast, RunsOfCastsFromOnePointAnswerAsBox2DOnEveryWall) {
    for (int i = 0; i < 30; ++i) {
        const Vec2 at{rng.in(-1500, 1500), rng.in(-900, 900)};
        if (i % 4 == 3) add(eng::ColliderShape::Circle, at, {1, 1}, rng.in(10, 100), 0, kWallLayer);
        else add(eng::ColliderShape::Box, at, {rng.in(20, 400), rng.in(20, 400)}, 0.5f, 0, kWallLayer);
    }
    for (int i = 0; i < 40; ++i) add(eng::ColliderShape::Circle, {rng.in(-1500, 1500), rng.in(-900, 900)}, {1, 1}, 16, 0, 9);
    int hits = 0;
    for (int round = 0; round < 60; ++round) {
        eng::Collider* c = walls[static_cast<size_t>(round * 11) % walls.size()];
        switch (round % 4) {
            case 0: c->object().setPosition({rng.in(-1500, 1500), rng.in(-900, 900), 0}); break;
            case 1: c->object().setActive(!c->object().activeSelf()); break;
            case 2: add(eng::ColliderShape::Box, {rng.in(-1500, 1500), rng.in(-900, 900)}, {rng.in(20, 400), rng.in(20, 400)}, 0.5f, 0, kWallLayer); break;
            case 3: break;  // the same walls again
        }
        clock.advance(1.0 / 60);
        eng::Time::beginFrame();
        // Off a face of a live box by 25: inside for the tank's probe, clear for smaller ones.
        const col::Shape face = col::worldShape(*walls[static_cast<size_t>(round) % walls.size()]);
        const b2AABB box = face.bounds();
        const Vec2 points[] = {{rng.in(-1500, 1500), rng.in(-900, 900)},
                               {box.upperBound.x + 25, 0.5f * (box.lowerBound.y + box.upperBound.y)},
                               {3000, 2000}};
        for (const Vec2 p : points) {
            castRunFrom(p, 40, &hits);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(hits, 1000) << "the casts meet walls often enough to test the hits";
}

TEST_F(WallCast, ShortCutCastsAnswerAsBox2DsCastOnEveryWall) {
    // Unrotated boxes and circles (the short cuts' case), a turned box (theirs to leave to
    // Box2D), and colliders on another layer that no wall cast may see.
    for (int i = 0; i < 24; ++i) {
        const Vec2 at{rng.in(-1000, 1000), rng.in(-600, 600)};
        if (i % 3 == 2) add(eng::ColliderShape::Circle, at, {1, 1}, rng.in(10, 120), 0, kWallLayer);
        else add(eng::ColliderShape::Box, at, {rng.in(20, 300), rng.in(20, 300)}, 0.5f, 0, kWallLayer);
    }
    add(eng::ColliderShape::Box, {0, 0}, {200, 60}, 0.5f, 30, kWallLayer);
    for (int i = 0; i < 80; ++i) add(eng::ColliderShape::Circle, {rng.in(-1000, 1000), rng.in(-600, 600)}, {1, 1}, 16, 0, 9);
    const eng::LayerMask mask = eng::Physics::layerBit(kWallLayer);

    int hits = 0, grazing = 0;
    for (int n = 0; n < 6000; ++n) {
        const float radius = n % 2 ? 35.0f : 34.0f;
        // A wall's edge or corner to start against, to graze or to end on.
        const col::Shape target = col::worldShape(*walls[static_cast<size_t>(n) % walls.size()]);
        const b2AABB box = target.bounds();
        const Vec2 corner{n % 4 < 2 ? box.lowerBound.x : box.upperBound.x, n % 4 % 2 ? box.lowerBound.y : box.upperBound.y};
        Vec2 origin{rng.in(-1100, 1100), rng.in(-700, 700)};
        Vec2 dir{rng.in(-1, 1), rng.in(-1, 1)};
        float distance = rng.in(1, 3000);
        switch (n % 5) {
            case 0: break;  // anywhere
            case 1: {       // aimed to pass a corner at about the circle's radius
                const Vec2 to = corner - origin;
                const Vec2 side = Vec2{-to.y, to.x} / std::max(to.length(), 1e-3f);
                dir = to + side * (radius + rng.in(-0.05f, 0.05f));
                ++grazing;
                break;
            }
            case 2:  // starting about a radius off a face
                origin = {corner.x + (n % 4 < 2 ? -1.0f : 1.0f) * (radius + rng.in(-0.01f, 0.02f)),
                          rng.in(box.lowerBound.y, box.upperBound.y)};
                break;
            case 3: {  // ending about where it would meet the wall
                const eng::CastHit h = eng::Physics::circleCast(origin, radius, dir, distance, mask);
                if (h) distance = h.distance + rng.in(-0.01f, 0.01f);
                break;
            }
            case 4:  // long, through the whole field
                distance = 10000;
                break;
        }
        if (dir.length() == 0) continue;
        SCOPED_TRACE(::testing::Message() << "cast " << n << " from (" << origin.x << "," << origin.y << ") dir (" << dir.x
                                          << "," << dir.y << ") length " << distance << " radius " << radius);
        const eng::CastHit want = reference(origin, radius, dir, distance);
        const eng::CastHit got = eng::Physics::circleCast(origin, radius, dir, distance, mask);
        ASSERT_EQ(got.collider, want.collider);
        ASSERT_EQ(got.distance, want.distance);
        ASSERT_EQ(got.point, want.point);
        hits += want ? 1 : 0;
        // The yes-or-no question, with marks before, at and after the hit.
        for (float before : {want.distance - 0.02f, want.distance, want.distance + 0.02f, 1.0f, distance * 0.5f,
                             std::numeric_limits<float>::infinity()}) {
            const bool expect = want && want.distance < before;
            ASSERT_EQ(eng::Physics::circleCastHitsBefore(origin, radius, dir, distance, before, mask), expect)
                << "before " << before;
        }
    }
    EXPECT_GT(hits, 2000) << "the casts meet walls often enough to test the hits";
    EXPECT_GT(grazing, 1000);
}

// The last casts' answers are kept while the world stands still: a few casts asked again and
// again, twice in a row, while walls move, grow, hide, return, die or come between rounds,
// answer as the reference computes them afresh each time.
TEST_F(WallCast, CastsAskedAgainSeeEveryChangeOfTheWalls) {
    for (int i = 0; i < 12; ++i) {
        const Vec2 at{rng.in(-400, 400), rng.in(-300, 300)};
        if (i % 3 == 2) add(eng::ColliderShape::Circle, at, {1, 1}, rng.in(10, 80), 0, kWallLayer);
        else add(eng::ColliderShape::Box, at, {rng.in(20, 200), rng.in(20, 200)}, 0.5f, 0, kWallLayer);
    }
    struct Ask {
        Vec2 origin, dir;
        float distance;
    };
    std::vector<Ask> asks;  // fewer than the answers kept: each stays kept from round to round
    for (int i = 0; i < 3; ++i) asks.push_back({{rng.in(-500, 500), rng.in(-400, 400)}, {rng.in(-1, 1), rng.in(-1, 1)}, rng.in(100, 1500)});
    const eng::LayerMask mask = eng::Physics::layerBit(kWallLayer);
    int hits = 0;
    for (int round = 0; round < 400; ++round) {
        eng::Collider* c = walls[static_cast<size_t>(round * 7) % walls.size()];
        eng::Object& o = c->object();
        switch (round % 5) {
            case 0: o.setPosition({rng.in(-400, 400), rng.in(-300, 300), 0}); break;
            case 1: c->size = {rng.in(20, 200), rng.in(20, 200)}; c->radius = rng.in(10, 80); break;
            case 2: o.setActive(!o.activeSelf()); break;
            case 3:
                if (walls.size() > 8) {
                    std::erase(walls, c);
                    o.destroy();
                    scene.runRemovals();
                }
                break;
            case 4: add(round % 2 ? eng::ColliderShape::Circle : eng::ColliderShape::Box, {rng.in(-400, 400), rng.in(-300, 300)},
                        {rng.in(20, 200), rng.in(20, 200)}, rng.in(10, 80), 0, kWallLayer);
                break;
        }
        if (round % 3 == 0) {  // moves are seen from the next frame on
            clock.advance(1.0 / 60);
            eng::Time::beginFrame();
        }
        for (size_t i = 0; i < asks.size(); ++i) {
            const Ask& a = asks[i];
            const float radius = i % 2 ? 35.0f : 34.0f;
            SCOPED_TRACE(::testing::Message() << "round " << round << " cast " << i);
            // Only moves already seen are in the answer: the reference asks at a new frame.
            const eng::CastHit want = round % 3 == 0 ? reference(a.origin, radius, a.dir, a.distance) : eng::CastHit{};
            for (int twice = 0; twice < 2; ++twice) {
                const eng::CastHit got = eng::Physics::circleCast(a.origin, radius, a.dir, a.distance, mask);
                if (round % 3 != 0) continue;
                ASSERT_EQ(got.distance, want.distance);
                if (want && want.distance == 0) {
                    // Started inside: one of the walls it starts in (the reference's pick may differ).
                    ASSERT_TRUE(got.collider);
                    ASSERT_TRUE(col::overlap(col::circle({a.origin.x, a.origin.y}, radius), col::worldShape(*got.collider)));
                } else {
                    ASSERT_EQ(got.collider, want.collider);
                    ASSERT_EQ(got.point, want.point);
                }
                for (float before : {want.distance - 0.02f, want.distance + 0.02f, std::numeric_limits<float>::infinity()})
                    ASSERT_EQ(eng::Physics::circleCastHitsBefore(a.origin, radius, a.dir, a.distance, before, mask),
                              want && want.distance < before);
            }
            hits += want ? 1 : 0;
        }
    }
    EXPECT_GT(hits, 100) << "the casts meet walls often enough to test the hits";
}

}  // namespace
