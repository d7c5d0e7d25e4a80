// The saved game at full size (19,122 entries, about 1.35 MB of text): the main thread's share
// of a save pass (before the writer thread, the whole save with its flush to the disk), a whole load from the file, and the stored text's parse on its own.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/log.h"
#include "persistence/save_state.h"
#include "persistence/save_table.h"
#include "persistence/save_fixture.h"

namespace {

namespace fs = std::filesystem;

// A game played for a while: items in most cells, stages cleared, tanks levelled.
void Play(savetest::Records& r) {
    game::PlayerData& p = r.player;
    p.tutorial = game::kTutorialFinished;
    p.ver = game::kSaveVersion;
    p.Setmoney(1234567);
    p.Setcash(4321);
    p.freeboxtime = 3600;
    p.dayboxtime = 43187.234f;
    for (size_t k = 1; k <= 9; ++k) {
        p.tank[k].level = static_cast<int>(k);
        p.tank[k].tgrade = 2;
        p.tank[k].plonexp = 1000 * static_cast<int>(k);
    }
    const int items[] = {savetest::kSword, savetest::kFlame, savetest::kArmourB, savetest::kEngineS};
    for (size_t i = 1; i < 200; ++i) {
        r.inv.inventory[i].itemnum = items[i % 4];
        r.inv.inventory[i].itemlevel = static_cast<int>(i % 10);
    }
    for (size_t m = 0; m < 12; ++m) {
        r.stages.mapdata[m].clear = true;
        r.stages.mapdata[m].clearstar = {3, 2, 1};
    }
}

// A save state over played records, loaded (from nothing) and ready to save into its folder.
struct Saver {
    std::string dir;
    savetest::Records r;
    game::SaveState s;

    explicit Saver(std::string folder) : dir(std::move(folder)) {
        savetest::Wire(s, r, dir);
        s.LoadNow();
        Play(r);
    }
};

std::string BenchDir(const char* tag) {
    // Beside the build, not in a memory-backed temporary folder: the flush must reach a disk.
    const fs::path dir = fs::current_path() / ("km_save_bench_" + std::string(tag) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

void BM_FullSaveMainThread(benchmark::State& state) {
    eng::setLogQuiet(true);
    Saver saver(BenchDir("save"));
    for (auto _ : state) {
        // The main thread's share: the table, its text, the hand-over. The disk is the
        // writer thread's, waited for outside the timing.
        const uint64_t save = saver.s.SaveStart();
        state.PauseTiming();
        const bool written = save != 0 && saver.s.savestore.Wait(save);
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("the save was not written");
            break;
        }
    }
    state.counters["entries"] = saver.s.GetDataCount();
    state.counters["bytes"] = static_cast<double>(fs::file_size(savetest::MainFile(saver.dir)));
    fs::remove_all(saver.dir);
    eng::setLogQuiet(false);
}
BENCHMARK(BM_FullSaveMainThread)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FullLoad(benchmark::State& state) {
    eng::setLogQuiet(true);
    const std::string dir = BenchDir("load");
    {
        Saver saver(dir);
        saver.s.SaveNow();
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto r = std::make_unique<savetest::Records>();
        auto s = std::make_unique<game::SaveState>();
        savetest::Wire(*s, *r, dir);
        state.ResumeTiming();
        const game::SaveLoadResult got = s->LoadNow();
        state.PauseTiming();
        if (got.file.source != game::SaveSource::Main || r->player.Getmoney() != 1234567) {
            state.SkipWithError("the save did not load");
            break;
        }
        s.reset();
        r.reset();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    eng::setLogQuiet(false);
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoredTextParse(benchmark::State& state) {
    eng::setLogQuiet(true);
    std::string text;
    {
        Saver saver(BenchDir("parse"));
        saver.s.SaveNow();
        text = savetest::Slurp(savetest::MainFile(saver.dir));
        fs::remove_all(saver.dir);
    }
    for (auto _ : state) {
        game::StoredTable t;
        if (game::ParseStoredTable(text, t) != game::StoredProblem::None) {
            state.SkipWithError("the text did not parse");
            break;
        }
        benchmark::DoNotOptimize(t);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    eng::setLogQuiet(false);
}
BENCHMARK(BM_StoredTextParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
