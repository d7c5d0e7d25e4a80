// One battle frame drawn at each graphics quality, in the same run: the shipped game on stage 1
// in a 1600 x 900 window (SDL's dummy video driver, so the software renderer draws every
// frame), the first waves on the field. Quality 1 draws the scene 960 pixels wide and scales
// it up; quality 3 (1920 wide) draws at the window's own 1600. Each timed iteration is one whole
// engine frame and its drawing, as the window loop runs them. Reported: the median frame (median_us) and the drawing
// size.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "ui/settings.h"
#include "../tests/support/shipped_game.h"
#include "core/core_system.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "battle/battle_director.h"

namespace {

constexpr int kWarmFrames = 20 * 60;  // twenty seconds of battle: the first waves walk

struct DrawnBattle {
    gamesupport::ShippedGame game{"quality_bench"};
    std::string error;

    bool Start() {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        game.headless = false;
        if (!game.boot()) {
            error = "the game did not boot: " + game.error;
            return false;
        }
        eng::Renderer::setVSync(false);  // time the drawing, not the wait for the display
        game.cs->g_gamelevel = 0;
        if (!game.cs->battle().GameStart()) {
            error = "stage 1 did not start";
            return false;
        }
        game.cs->battle().SetMonsterSkip(5);
        game.cs->battle().GetMonsterSkip();
        for (int i = 0; i < kWarmFrames; ++i) Frame();
        return true;
    }

    double Frame() {
        game.cs->g_playerhp = 1e6f;  // the battle goes on whatever leaks
        game.clock.advance(1.0 / 60);
        const auto t0 = std::chrono::steady_clock::now();
        eng::Engine::frame();
        if (eng::Scene* scene = eng::Engine::scene()) eng::Renderer::present(*scene);
        const auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(t1 - t0).count();
    }
};

void BM_BattleFrameAtQuality(benchmark::State& state) {
    eng::setLogQuiet(true);
    auto battle = std::make_unique<DrawnBattle>();
    if (!battle->Start()) {
        state.SkipWithError(battle->error.c_str());
        return;
    }
    battle->game.cs->settings().SetGrapQual(static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i) battle->Frame();  // new rasters for the new size
    std::vector<double> samples;
    for (auto _ : state) {
        const double s = battle->Frame();
        state.SetIterationTime(s);
        samples.push_back(s);
        if (battle->game.cs->g_gamestart != 1) {
            state.SkipWithError("the battle ended during the run");
            break;
        }
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples.empty() ? 0 : samples[samples.size() / 2] * 1e6;
    const eng::Vec2 drawn = eng::Renderer::screenSize();
    state.counters["draw_w"] = drawn.x;
    state.counters["draw_h"] = drawn.y;
    state.counters["monsters"] = battle->game.enemies(false);
}
BENCHMARK(BM_BattleFrameAtQuality)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
