// Start-up from nothing to the title screen, headless and in-process: the engine, the boot
// scene handing over to the main scene, the language pass over the three packs, the data
// build with the twelve item lists, the load with the twelve wave scripts, the after-load
// set-up with the pools, until the title waits for its touch.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/core_system.h"
#include "app/game_components.h"
#include "core/round_scripts.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "platform/device.h"
#include "ui/language.h"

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
        const bool items = titled && !cs->itemdata.empty() && !cs->language().langNnodes.empty() && !cs->language().langAnodes.empty() &&
                           !cs->language().langInodes.empty();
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

// The whole process, as a player's start costs it: loading and linking the program, the
// engine, the start-up to the title (checked by the title's text), and the exit. Argument 0
// quits at once (a bare start), 1 runs to the title.
void BM_ProcessStart(benchmark::State& state) {
    const bool toTitle = state.range(0) == 1;
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("km_process_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string script = (work / "script.txt").string();
    {
        std::ofstream out(script);
        // The in-process start-up reaches the title in 71 frames; one more frame shows it.
        if (toTitle) out << "frames 72\nexpect-text \"전체오브젝트 / 로드게임 / 로딩게이지 / 안내\" 화면을 터치해주세요.\n";
        out << "quit\n";
    }
    const std::string user = (work / "user").string();
    // KM_BENCH_GAME names another build of the game (to compare two builds in one run).
    const char* other = std::getenv("KM_BENCH_GAME");
    std::string binary = other && *other ? other : KM_GAME_BINARY, dash = "--headless", scriptOpt = "--script", userOpt = "--user-dir";
    char* argv[] = {binary.data(), dash.data(), scriptOpt.data(), const_cast<char*>(script.c_str()), userOpt.data(),
                    const_cast<char*>(user.c_str()), nullptr};
    std::string lang = "LANG=ko_KR.UTF-8", video = "SDL_VIDEODRIVER=dummy", audio = "SDL_AUDIODRIVER=dummy";
    char* envp[] = {lang.data(), video.data(), audio.data(), nullptr};
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(user);  // a first start every time
        state.ResumeTiming();
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp) != 0) {
            state.SkipWithError("the game could not be started");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not reach the title");
            break;
        }
    }
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_ProcessStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)
    ->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

namespace {

// The twelve wave scripts the load reads (block 0: stages 1..10, 70 and 71).
void BM_WaveScriptsOfTheLoad(benchmark::State& state) {
    eng::setLogQuiet(true);
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.userDir = (std::filesystem::temp_directory_path() / ("km_wave_bench_" + std::to_string(::getpid()))).string();
    std::string error;
    if (!eng::Engine::init(cfg, &error)) {
        state.SkipWithError(("the engine did not start: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        auto scripts = std::make_unique<game::RoundScripts>();
        if (!scripts->GetcRoundXml(0, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(scripts);
    }
    eng::Engine::shutdown();
    std::filesystem::remove_all(cfg.userDir);
    eng::setLogQuiet(false);
}
BENCHMARK(BM_WaveScriptsOfTheLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
