// One battle frame with the enemy pool full: the shipped game on stage 10 (six spawn points,
// the longest paths), a dense script summoning walking monsters at every spawn point on every
// step until all 200 enemies walk, the tanks firing. Each timed iteration is one whole engine
// frame: the battle tick with its 200-entry enemy pass, the attack pass and the summon step,
// the routines, the collision step with its contact events, and the removals.
// Reported: the frame's median over the timed iterations (median_us) and the monsters on the
// field (monsters, mean over the timed frames); a second benchmark times the battle tick alone,
// a third the full fight: all five slots summoned at level 5, kept alive and firing, the stage's
// towers standing and firing back (held up, so the battle never ends and they never stop), with the
// tanks on the field, the player and tower missiles in flight, the live skill and buff areas and
// the touching collider pairs counted at the end; a fourth plays three minutes of that fight
// first and times the frames at its end, so a cost that grows with the battle's length shows.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "../tests/support/shipped_game.h"
#include "core/constants.h"
#include "core/core_system.h"
#include "engine/collision_world.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/png_write.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "ui/settings.h"
#include "units/monster.h"
#include "battle/battle_director.h"

namespace {

constexpr int kStage = 9;            // "맵10": six spawn points
constexpr int kWarmFrames = 60 * 60;  // a minute of battle at most to fill the pool
// Types that keep walking: no skill timer to hold them.
constexpr int kWalkers[] = {1, 6, 7, 10, 11, 12, 14, 15};

struct Battle {
    gamesupport::ShippedGame game{"battle_bench"};
    pugi::xml_document script;
    std::string error;

    // Every step names a walker at each of the six spawn points; no wave break.
    void DenseScript() {
        pugi::xml_node root = script.append_child("root");
        for (int r = 0; r < game::Cons::maxtimeline; ++r) {
            pugi::xml_node row = root.append_child("text");
            for (int p = 1; p <= 6; ++p)
                row.append_child(("m" + std::to_string(p)).c_str()).text().set(kWalkers[(r + p) % std::size(kWalkers)]);
        }
        auto& rows = game.cs->round_nodes[kStage];
        rows.clear();
        for (pugi::xml_node row : root.children("text")) rows.push_back(row);
    }

    // fullFight: five tanks of different kinds (main gun, beam, bomb, laser, salvo), every slot
    // summoned once the pool is full and raised to in-battle level 5.
    bool Start(bool fullFight = false) {
        if (!game.boot()) {
            error = "the game did not boot: " + game.error;
            return false;
        }
        game::CoreSystem* cs = game.cs;
        if (fullFight) cs->playerdata.batchtank = {1, 4, 5, 7, 9};
        DenseScript();
        cs->g_gamelevel = kStage;
        if (!cs->battle().GameStart()) {
            error = "stage " + std::to_string(kStage + 1) + " did not start";
            return false;
        }
        // The stage's buildings leave the pool to the walkers: all 200 entries walk. The full
        // fight keeps them: its towers fire, heal and fall.
        if (!fullFight)
            for (eng::Object* e : cs->enemy)
                if (e && e->activeSelf())
                    if (auto* m = e->get<game::Monster>(); m && m->IsBuilding()) e->setActive(false);
        fight_ = fullFight;
        cs->battle().SetMonsterSkip(5);  // the goal panel's confirm ...
        cs->battle().GetMonsterSkip();   // ... and the skip button: the timeline runs at once
        for (int i = 0; i < kWarmFrames && !PoolFull(); ++i) Frame();
        if (!PoolFull()) {
            error = "the enemy pool never filled: " + std::to_string(Monsters()) + " monsters";
            return false;
        }
        if (fullFight) {
            cs->g_bolt = 1000000;
            for (int n = 2; n <= 5; ++n) cs->battle().TankSummon(n);
            for (int i = 0; i < 30; ++i) Frame();  // the summon delay
            for (int n = 1; n <= 5; ++n) cs->ingamelevel[static_cast<size_t>(n)] = 5;
            cs->playerdata.CheckAssiset(cs->ingamelevel, *cs, *cs);
            for (int i = 0; i < 120; ++i) Frame();  // every kind has fired
            // Each tank drives up to a firing tower, into its range.
            std::vector<eng::Vec3> towers;
            for (eng::Object* e : cs->enemy)
                if (e && e->activeSelf())
                    if (auto* m = e->get<game::Monster>(); m && game::Monster::FiresMissiles(m->monstername))
                        towers.push_back(e->position());
            for (int n = 1; n <= 5 && !towers.empty(); ++n) {
                const eng::Vec3 t = towers[static_cast<size_t>(n - 1) % towers.size()];
                cs->battle().SetMovePoint(n, {t.x - 200, t.y});
            }
            for (int i = 0; i < 600; ++i) Frame();  // on their way
        }
        return true;
    }

    bool PoolFull() const { return game::ObjectPools::FirstInactive(game.cs->enemy) < 0; }
    int Monsters() const { return game.enemies(false); }

    // Keeps the battle going whatever the monsters do to the base; in the full fight every
    // slot's tank stays whole on the field and the main tower stands.
    void KeepGoing() {
        game::CoreSystem* cs = game.cs;
        cs->g_playerhp = 1e6f;
        if (!fight_) return;
        for (size_t i = 0; i < cs->playingtank.size(); ++i) {
            game::PlonData& t = cs->playerdata.tank[static_cast<size_t>(cs->playerdata.batchtank[i])];
            if (t.plonhp > 0) t.plonhp = 1e6f;  // no hit or crowd of hits in one step ends it
        }
        for (eng::Object* e : cs->enemy)
            if (e && e->activeSelf())
                if (auto* m = e->get<game::Monster>(); m && m->IsBuilding()) m->monsterhp = m->monsterfullhp;
    }
    bool fight_ = false;

    double Frame() {
        KeepGoing();
        game.clock.advance(1.0 / 60);
        const auto t0 = std::chrono::steady_clock::now();
        eng::Engine::frame();
        const auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(t1 - t0).count();
    }

    // The same frame with only the battle tick timed: the engine's frame runs with the
    // controller's Tick held back by its re-entry guard, then the tick runs on its own.
    double TickOnly() {
        KeepGoing();
        game.clock.advance(1.0 / 60);
        game.cs->ontimecheck = 1;
        eng::Engine::frame();
        const auto t0 = std::chrono::steady_clock::now();
        game.cs->battle().CheckTimer();
        const auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(t1 - t0).count();
    }
};

int ActiveIn(const std::vector<eng::Object*>& pool) {
    int n = 0;
    for (eng::Object* o : pool) n += o && o->activeSelf() ? 1 : 0;
    return n;
}

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// One battle frame untimed, then `draw` timed, per iteration; the timed seconds in order.
template <class Draw>
std::vector<double> TimeDrawsAfterFrames(benchmark::State& state, Battle& battle, Draw draw) {
    std::vector<double> samples;
    for (auto _ : state) {
        battle.Frame();
        const auto t0 = std::chrono::steady_clock::now();
        draw();
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    return samples;
}

void Run(benchmark::State& state, double (Battle::*step)(), bool fullFight = false, int playFirst = 0) {
    eng::setLogQuiet(true);
    auto battle = std::make_unique<Battle>();
    if (!battle->Start(fullFight)) {
        state.SkipWithError(battle->error.c_str());
        return;
    }
    for (int i = 0; i < playFirst; ++i) battle->Frame();
    std::vector<double> samples;
    double monsters = 0;
    const eng::CollisionWorld* world = eng::CollisionWorld::existing();
    const uint64_t resyncsBefore = world ? world->resyncCount() : 0;
    for (auto _ : state) {
        const double s = ((*battle).*step)();
        state.SetIterationTime(s);
        samples.push_back(s);
        monsters += battle->Monsters();
        if (battle->game.cs->g_gamestart != 1) {
            state.SkipWithError("the battle ended during the run");
            break;
        }
    }
    state.counters["median_us"] = Median(samples) * 1e6;
    state.counters["monsters"] = samples.empty() ? 0 : monsters / static_cast<double>(samples.size());
    const game::CoreSystem* cs = battle->game.cs;
    state.counters["shots"] = ActiveIn(cs->playermissile);
    // Collider shapes placed again per frame, of the colliders in the world.
    state.counters["resyncs"] = world && !samples.empty() ? static_cast<double>(world->resyncCount() - resyncsBefore) / static_cast<double>(samples.size()) : 0;
    state.counters["colliders"] = world ? static_cast<double>(world->liveCount()) : 0;
    if (!fullFight) return;
    state.counters["tanks"] = ActiveIn({cs->playingtank.begin(), cs->playingtank.end()});
    state.counters["tower_missiles"] = ActiveIn(cs->enemymissile);
    state.counters["skill_areas"] = ActiveIn(cs->monsterskill);
    std::vector<eng::Object*> buffs;
    for (const game::BuffData& b : cs->playerdata.bufdata) buffs.push_back(b.bufobj);
    state.counters["buff_areas"] = ActiveIn(buffs);
    state.counters["pairs"] = eng::CollisionWorld::existing() ? static_cast<double>(eng::CollisionWorld::existing()->touchingCount()) : 0;
}

void BM_BattleFrameFullPool(benchmark::State& state) { Run(state, &Battle::Frame); }
BENCHMARK(BM_BattleFrameFullPool)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The battle tick's share of that frame (each timed tick costs a whole untimed frame, hence
// the short minimum time).
void BM_BattleTickFullPool(benchmark::State& state) { Run(state, &Battle::TickOnly); }
BENCHMARK(BM_BattleTickFullPool)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.1);

// The full fight: the same full pool with all five slots at level 5 firing their own shots.
void BM_BattleFrameFullFight(benchmark::State& state) { Run(state, &Battle::Frame, true); }
BENCHMARK(BM_BattleFrameFullFight)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same fight after three minutes of it: the frame must not grow with the battle's length.
void BM_BattleFrameAfterThreeMinutes(benchmark::State& state) { Run(state, &Battle::Frame, true, 3 * 60 * 60); }
BENCHMARK(BM_BattleFrameAfterThreeMinutes)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

// --- drawing --------------------------------------------------------------------------------
// One frame of the full fight drawn by the software renderer at 1600 x 900 (the headless
// off-screen image, no PNG encoding): each iteration runs an untimed engine frame, then times
// the drawing alone. panel:1, slot 2's tank panel stands open over the field; fast:0, the
// reference path (every draw blended, every turned sprite as two triangles, no map layer
// texture), the drawing as it was, for the comparison. differing_px: the pixels of the last
// frame that come out otherwise when it is drawn again with every draw left to SDL's software
// renderer (0: the direct drawing gives the same picture).
namespace {

// The field alone (the goal panel confirmed, the first hint put away), slot 2's tank panel open
// over it when `panel`, at the top graphics quality: drawn at the window's whole 1600 x 900,
// sprites at full raster (lower qualities draw a smaller picture and scale it up); then the
// frames of the panel's opening swing.
void ShowFieldAtTopQuality(Battle& battle, bool panel) {
    game::CoreSystem* cs = battle.game.cs;
    cs->battle().MissionCheck();
    if (eng::Object* hint = battle.game.find("전체오브젝트 / 최상위 / 튜토리얼 / T1")) hint->setActive(false);
    if (panel) cs->battle().IngameTankShow(2);
    cs->settings().SetGrapQual(3);
    for (int i = 0; i < 30; ++i) battle.Frame();
}

void BM_BattleDrawFullFight(benchmark::State& state) {
    eng::setLogQuiet(true);
    auto battle = std::make_unique<Battle>();
    if (!battle->Start(true)) {
        state.SkipWithError(battle->error.c_str());
        return;
    }
    ShowFieldAtTopQuality(*battle, state.range(0) == 1);
    eng::Scene& scene = *eng::Engine::scene();
    std::string error;
    if (!eng::Renderer::drawOffscreen(scene, &error)) {  // the sprites' first rasters
        state.SkipWithError(error.c_str());
        return;
    }
    const bool reference = state.range(1) == 0;
    eng::Renderer::useReferencePath(reference);
    const std::vector<double> samples = TimeDrawsAfterFrames(state, *battle, [&] { eng::Renderer::drawOffscreen(scene); });
    // The last frame drawn again with every draw left to SDL: the pixels that came out
    // otherwise (0 for the same picture).
    if (!reference) {
        const SDL_Surface* s = eng::Renderer::drawOffscreen(scene);
        std::vector<uint32_t> direct;
        for (int y = 0; s && y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            direct.insert(direct.end(), row, row + s->w);
        }
        eng::Renderer::useDirectDrawing(false);
        s = eng::Renderer::drawOffscreen(scene);
        eng::Renderer::useDirectDrawing(true);
        double differing = 0;
        for (int y = 0; s && y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) differing += row[x] != direct[static_cast<size_t>(y * s->w + x)];
        }
        state.counters["differing_px"] = differing;
    }
    if (const char* dir = std::getenv("KM_DRAW_SHOT"))  // to look at what was timed
        eng::Renderer::screenshot(scene, std::string(dir) + "/draw_panel" + std::to_string(state.range(0)) + (reference ? "_reference" : "") + ".png");
    eng::Renderer::useReferencePath(false);
    state.counters["median_ms"] = Median(samples) * 1e3;
    state.counters["width"] = eng::Renderer::screenSize().x;
}
BENCHMARK(BM_BattleDrawFullFight)
    ->ArgNames({"panel", "fast"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same frame shown in a window drawn by SDL's software renderer (a machine without a GPU;
// SDL's dummy video driver has no other): the present of a frame timed, the window's own
// frames untimed. direct:1, the frame drawn off-screen by the direct loops and copied to the
// window; direct:0, every draw made by the renderer into the window, as before.
void BM_BattleDrawWindowSoftware(benchmark::State& state) {
    eng::setLogQuiet(true);
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto battle = std::make_unique<Battle>();
    battle->game.headless = false;
    if (!battle->Start(true)) {
        state.SkipWithError(battle->error.c_str());
        return;
    }
    ShowFieldAtTopQuality(*battle, false);
    eng::Renderer::setVSync(false);  // time the drawing, not the wait for the display
    eng::Scene& scene = *eng::Engine::scene();
    eng::Renderer::useDirectDrawing(state.range(0) == 1);
    eng::Renderer::present(scene);  // the sprites' first rasters for this way
    const std::vector<double> samples = TimeDrawsAfterFrames(state, *battle, [&] { eng::Renderer::present(scene); });
    state.counters["drawn_directly"] = eng::Renderer::drawnDirectly();
    eng::Renderer::useDirectDrawing(true);
    state.counters["median_ms"] = Median(samples) * 1e3;
    state.counters["width"] = eng::Renderer::screenSize().x;
}
BENCHMARK(BM_BattleDrawWindowSoftware)->ArgName("direct")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Encoding that frame as a PNG file (the drawing not counted): SDL_image's writer at its
// default level (encoder:0, as screenshots were written) against the fast writer (encoder:1).
void BM_BattleFramePng(benchmark::State& state) {
    eng::setLogQuiet(true);
    auto battle = std::make_unique<Battle>();
    if (!battle->Start(true)) {
        state.SkipWithError(battle->error.c_str());
        return;
    }
    SDL_Surface* frame = eng::Renderer::drawOffscreen(*eng::Engine::scene());
    if (!frame) {
        state.SkipWithError("no off-screen frame");
        return;
    }
    const std::string file = (std::filesystem::temp_directory_path() / ("km_bench_frame_" + std::to_string(::getpid()) + ".png")).string();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = state.range(0) == 0 ? IMG_SavePNG(frame, file.c_str()) == 0 : eng::writePngFast(frame, file);
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("the PNG was not written");
            break;
        }
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
    std::filesystem::remove(file, ec);
    state.counters["median_ms"] = Median(samples) * 1e3;
}
BENCHMARK(BM_BattleFramePng)->ArgName("encoder")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

