#pragma once
// The saved-game table: ten groups of keyed text values, the JSON text it is stored as, and
// the keyed read of a stored table with its cursor.
//
// The JSON text is fixed byte for byte, since stored saves and the cloud copy depend on it:
//   [{"savedata":[{"Saveid":0,"Savecode":"fsDtime","Savevelu":"..."},...]},{"savedata":[]},...]
// - an array of exactly ten groups in SaveGroup order, each an object whose only member
//   "savedata" is the array of its entries in table order;
// - each entry has the members "Saveid" (a JSON integer), "Savecode" and "Savevelu" (strings),
//   in that order; no whitespace anywhere;
// - in strings, '"' and '\' get a backslash; backspace, tab, line feed, form feed and carriage
//   return are written \b \t \n \f \r; every other character outside 0x20..0x7E is written
//   \u with four upper-case hex digits of its UTF-16 code unit (one above U+FFFF as its
//   surrogate pair; a byte that is not part of valid UTF-8 as \uFFFD).
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

struct SaveGroup {
    static constexpr int Player = 0;
    static constexpr int Tanks = 1;
    static constexpr int Inventory = 2;
    static constexpr int Maps = 3;
    static constexpr int Achievements = 4;
    static constexpr int Skills = 5;
    // Groups 6..9 exist in the text and stay empty.
};
inline constexpr int kSaveGroups = 10;

// One entry of a group.
struct SaveData {
    int Saveid = 0;        // position within its group when the template was built
    std::string Savecode;  // the key
    std::string Savevelu;  // the value as text (save_values.h)

    SaveData() = default;
    SaveData(int id, std::string savecode, std::string savevelu);
    // Overwrites all three and answers the same entry (the save pass reuses one entry).
    SaveData& SetSaveData(int id, std::string savecode, std::string savevelu);
};

// One group.
struct SaveArray {
    std::vector<SaveData> savedata;

    // The keyed write: the entry at position gsdata.Saveid when it holds the key, else the
    // first entry with the key, gets gsdata's value; with no such entry nothing changes.
    // Saveid and Savecode of stored entries never change. Answers 1 in every case.
    int ChangeData(const SaveData& gsdata);

    // The JSON text of each entry up to its value ({"Saveid":N,"Savecode":"...","Savevelu":),
    // kept from one save to the next since ids and keys stay fixed once the template is built.
    // Each use checks it against the entry and makes it again when they differ.
    struct EntryHead {
        int id = 0;
        std::string code;
        std::string json;
    };
    mutable std::vector<EntryHead> heads;
};

using SaveTable = std::array<SaveArray, kSaveGroups>;

struct GetStringJson {
    static std::string getsj(const SaveTable& asavedata);
};

// Appends s as a JSON string literal in the escaping above.
void AppendJsonString(std::string& out, std::string_view s);
// The bytes a JSON string holds as they are: printable ASCII but the quote and the backslash.
inline constexpr std::array<bool, 256> kJsonPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c <= 0x7E; ++c) t[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return t;
}();

// --- the stored table, as the loader reads it ----------------------------------------------

struct StoredEntry {
    std::string Savecode;
    std::string Savevelu;
};

struct StoredGroup {
    std::vector<StoredEntry> savedata;

    // Position of the first entry with the key, or -1. Builds a key index on first use, so a
    // group stored out of order is not scanned once per key.
    long First(const std::string& key) const;

private:
    mutable std::unordered_map<std::string, long> first_;
    mutable size_t indexed_ = 0;  // entries the index covers
};

using StoredTable = std::array<StoredGroup, kSaveGroups>;

enum class StoredProblem {
    None,
    NotJson,     // not JSON at all (also: truncated, not UTF-8)
    WrongShape,  // JSON, but not ten groups of entries with a text key and a text value
};

// Parses a stored text. Anything else than ten groups, each an object with a "savedata"
// array of objects that carry a string "Savecode" and a string "Savevelu", is the wrong shape
// ("Saveid" is not read). On a problem `out` is left empty and `why` says what is wrong.
// Texts in the exact form the writer makes go through a reader of that form alone; anything
// else, and every text it does not take, through the general checked reader below.
StoredProblem ParseStoredTable(std::string_view text, StoredTable& out, std::string* why = nullptr);
// The general reader (a full JSON reader checking the shape as it goes).
StoredProblem ParseStoredTableChecked(std::string_view text, StoredTable& out, std::string* why = nullptr);
// The reader of the writer's own form (save_own_form.cpp): true with the table when the text
// is exactly such a text, false (and `out` undefined) at the first byte it does not expect.
// Whatever it takes, the checked reader reads to the same table.
bool ReadOwnForm(std::string_view text, StoredTable& out);

// The table itself as a stored table (what the loader reads when there is no save).
StoredTable StoredFromTable(const SaveTable& table);

// The keyed read over a stored table, with its cursor and the loading gauge's counters.
// The controller inherits these through SaveState, so the fields keep their names.
struct SaveReadState {
    StoredTable jsavedata;      // the stored table being read
    int loadnum = 0;            // position in the current group that the next read tries first
    int loadgage = 0;           // keyed reads so far; the gauge shows loadgage / loadfull
    int loadfull = 0;
    int loadfound = 0;          // keyed reads that found their key (the rest took the default)
    std::string lodingstring;   // "로딩중입니다" while groups 0..5 are read, else ""

    // The value text of key `name` in group `array`: the entry at the cursor when it holds
    // the key, else the first entry with it, else `initvelu`. The cursor and the gauge count
    // grow by one either way. `j` has no effect.
    std::string Getasavedata(int array, int j, const std::string& name, const std::string& initvelu);
    // The same read without the copy: the stored value text, or null for the default.
    const std::string* FindStored(int array, const std::string& name);
};

}  // namespace game
