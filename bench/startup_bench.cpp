// Start-up from nothing to the title screen, headless and in-process: the engine, the boot
// scene handing over to the main scene, the language pass over the three packs, the data
// build with the twelve item lists, the load with the twelve wave scripts, the after-load
// set-up with the pools, until the title waits for its touch.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/core_system.h"
#include "core/game_components.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "platform/device.h"

namespace {

constexpr int kFrameLimit = 3600;  // a minute of simulated time: far past any real start-up

void BM_StartUpToTitle(benchmark::State& state) {
    eng::setLogQuiet(true);  // the scene's missing objects are logged on every start
    auto device = std::make_unique<platform::FakeDevice>();
    device->language = "ko";
    platform::Device::install(std::move(device));
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("km_startup_bench_" + std::to_string(::getpid()));
    int frames = 0;

    for (auto _ : state) {
        std::filesystem::remove_all(user);  // a first start every time: no settings, no save
        eng::ManualClock clock;
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.userDir = user.string();
        cfg.clock = &clock;
        std::string error;
        if (!eng::Engine::init(cfg, &error)) {
            state.SkipWithError(("the engine did not start: " + error).c_str());
            break;
        }
        game::registerComponents();
        if (!eng::Engine::scenes().load(game::kBootScene)) {
            eng::Engine::shutdown();
            state.SkipWithError("the boot scene did not load");
            break;
        }
        game::CoreSystem* cs = nullptr;
        for (frames = 0; frames < kFrameLimit; ++frames) {
            cs = game::CoreSystem::SharedSystem();
            if (cs && (cs->g_gameload == 2 || !cs->startuperror.empty())) break;
            clock.advance(1.0 / 60);
            eng::Engine::frame();
        }
        const bool titled = cs && cs->g_gameload == 2;
        const std::string why = cs ? cs->startuperror : std::string("no controller");
        // Every wave script of the load is in: stages 1..10, 70 and 71.
        bool scripts = titled;
        for (int stage : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 69, 70})
            scripts = scripts && cs->round_nodes[static_cast<size_t>(stage)].size() >= 1500;
        const bool items = titled && !cs->itemdata.empty() && !cs->langNnodes.empty() && !cs->langAnodes.empty() &&
                           !cs->langInodes.empty();
        eng::Engine::shutdown();
        if (!titled) {
            state.SkipWithError(("the title was not reached: " + why).c_str());
            break;
        }
        if (!scripts || !items) {
            state.SkipWithError("start-up reached the title without all its data");
            break;
        }
    }
    state.counters["frames"] = frames;
    std::filesystem::remove_all(user);
    platform::Device::install(nullptr);
    eng::setLogQuiet(false);
}

BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
