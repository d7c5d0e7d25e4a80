// Costs of the engine's per-frame work on scenes the size of the main scene.
#include <benchmark/benchmark.h>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace {

// Minimal per-frame work: at 1/60 s a frame each tick adds 1.5 to the angle and writes it to the
// object.
struct Spinner : eng::Component<Spinner> {
    static constexpr const char* kType = "BenchSpinner";
    float angle = 0;
    void Tick() override {
        angle += eng::Time::deltaTime() * 90.0f;
        object().setLocalRotation(angle);
    }
};

// A routine that never ends. Its 0.05 s wait spans about three frames of 1/60 s, so most frames
// find it still waiting.
struct Waiter : eng::Component<Waiter> {
    static constexpr const char* kType = "BenchWaiter";
    int rounds = 0;
    eng::Routine loop() {
        while (true) {
            co_await eng::WaitSeconds{0.05};
            ++rounds;
        }
    }
    void OnBegin() override { StartRoutine(loop()); }
};

// `live` ticking objects in a tree of `total`, the rest hidden (as pools and inventory cells are).
void buildScene(eng::Scene& scene, int total, int live) {
    eng::Object* root = scene.createRoot("root");
    eng::Object* on = root->createChild("on");
    eng::Object* off = root->createChild("off");
    off->setActive(false);
    for (int i = 0; i < total; ++i) {
        // The first `live` indices go under the active branch and the rest under the hidden one;
        // BM_FindByPath relies on this to find o1999 under off.
        eng::Object* parent = i < live ? on : off;
        eng::Object* o = parent->createChild("o" + std::to_string(i));
        o->add<Spinner>();
        // Every tenth object also waits: with 200 live objects, 20 of them do.
        if (i % 10 == 0) o->add<Waiter>();
        o->createChild("child");
    }
}

void BM_FrameTickAndRoutines(benchmark::State& state) {
    eng::ManualClock clock;
    eng::Time::reset(&clock);
    eng::Scene scene("bench");
    buildScene(scene, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        eng::Time::beginFrame();
        // Begins come first because Waiter starts its routine in OnBegin; before that, runRoutines
        // has nothing of its to resume.
        scene.runBegins();
        scene.runTicks();
        scene.runRoutines();
        scene.runRemovals();
    }
}
BENCHMARK(BM_FrameTickAndRoutines)->Args({1000, 200})->Args({5000, 500})->Args({5000, 2000})->Unit(benchmark::kMicrosecond);

void BM_FindByPath(benchmark::State& state) {
    eng::Scene scene("bench");
    buildScene(scene, 2000, 100);
    // The target sits below the last of 1900 objects created under the hidden branch.
    // DoNotOptimize keeps the compiler from dropping the unused result.
    for (auto _ : state) benchmark::DoNotOptimize(scene.find("root / off / o1999 / child"));
}
BENCHMARK(BM_FindByPath)->Unit(benchmark::kMicrosecond);

void BM_CloneTree(benchmark::State& state) {
    eng::Scene scene("bench");
    eng::Object* root = scene.createRoot("root");
    eng::Object* tpl = root->createChild("tpl");
    tpl->setActive(false);
    for (int i = 0; i < 20; ++i) tpl->createChild("c" + std::to_string(i))->add<Spinner>();
    for (auto _ : state) {
        eng::Object* copy = tpl->cloneInto(root);
        copy->destroy();
        // The copy is removed within the iteration, so the root does not grow from one clone to
        // the next; the time therefore covers cloning, destroying and removal.
        scene.runRemovals();
    }
}
BENCHMARK(BM_CloneTree)->Unit(benchmark::kMicrosecond);

}  // namespace
