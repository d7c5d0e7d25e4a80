// Cost of the collision step on a battle: moving enemy circles (one contact group) against
// tower range circles (another) and bullets, in a 1600 x 900 field.
// Reported: the step's median over the timed frames (median_us), and the pairs touching.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/collision_world.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace {

// Only the enemy layer's bit is turned into a mask below: towers and bullets look for enemies,
// while enemies accept every layer.
constexpr int kEnemyLayer = 9, kRangeLayer = 10, kBulletLayer = 11;
constexpr float kHalfW = 800, kHalfH = 450;

// A fixed seed gives every run the same field, so timings can be compared. The seed must not be
// zero: shifts and xors of zero stay zero.
struct Rng {
    uint64_t s = 0x9e3779b97f4a7c15ull;
    float next() {  // 0..1
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // The shift leaves the top 24 bits, which a float holds exactly, so the result can be 0
        // but stays below 1; 8388608 of 16777216 gives 0.5.
        return static_cast<float>(s >> 40) / static_cast<float>(1 << 24);
    }
    float in(float lo, float hi) { return lo + (hi - lo) * next(); }
};

// A seeded field of circles and the frame that drives it. Both vectors hold plain pointers to
// colliders in the scene; each bullet is in both, and towers are in neither because they stand
// still.
struct Battle {
    eng::ManualClock clock;
    eng::Scene scene{"bench"};
    std::vector<eng::Collider*> movers;
    std::vector<eng::Collider*> bullets;
    Rng rng;

    eng::Collider* circle(eng::Object* parent, const std::string& name, eng::Vec2 at, float r, int layer, int group,
                          eng::LayerMask mask) {
        eng::Object* o = parent->createChild(name);
        o->layer = layer;
        o->setPosition({at.x, at.y, 0});
        auto* c = o->add<eng::Collider>();
        c->shape = eng::ColliderShape::Circle;
        c->radius = r;
        c->contactGroup = group;
        c->mask = mask;
        return c;
    }
    eng::Vec2 heading(float speed) {
        const float a = rng.in(0, 6.2831853f);
        return {std::cos(a) * speed, std::sin(a) * speed};
    }

    // Draws come from one generator in a fixed order (x, y, speed, angle for an enemy), enemies
    // before bullets, so another enemy count also changes where the bullets start.
    Battle(int enemies, int ranges, int bulletCount) {
        eng::Time::reset(&clock);
        eng::Object* root = scene.createRoot("Battle");
        eng::Object* enemyRoot = root->createChild("Enemies");
        eng::Object* towerRoot = root->createChild("Towers");
        eng::Object* bulletRoot = root->createChild("Bullets");
        const eng::LayerMask enemyBit = eng::Physics::layerBit(kEnemyLayer);
        for (int i = 0; i < enemies; ++i) {
            auto* c = circle(enemyRoot, "enemy", {rng.in(-kHalfW, kHalfW), rng.in(-kHalfH, kHalfH)}, 16, kEnemyLayer, 1,
                             eng::kAllLayers);
            c->velocity = heading(rng.in(40, 100));
            movers.push_back(c);
        }
        // Towers on an 8 x 5 grid, each sensing enemies only.
        for (int i = 0; i < ranges; ++i) {
            // Cells are 200 x 180, which tiles 1600 x 900. Tower 9 is column 1, row 1, so its
            // centre is (-500, -180). From index 40 on the rows wrap and towers stack on earlier
            // ones.
            const eng::Vec2 at{-kHalfW + (static_cast<float>(i % 8) + 0.5f) * 200, -kHalfH + (static_cast<float>(i / 8 % 5) + 0.5f) * 180};
            circle(towerRoot, "range", at, 150, kRangeLayer, 2, enemyBit);
        }
        for (int i = 0; i < bulletCount; ++i) {
            auto* c = circle(bulletRoot, "bullet", {rng.in(-kHalfW, kHalfW), rng.in(-kHalfH, kHalfH)}, 4, kBulletLayer, 3,
                             enemyBit);
            c->velocity = heading(400);
            movers.push_back(c);
            bullets.push_back(c);
        }
    }

    // The game's own code: keeps the movers in the field.
    void bounce() {
        for (eng::Collider* c : movers) {
            const eng::Vec3 p = c->object().localPosition();
            // The sign flips only while the mover is still heading outward. At x = 803 a velocity
            // of 60 becomes -60, and if the next frame still finds it outside, it is left alone;
            // testing the position alone would flip it back and trap it at the edge.
            if ((p.x < -kHalfW && c->velocity.x < 0) || (p.x > kHalfW && c->velocity.x > 0)) c->velocity.x = -c->velocity.x;
            if ((p.y < -kHalfH && c->velocity.y < 0) || (p.y > kHalfH && c->velocity.y > 0)) c->velocity.y = -c->velocity.y;
        }
    }

    // Returns the seconds spent in the collision step alone; bouncing, the clock and removals stay
    // outside the two readings. The clock must advance before beginFrame for the frame to see the
    // new 1/60 s.
    double frame() {
        bounce();
        clock.advance(1.0 / 60);
        eng::Time::beginFrame();
        const auto t0 = std::chrono::steady_clock::now();
        eng::Physics::step(scene);
        const auto t1 = std::chrono::steady_clock::now();
        scene.runRemovals();
        return std::chrono::duration<double>(t1 - t0).count();
    }
};

// Sorts the caller's samples in place; an even count takes the upper middle one, index 2 of 4. The
// touching count comes from the shared collision world as the last frame left it, so call this
// while the battle still exists.
void report(benchmark::State& state, std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples.empty() ? 0 : samples[samples.size() / 2] * 1e6;
    state.counters["touching"] = static_cast<double>(eng::CollisionWorld::get().touchingCount());
}

void BM_CollisionStep(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), 40, static_cast<int>(state.range(1)));
    for (int i = 0; i < 30; ++i) battle.frame();  // settle the tree and the pairs
    std::vector<double> samples;
    for (auto _ : state) {
        const double s = battle.frame();
        // The benchmarks are registered with manual time, so this value, not the loop's wall time,
        // is what the library records.
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    report(state, samples);
}
// Args: enemies, bullets. Without bullets it is the sensor workload of the engine notes.
BENCHMARK(BM_CollisionStep)
    ->ArgNames({"enemies", "bullets"})
    ->Args({200, 200})->Args({500, 200})->Args({1000, 200})
    ->Args({200, 0})->Args({500, 0})->Args({1000, 0})
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same with bullets coming and going as a pool does: 10 hidden and 10 shown a frame.
void BM_CollisionStepWithPooledBullets(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), 40, 200);
    for (int i = 0; i < 30; ++i) battle.frame();
    std::vector<double> samples;
    size_t next = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) {
            // One index walks the ring of 200 bullets, hiding at next and showing 100 further on.
            // The first ten frames hide 0 to 99 while showing bullets that are already active;
            // from then on 100 stay hidden, as frame 11 hides 100 to 109 and shows 0 to 9.
            battle.bullets[next % battle.bullets.size()]->object().setActive(false);
            battle.bullets[(next + 100) % battle.bullets.size()]->object().setActive(true);
            ++next;
        }
        const auto t1 = std::chrono::steady_clock::now();
        // The cost of switching the bullets is added to the step's, since frame() times only the
        // step.
        const double s = std::chrono::duration<double>(t1 - t0).count() + battle.frame();
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    report(state, samples);
}
BENCHMARK(BM_CollisionStepWithPooledBullets)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
