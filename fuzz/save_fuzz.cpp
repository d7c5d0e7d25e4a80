// Fuzz target: the bytes are a stored saved-game text. Both readers of it must agree; then it
// goes through the loader's own road
// (shape check, every keyed read with its range checks, the fitting-link repair) into one set
// of records, and the target stops the run when anything the checks guard is out of range
// afterwards, or when the string writer makes a text that is not JSON.
//
// Built by tools/run_fuzz.sh with clang's libFuzzer, AddressSanitizer and UBSan; it compiles
// only the saved-game sources and the log, so the records carry stand-in cell and button
// pointers that are compared, never followed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/constants.h"
#include "engine/log.h"
#include "persistence/save_keys.h"
#include "persistence/save_table.h"

using namespace game;

namespace {

[[noreturn]] void Broken(const char* what, long a = 0, long b = 0) {
    std::fprintf(stderr, "save_fuzz: %s (%ld, %ld)\n", what, a, b);
    std::abort();
}

void Check(bool ok, const char* what, long a = 0, long b = 0) {
    if (!ok) Broken(what, a, b);
}

struct Fixture {
    alignas(16) unsigned char standIn[16] = {};  // the address stands for a scene object
    PlayerData player;
    std::vector<MapData> maps = std::vector<MapData>(kStages);
    std::vector<InvenTory> inv = std::vector<InvenTory>(kInventoryEntries);
    std::array<int, kAchievementSlots> acv{}, acvclear{};
    int g_invenadd = 0;
    std::optional<SaveTime> fsDtime;
    std::vector<ItemData> items = std::vector<ItemData>(kItemTableSize);
    SaveRecords records;
    int templateKeys = 0;

    Fixture() {
        eng::setLogQuiet(true);
        auto* object = reinterpret_cast<eng::Object*>(standIn);
        for (size_t i = 1; i < inv.size(); ++i) inv[i].invenslot = object;
        for (int k = 1; k <= kPlayableKinds; ++k)
            for (int s = 6; s <= 26; ++s)
                if (s <= 17 || s >= 21) player.tank[static_cast<size_t>(k)].eqdata[static_cast<size_t>(s)].eqslot = object;
        for (int n : {1, 5, 102, 150, 207, 1100, 1203, 2000, 3104, 3299}) items[static_cast<size_t>(n)].type = ItemCategoryOf(n);
        records = SaveRecords{&player, &maps, &inv, acv, acvclear, &g_invenadd, &fsDtime, &items};
        SaveTable t;
        for (int g = 0; g < kSaveGroups; ++g) TemplateEntries(t, records, g, GroupLoopOf(g).first, GroupLoopOf(g).last);
        for (const SaveArray& g : t) templateKeys += static_cast<int>(g.savedata.size());
    }
};

void CheckRecords(const Fixture& f) {
    const PlayerData& p = f.player;
    Check(p.tutorial >= 0 && p.tutorial <= 9999, "tutorial", p.tutorial);
    Check(p.money >= 0 && p.cash >= 0 && p.bolt >= 0 && p.playerlevel >= 0, "negative count", p.money, p.cash);
    for (int k : p.batchtank) Check(k >= 0 && k <= kPlayableKinds, "deployed kind", k);
    Check(f.g_invenadd >= 0 && f.g_invenadd <= 8, "expansions", f.g_invenadd);
    Check(std::isfinite(p.freeboxtime) && std::isfinite(p.dayboxtime), "timers");
    for (int s : p.roundstar) Check(s >= 0 && s <= 3, "round stars", s);
    for (const auto& row : p.skilllevel)
        for (int l : row) Check(l >= 0 && l <= 3, "skill level", l);
    for (size_t k = 1; k < p.tank.size(); ++k) {
        const PlonData& t = p.tank[k];
        Check(t.level >= 0 && t.level <= 10, "tank level", static_cast<long>(k), t.level);
        Check(t.tgrade >= 0 && t.tgrade <= 4, "tank grade", static_cast<long>(k), t.tgrade);
        for (int s = 1; s < kEqSlots; ++s) {
            const int n = t.eqdata[static_cast<size_t>(s)].eqnum;
            if (n == emptyslot) continue;
            Check(n >= 1 && n < kInventoryEntries, "slot index", static_cast<long>(k * 100) + s, n);
            Check(f.inv[static_cast<size_t>(n)].eqlink == static_cast<int>(k) * 100 + s, "slot link", n,
                  f.inv[static_cast<size_t>(n)].eqlink);
        }
    }
    Check(f.inv[emptyslot].itemnum == 0 && f.inv[emptyslot].eqlink == 0, "empty marker holds something");
    for (size_t i = 1; i < f.inv.size(); ++i) {
        const InvenTory& e = f.inv[i];
        Check(e.itemlevel >= 0 && e.itemlevel <= 9, "item level", static_cast<long>(i), e.itemlevel);
        Check(e.itemnum == 0 || (IsItemNumber(e.itemnum) && f.items[static_cast<size_t>(e.itemnum)].type != 0),
              "item number", static_cast<long>(i), e.itemnum);
        if (e.eqlink == 0) continue;
        const int kind = e.eqlink / 100, slot = e.eqlink % 100;
        Check(e.eqlink > 0 && kind >= 1 && kind < kTankKinds && slot < kEqSlots, "link range", static_cast<long>(i),
              e.eqlink);
        Check(p.tank[static_cast<size_t>(kind)].eqdata[static_cast<size_t>(slot)].eqnum == static_cast<int>(i),
              "entry link", static_cast<long>(i), e.eqlink);
    }
    for (const MapData& m : f.maps)
        for (int s : m.clearstar) Check(s >= 0 && s <= 3, "stage stars", s);
    for (size_t k = 0; k < f.acv.size(); ++k)
        Check(f.acv[k] >= 0 && f.acv[k] <= 6 && f.acvclear[k] >= 0 && f.acvclear[k] <= 6, "achievement",
              f.acv[k], f.acvclear[k]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture f;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The writer's escaping keeps any bytes a JSON string.
    std::string escaped;
    AppendJsonString(escaped, text);
    Check(nlohmann::json::accept(escaped), "escaped text is not JSON");
    if (escaped.find("\\uFFFD") == std::string::npos)
        Check(nlohmann::json::parse(escaped).get<std::string>() == text, "escaped text reads back different");

    // The reader of the writer's own form reads nothing the checked reader would not, and the
    // same values.
    StoredTable own, checked;
    const bool took = ReadOwnForm(text, own);
    const StoredProblem problem = ParseStoredTableChecked(text, checked);
    if (took) {
        Check(problem == StoredProblem::None, "own-form reader took a text the checked reader refuses");
        for (size_t g = 0; g < own.size(); ++g) {
            Check(own[g].savedata.size() == checked[g].savedata.size(), "own-form group size", static_cast<long>(g));
            for (size_t i = 0; i < own[g].savedata.size(); ++i)
                Check(own[g].savedata[i].Savecode == checked[g].savedata[i].Savecode &&
                          own[g].savedata[i].Savevelu == checked[g].savedata[i].Savevelu,
                      "own-form entry", static_cast<long>(g), static_cast<long>(i));
        }
    }

    SaveReadState s;
    if (ParseStoredTable(text, s.jsavedata) != StoredProblem::None) return 0;
    SaveReadReport report;
    const SaveTime now{};
    for (int g = SaveGroup::Player; g <= SaveGroup::Skills; ++g) {
        s.loadnum = 0;
        ReadEntries(s, f.records, g, GroupLoopOf(g).first, GroupLoopOf(g).last, report, now);
    }
    RepairLinks(f.records, report);
    Check(s.loadgage == f.templateKeys, "gauge count", s.loadgage, f.templateKeys);
    CheckRecords(f);
    return 0;
}
