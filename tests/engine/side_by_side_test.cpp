// Two pieces of work at once, and the physics queries that a route search runs on both.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/collider.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/side_by_side.h"
#include "engine/time.h"

namespace {

bool TwoCores() { return std::thread::hardware_concurrency() >= 2; }

// Every pair runs both pieces once, the first here, the second on the helper unless it was
// taken back: from the first pair on (the helper may not have started when the first is handed
// over), in bursts of thousands, and with pauses long enough for the helper to fall asleep.
TEST(SideBySide, RunsBothPiecesOfEveryPairOnceTheSecondMostlyOnTheHelper) {
    if (!TwoCores()) GTEST_SKIP() << "one core: pairs run on the caller";
    const std::thread::id caller = std::this_thread::get_id();
    const uint64_t before = eng::PairsRunOnHelper();
    uint64_t elsewhere = 0;
    for (int n = 0; n < 5200; ++n) {
        if (n >= 5000) std::this_thread::sleep_for(std::chrono::microseconds(500));
        std::atomic<int> here{0}, there{0};
        std::thread::id hereOn, thereOn;
        eng::SideBySide(
            [&] {
                ++here;
                hereOn = std::this_thread::get_id();
                // Every other pair gives the helper a moment to take its piece (on a busy
                // machine it may not get one); the others are mostly taken back.
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
                while (n % 2 == 0 && there.load() == 0 && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            },
            [&] {
                ++there;
                thereOn = std::this_thread::get_id();
            });
        ASSERT_EQ(here.load(), 1) << "pair " << n;
        ASSERT_EQ(there.load(), 1) << "pair " << n;
        ASSERT_EQ(hereOn, caller);
        elsewhere += thereOn != caller ? 1 : 0;
    }
    EXPECT_EQ(eng::PairsRunOnHelper() - before, elsewhere) << "the count is of pieces the helper ran";
    EXPECT_GT(elsewhere, 0u);
}

// Switched off, or asked for from inside a pair (on either side), both pieces run on the
// asking thread, the first first.
TEST(SideBySide, RunsOnTheCallerWhenOffOrNested) {
    std::vector<std::string> order;
    eng::SetSideBySideEnabled(false);
    eng::SideBySide([&] { order.push_back("a"); }, [&] { order.push_back("b"); });
    eng::SetSideBySideEnabled(true);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));

    std::atomic<int> inner{0};
    std::thread::id outerThere, innerThere;
    eng::SideBySide(
        [&] { eng::SideBySide([&] { ++inner; }, [&] { ++inner; }); },
        [&] {
            outerThere = std::this_thread::get_id();
            eng::SideBySide([&] { ++inner; }, [&] { ++inner; innerThere = std::this_thread::get_id(); });
        });
    EXPECT_EQ(inner.load(), 4);
    EXPECT_EQ(innerThere, outerThere) << "a pair asked for on the helper runs there";
}

constexpr int kWallLayer = 8;

struct Query {
    eng::Vec2 from, dir;
    float radius, distance;
};

struct Answer {
    eng::Collider* collider = nullptr;
    eng::Vec2 point{};
    float distance = 0;
    bool before = false;
    bool operator==(const Answer&) const = default;
};

// Runs of casts from one point each (long enough for the per-point lists the queries keep).
std::vector<Query> RunsFrom(std::vector<eng::Vec2> points, float turn) {
    std::vector<Query> out;
    for (const eng::Vec2 p : points)
        for (int i = 0; i < 24; ++i) {
            const float a = turn + 0.26f * static_cast<float>(i);
            out.push_back({p, {std::cos(a), std::sin(a)}, i % 3 == 0 ? 35.0f : 20.0f, i % 5 == 0 ? 10000.0f : 700.0f});
        }
    return out;
}

std::vector<Answer> Ask(const std::vector<Query>& qs) {
    const eng::LayerMask mask = eng::Physics::layerBit(kWallLayer);
    std::vector<Answer> out;
    for (const Query& q : qs) {
        const eng::CastHit h = eng::Physics::circleCast(q.from, q.radius, q.dir, q.distance, mask);
        const eng::CastHit r = eng::Physics::raycast(q.from, q.dir, q.distance, mask);
        const bool before = eng::Physics::circleCastHitsBefore(q.from, q.radius + 1, q.dir, q.distance, 300, mask);
        out.push_back({h.collider, h.point, h.distance, before});
        out.push_back({r.collider, r.point, r.distance, false});
    }
    return out;
}

// The queries keep what they learnt of the last point asked; asked from two threads at once,
// each thread's answers are the ones it gets alone.
TEST(SideBySide, WallQueriesFromBothThreadsAnswerAsFromOne) {
    eng::ManualClock clock;
    eng::Time::reset(&clock);
    eng::Scene scene("two-threads");
    for (int i = 0; i < 40; ++i) {
        eng::Object* o = scene.createRoot("w" + std::to_string(i));
        o->layer = kWallLayer;
        o->setPosition({static_cast<float>((i * 397) % 2600 - 1300), static_cast<float>((i * 211) % 1600 - 800), 0});
        auto* c = o->add<eng::Collider>();
        c->shape = i % 4 == 3 ? eng::ColliderShape::Circle : eng::ColliderShape::Box;
        c->size = {static_cast<float>(40 + (i * 37) % 300), static_cast<float>(40 + (i * 53) % 300)};
        c->radius = 30;
    }
    const std::vector<Query> left = RunsFrom({{-900, -500}, {-200, 100}, {300, -600}, {40, 40}}, 0.1f);
    const std::vector<Query> right = RunsFrom({{800, 500}, {-600, 650}, {1100, -100}, {41, 40}}, 1.7f);
    const std::vector<Answer> wantLeft = Ask(left), wantRight = Ask(right);
    int hits = 0;
    for (const Answer& a : wantLeft) hits += a.collider ? 1 : 0;
    ASSERT_GT(hits, 50) << "the queries meet walls";

    eng::Physics::readyForQueries(eng::Physics::layerBit(kWallLayer));
    int differ = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<Answer> gotLeft, gotRight;
        eng::SideBySide([&] { gotLeft = Ask(left); }, [&] { gotRight = Ask(right); });
        differ += gotLeft != wantLeft ? 1 : 0;
        differ += gotRight != wantRight ? 1 : 0;
    }
    EXPECT_EQ(differ, 0);
    scene.clear();
    eng::Time::reset(nullptr);
}

}  // namespace
