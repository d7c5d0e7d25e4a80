#pragma once
// The keys of the saved-game table in their one fixed order, and the three walks over them:
// building the template, writing the live values into the table, and reading a stored table
// back into the records (every value range-checked before anything can index with it).
//
// Order (groups in SaveGroup order; a group's entries by its loop index, see GroupLoop):
//   Player        "fsDtime", "playerdata.playerlevel", .beta, .ver, .tutorial, .playerexp,
//                 .money, .bolt, .cash, .selectplon[0..4], .killpoint, "g_invenadd",
//                 .freeboxtime, .dayboxtime, then "playerdata.roundstar[k]" for k 0..99
//   Tanks         per kind 1..100: "playerdata.plon[k].level", .plonexp, .tgrade, then
//                 "playerdata.plon[k].eqdata[s].eqnum" for slots 1..29
//   Inventory     per index 1..899 whose entry has its cell: "inventory[k].eqlink", .iseq,
//                 .itemlevel, .itemnum
//   Maps          per stage 0..2999: "mapdata[k].clear", "mapdata[k].clearstar",
//                 "mapdata[k].clearstar[1]", "mapdata[k].clearstar[2]"
//   Achievements  per k 0..99: "acvdata.acv[k]", "acvdata.acvclear[k]"
//   Skills        "playerdata.skilllevel[0,0]" four times (levels [0,0]..[0,3]), then
//                 "playerdata.skilllevel[1,1]" four times ([1,0]..[1,3]): the repeated keys
//                 are told apart by position only
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/map_data.h"
#include "core/player_data.h"
#include "persistence/save_table.h"
#include "persistence/save_values.h"

namespace game {

inline constexpr int kAchievementSlots = 100;

// Where the saved values live. The controller points these at its own records once they
// exist (after the data build); tests point them at records of their own.
struct SaveRecords {
    PlayerData* playerdata = nullptr;
    std::vector<MapData>* mapdata = nullptr;
    std::vector<InvenTory>* inventory = nullptr;
    std::span<int> acv;       // the achievements' claimed levels, 100 entries
    std::span<int> acvclear;  // and their reached levels
    int* g_invenadd = nullptr;
    std::optional<SaveTime>* fsDtime = nullptr;
    // The item table: a stored item number must name one of its rows. Left empty (no table
    // loaded), any number of the table's range is taken.
    const std::vector<ItemData>* itemdata = nullptr;

    // Every pointer set and the tank roster, inventory and achievements of full size.
    bool complete(std::string* why = nullptr) const;
};

// Loop indexes of a group: [first, last]. Player index 0 stands for the fixed keys before
// the stars, indexes 1..100 for roundstar[0..99]; Tanks are kinds, Inventory indexes,
// Maps stage indexes, Achievements achievement slots, Skills 0..7 (row-major).
struct GroupLoop {
    int first;
    int last;
};
GroupLoop GroupLoopOf(int group);

// What a load found wrong with the values it read (all of it was repaired).
struct SaveReadReport {
    int badValues = 0;   // texts that did not read as their field, or were out of range
    int brokenLinks = 0; // fitting links that did not point at each other, cleared
    std::vector<std::string> examples;  // the first few, for the log
    void Note(std::string what);
    // One log line when anything was wrong.
    void Log(const std::string& source) const;
};

// Appends the keys of loop indexes [from, to] of the group to the table, with the records'
// current values (the template).
void TemplateEntries(SaveTable& table, const SaveRecords& r, int group, int from, int to);
// Writes the records' values into the table by key. The equipment keys of slots without a
// slot button are left as the template holds them.
void WriteEntries(SaveTable& table, const SaveRecords& r, int group, int from, int to);
// Reads the keys of loop indexes [from, to] through the keyed read into the records. The
// caller sets the cursor (loadnum) to 0 before a group's first index.
void ReadEntries(SaveReadState& s, const SaveRecords& r, int group, int from, int to, SaveReadReport& report,
                 SaveTime now);

// After a load: an equipment slot and an inventory entry stay linked only when each points
// at the other; inventory entry 888 (the empty marker) holds nothing.
void RepairLinks(const SaveRecords& r, SaveReadReport& report);

// The new-game values of every saved record (the reset of the version migration).
void NewGameValues(const SaveRecords& r);
// Tank kinds 5 and 6 stored with a grade above 4 get grade 1.
void RepairGrades(const SaveRecords& r);

}  // namespace game
