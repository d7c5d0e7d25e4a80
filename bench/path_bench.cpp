// Route searches on every shipped map with the enemy pool full: every ordered pair of the open
// grid points of tests/support/route_grid.h, each search timed three times (its median kept).
// Reported over all maps: the worst search (worst_us), the 99th percentile (p99_us), the
// median (median_us), the searches ending as a straight line through a wall (blocked_straight:
// give-ups, mostly) and, per map, its worst search ("worst_us 맵N") and its 99th percentile
// ("p99_us 맵N").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/route_grid.h"
#include "engine/log.h"
#include "engine/side_by_side.h"

namespace {

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_PathSearchShippedMaps(benchmark::State& state) {
    eng::setLogQuiet(true);
    auto game = std::make_unique<gamesupport::ShippedGame>("path_bench");
    if (!game->boot()) {
        state.SkipWithError(("the game did not boot: " + game->error).c_str());
        return;
    }
    game::CoreSystem* cs = game->cs;
    // at_once 0: a device with one core, where both sides of a wall are traced in turn.
    eng::SetSideBySideEnabled(state.range(0) != 0);
    std::vector<double> all;
    std::vector<std::pair<std::string, double>> worst, p99;
    int blockedStraight = 0;
    for (auto _ : state) {
        for (int stage : gamesupport::RouteStages()) {
            gamesupport::RouteMap map;
            std::string error;
            if (!gamesupport::StartRouteStage(*game, stage, &map, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            std::vector<double> mapTimes;
            for (eng::Vec2 a : map.points)
                for (eng::Vec2 b : map.points) {
                    if (a == b) continue;
                    double t[3];
                    for (double& s : t) {
                        const auto t0 = std::chrono::steady_clock::now();
                        cs->paths().FindRoute(0, a, b, false);
                        s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                    }
                    std::sort(std::begin(t), std::end(t));
                    all.push_back(t[1]);
                    mapTimes.push_back(t[1]);
                    // A give-up (or a first step finding no side) leaves the straight line through a wall.
                    if (cs->paths().rmovecountF[0] == 1 && eng::Physics::circleCast(a, cs->paths().tanksize, b - a, (b - a).length(),
                                                                            eng::Physics::layerBit(8)))
                        ++blockedStraight;
                }
            worst.emplace_back(map.name, Percentile(mapTimes, 1.0));
            p99.emplace_back(map.name, Percentile(mapTimes, 0.99));
        }
        state.SetIterationTime(0);
    }
    state.counters["worst_us"] = Percentile(all, 1.0) * 1e6;
    state.counters["p99_us"] = Percentile(all, 0.99) * 1e6;
    state.counters["median_us"] = Percentile(all, 0.5) * 1e6;
    state.counters["searches"] = static_cast<double>(all.size());
    state.counters["blocked_straight"] = blockedStraight;
    for (const auto& [name, w] : worst) state.counters["worst_us " + name] = w * 1e6;
    for (const auto& [name, p] : p99) state.counters["p99_us " + name] = p * 1e6;
    eng::SetSideBySideEnabled(true);
}
BENCHMARK(BM_PathSearchShippedMaps)->ArgName("at_once")->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
