#pragma once
// Records the saved game reads and writes, built the way start-up leaves them but without the
// art: the roster's slots bound to a button object, every inventory entry with a cell, the
// stage table, the achievements and a small item table. Plus a scratch save folder.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/inventory.h"
#include "core/item_data.h"
#include "core/map_data.h"
#include "core/player_data.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "persistence/save_state.h"

namespace savetest {

namespace fs = std::filesystem;

// Item numbers with a row in the fixture's item table.
inline constexpr int kSword = 5;        // grade C main weapon
inline constexpr int kFlame = 102;      // grade C special weapon
inline constexpr int kArmourB = 1200;   // grade B support
inline constexpr int kEngineS = 3207;   // grade S support

inline game::SaveTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return game::SaveTime{date::local_days{date::year{y} / date::month{mo} / date::day{d}}} +
           std::chrono::hours{h} + std::chrono::minutes{mi} + std::chrono::seconds{s};
}

struct Records {
    eng::Scene scene{"save"};
    eng::Object* button = nullptr;
    game::PlayerData player;
    game::StageTables stages;
    game::InventoryState inv;
    std::array<int, game::kAchievementSlots> acv{};
    std::array<int, game::kAchievementSlots> acvclear{};
    int g_invenadd = 0;
    std::vector<game::ItemData> items = std::vector<game::ItemData>(game::kItemTableSize);

    Records() {
        button = scene.createRoot("slot");
        for (int k = 0; k < game::kTankKinds; ++k) player.tank[static_cast<size_t>(k)].plonnum = k;
        player.tank[1].tgrade = 1;
        player.tank[2].tgrade = 1;
        // EqSlotSet binds these slots of the nine playable kinds.
        for (int k = 1; k <= game::kPlayableKinds; ++k)
            for (int s = 6; s <= 26; ++s)
                if (s <= 17 || s >= 21) player.tank[static_cast<size_t>(k)].eqdata[static_cast<size_t>(s)].eqslot = button;
        inv.inventory.assign(game::kInventoryEntries, game::InvenTory{});
        for (size_t i = 1; i < inv.inventory.size(); ++i) inv.inventory[i].invenslot = button;
        stages.InitMapData();
        for (int n : {kSword, kFlame, kArmourB, kEngineS}) items[static_cast<size_t>(n)].type = game::ItemCategoryOf(n);
    }
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    game::SaveRecords saveRecords() {
        game::SaveRecords r;
        r.playerdata = &player;
        r.mapdata = &stages.mapdata;
        r.inventory = &inv.inventory;
        r.acv = acv;
        r.acvclear = acvclear;
        r.g_invenadd = &g_invenadd;
        r.itemdata = &items;
        return r;
    }

    // Fits inventory entry i into slot s of tank kind k, both sides of the link.
    void fit(int i, int kind, int slot) {
        inv.inventory[static_cast<size_t>(i)].eqlink = kind * 100 + slot;
        player.tank[static_cast<size_t>(kind)].eqdata[static_cast<size_t>(slot)].eqnum = i;
    }
};

// A fresh folder under the system's temporary folder, removed when the test program ends.
inline std::string ScratchDir(const std::string& tag) {
    struct Made {
        std::vector<fs::path> dirs;
        ~Made() {
            std::error_code ec;
            for (const fs::path& d : dirs) fs::remove_all(d, ec);
        }
    };
    static Made made;
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("km_save_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(dir);
    fs::create_directories(dir);
    made.dirs.push_back(dir);
    return dir.string();
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Spit(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A save state in test mode over the records, saving into dir, with a fixed clock.
inline void Wire(game::SaveState& s, Records& r, const std::string& dir) {
    s.g_test = 1;
    s.savehooks.records = r.saveRecords();
    s.savehooks.userDir = dir;
    s.savehooks.now = [] { return At(2026, 12, 20, 12, 0, 0); };
}

// Records and a save state wired to them in dir, keeping what the player is told.
struct WiredGame {
    Records r;
    game::SaveState s;
    std::vector<std::string> told;
    explicit WiredGame(const std::string& dir) {
        Wire(s, r, dir);
        s.savehooks.TellPlayer = [this](const std::string& m) { told.push_back(m); };
    }
};

inline std::string MainFile(const std::string& dir) { return dir + game::SaveStore::kFile; }

// The names of the files in the save folder.
inline std::vector<std::string> SaveFolder(const std::string& dir) {
    std::vector<std::string> names;
    const fs::path folder = fs::path(MainFile(dir)).parent_path();
    if (!fs::exists(folder)) return names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace savetest
