/*
 * Turns the game's live records into saved key/value text and back, with one walk that fixes which
 * keys exist and in what order. VisitIndex names the keys of a loop index, hands each over with a
 * reference to its live value and its range rule, and a KeyVisitor decides what happens: append to
 * the template, count, write or read. A key's place in its group's walk is also its id in the
 * table, so the template has to be built before values are written and both must walk the same
 * sequence. After a read, RepairLinks settles what a check of single values cannot: whether slots
 * and inventory entries agree with each other.
 */
#include "persistence/save_keys.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <tuple>
#include <utility>

#include "core/constants.h"
#include "engine/log.h"

namespace game {
namespace {

// Box timers beyond this many seconds (about 31 years) come from a damaged save; the timer
// display turns seconds into an int, which such a value would overflow.
constexpr float kTimerLimit = 1e9f;
constexpr int kSavedSlots = kEqSlots - 1;  // equipment slots 1..29 are saved, slot 0 is not
constexpr int kMaxClaimLevel = 6;          // the longest achievement ladder
constexpr int kMaxTankLevel = 10;
constexpr int kMaxTankGrade = 4;
constexpr int kMaxStars = 3;
constexpr int kMaxSkillLevel = 3;
constexpr int kMaxItemLevel = 9;
constexpr int kMaxExpansions = 8;
constexpr int kFinishedTutorial = 9999;
constexpr size_t kExamples = 32;  // logged one by one; the rest only counted

// Selects the test in ReadVisitor::Allowed. Plain uses the lo and hi bounds; the other two ignore
// them and have tests of their own.
enum class IntKind { Plain, ItemNumber, FitLink };

// Built in place as {default, lo, hi, kind, saved}, and bounds left out stay at the full int
// range. {"1", 0} thus refuses only negatives, while {"0"} takes any int that parses. The default
// is text because it goes through the same parser as a stored value, and it has to satisfy its own
// rule.
struct IntRule {
    const char* def;
    int lo = INT_MIN;
    int hi = INT_MAX;
    IntKind kind = IntKind::Plain;
    // Only the write pass looks at this. The template, count and read passes treat the key like
    // any other, so it keeps its place in the order.
    bool saved = true;  // false: the save pass leaves the template's text alone
};

// Values come as non-const references so that one walk serves both directions: the read pass
// assigns through them, the others only look at them or ignore them.
class KeyVisitor {
public:
    virtual ~KeyVisitor() = default;
    virtual void Int(const std::string& key, int& v, const IntRule& rule) = 0;
    virtual void Float(const std::string& key, float& v) = 0;   // default "0"
    virtual void Bool(const std::string& key, bool& v) = 0;     // default "false"
    virtual void Time(const std::string& key, std::optional<SaveTime>& v) = 0;  // default: now
};

// Indexed("playerdata.plon[", 7, "]") gives "playerdata.plon[7]".
std::string Indexed(const char* head, int k, const char* tail) {
    std::string s(head);
    s += std::to_string(k);
    s += tail;
    return s;
}

// Every key of the table, made once: the three walks ask for some 19,000 of them each time.
struct KeyBook {
    // These are positions in the fixed array. The tank places take a run of Cons::maxunit
    // positions starting at selectplon0, which is 9, so with the five places 0..4 killpoint lands
    // on 14 and FixedCount comes to 18. A new name must go in here and also get its text in the
    // constructor.
    enum Fixed {
        fsDtime, playerlevel, beta, ver, tutorial, playerexp, money, bolt, cash, selectplon0,
        killpoint = selectplon0 + Cons::maxunit, g_invenadd, freeboxtime, dayboxtime, FixedCount
    };
    std::array<std::string, FixedCount> fixed;
    std::array<std::string, std::tuple_size_v<decltype(PlayerData::roundstar)>> roundstar;
    std::vector<std::array<std::string, 3 + kSavedSlots>> tanks;  // level, plonexp, tgrade, slots 1..29
    std::vector<std::array<std::string, 4>> inventory;
    std::vector<std::array<std::string, 4>> maps;
    std::vector<std::array<std::string, 2>> achievements;
    std::array<std::string, 2> skills;  // one key per row, repeated for its four levels

    static const KeyBook& Get() {
        // A function-local static is built on the first call and its initialisation is
        // thread-safe; later calls only return the reference.
        static const KeyBook book;
        return book;
    }

private:
    // The vectors are sized by the same constants that GroupLoopOf uses for its ranges. Tanks and
    // inventory start at 1, so their element 0 exists but its strings stay empty.
    KeyBook() : tanks(kTankKinds), inventory(kInventoryEntries), maps(kStages), achievements(kAchievementSlots) {
        // This assigns the whole array: the nine texts fill positions 0 to 8 in enum order and the
        // rest become empty. It therefore has to run before the lines that fill the later
        // positions.
        fixed = {"fsDtime", "playerdata.playerlevel", "playerdata.beta", "playerdata.ver", "playerdata.tutorial",
                 "playerdata.playerexp", "playerdata.money", "playerdata.bolt", "playerdata.cash"};
        for (int i = 0; i < Cons::maxunit; ++i) fixed[static_cast<size_t>(selectplon0 + i)] = Indexed("playerdata.selectplon[", i, "]");
        fixed[killpoint] = "playerdata.killpoint";
        fixed[g_invenadd] = "g_invenadd";
        fixed[freeboxtime] = "playerdata.freeboxtime";
        fixed[dayboxtime] = "playerdata.dayboxtime";
        for (size_t k = 0; k < roundstar.size(); ++k) roundstar[k] = Indexed("playerdata.roundstar[", static_cast<int>(k), "]");
        // Each tank has 32 keys: places 0 to 2 for its own fields, then slot s at place 2 + s.
        // Slot 1 of tank 7 is place 3, "playerdata.plon[7].eqdata[1].eqnum", and slot 29 is place
        // 31, the last.
        for (size_t k = 1; k < tanks.size(); ++k) {
            const std::string head = Indexed("playerdata.plon[", static_cast<int>(k), "]");
            tanks[k][0] = head + ".level";
            tanks[k][1] = head + ".plonexp";
            tanks[k][2] = head + ".tgrade";
            for (int s = 1; s <= kSavedSlots; ++s)
                tanks[k][static_cast<size_t>(2 + s)] = head + Indexed(".eqdata[", s, "].eqnum");
        }
        for (size_t k = 1; k < inventory.size(); ++k) {
            const std::string head = Indexed("inventory[", static_cast<int>(k), "]");
            inventory[k] = {head + ".eqlink", head + ".iseq", head + ".itemlevel", head + ".itemnum"};
        }
        for (size_t k = 0; k < maps.size(); ++k) {
            const std::string head = Indexed("mapdata[", static_cast<int>(k), "]");
            // The first star's key carries no index, unlike the other two; VisitIndex pairs it
            // with clearstar[0].
            maps[k] = {head + ".clear", head + ".clearstar", head + ".clearstar[1]", head + ".clearstar[2]"};
        }
        for (size_t k = 0; k < achievements.size(); ++k)
            achievements[k] = {Indexed("acvdata.acv[", static_cast<int>(k), "]"),
                               Indexed("acvdata.acvclear[", static_cast<int>(k), "]")};
        // The key repeats the row for both places: stored saves hold exactly these keys.
        skills = {"playerdata.skilllevel[0,0]", "playerdata.skilllevel[1,1]"};
    }
};

// Visits the keys of one loop index of a group, in table order.
void VisitIndex(const SaveRecords& r, int group, int index, KeyVisitor& v) {
    PlayerData& pd = *r.playerdata;
    const KeyBook& keys = KeyBook::Get();
    switch (group) {
        case SaveGroup::Player:
            if (index == 0) {
                const auto& f = keys.fixed;
                v.Time(f[KeyBook::fsDtime], *r.fsDtime);
                // Gold, cores, bolts and levels are counts: a negative one is damage, not a debt.
                v.Int(f[KeyBook::playerlevel], pd.playerlevel, {"1", 0});
                v.Int(f[KeyBook::beta], pd.beta, {"0"});
                v.Int(f[KeyBook::ver], pd.ver, {"0"});
                v.Int(f[KeyBook::tutorial], pd.tutorial, {"0", 0, kFinishedTutorial});
                v.Int(f[KeyBook::playerexp], pd.playerexp, {"0"});
                v.Int(f[KeyBook::money], pd.money, {"0", 0});
                v.Int(f[KeyBook::bolt], pd.bolt, {"0", 0});
                v.Int(f[KeyBook::cash], pd.cash, {"0", 0});
                for (int i = 0; i < Cons::maxunit; ++i)
                    v.Int(f[static_cast<size_t>(KeyBook::selectplon0 + i)], pd.batchtank[static_cast<size_t>(i)],
                          {"0", 0, kPlayableKinds});
                v.Int(f[KeyBook::killpoint], pd.killpoint, {"0"});
                v.Int(f[KeyBook::g_invenadd], *r.g_invenadd, {"0", 0, kMaxExpansions});
                v.Float(f[KeyBook::freeboxtime], pd.freeboxtime);
                v.Float(f[KeyBook::dayboxtime], pd.dayboxtime);
            } else if (index >= 1 && index <= static_cast<int>(pd.roundstar.size())) {
                const size_t k = static_cast<size_t>(index - 1);
                v.Int(keys.roundstar[k], pd.roundstar[k], {"0", 0, kMaxStars});
            }
            return;
        case SaveGroup::Tanks: {
            // Both sizes are tested because the index goes into the live roster as well as the key
            // book, and the two are sized separately.
            if (index < 1 || static_cast<size_t>(index) >= pd.tank.size() || static_cast<size_t>(index) >= keys.tanks.size())
                return;
            PlonData& t = pd.tank[static_cast<size_t>(index)];
            const auto& k = keys.tanks[static_cast<size_t>(index)];
            v.Int(k[0], t.level, {"0", 0, kMaxTankLevel});
            v.Int(k[1], t.plonexp, {"0"});
            v.Int(k[2], t.tgrade, {"1", 0, kMaxTankGrade});
            for (int s = 1; s <= kSavedSlots; ++s) {
                EqSlotData& slot = t.eqdata[static_cast<size_t>(s)];
                // A slot without a button is still visited, only marked as not saved, so that the
                // keys after it keep their positions. The default 888 is the empty marker, and the
                // range 1 to kInventoryEntries - 1 keeps the number usable as an inventory index.
                v.Int(k[static_cast<size_t>(2 + s)], slot.eqnum,
                      {"888", 1, kInventoryEntries - 1, IntKind::Plain, slot.eqslot != nullptr});
            }
            return;
        }
        case SaveGroup::Inventory: {
            std::vector<InvenTory>& inv = *r.inventory;
            if (index < 1 || static_cast<size_t>(index) >= inv.size() || static_cast<size_t>(index) >= keys.inventory.size())
                return;
            InvenTory& e = inv[static_cast<size_t>(index)];
            if (!e.invenslot) return;  // entries without a cell are not saved
            const auto& k = keys.inventory[static_cast<size_t>(index)];
            // Skipping an entry without a cell moves the entries after it four positions forward.
            // Positions therefore match the template only while the same entries have cells as
            // when it was built.
            v.Int(k[0], e.eqlink, {"0", INT_MIN, INT_MAX, IntKind::FitLink});
            v.Int(k[1], e.iseq, {"0"});
            v.Int(k[2], e.itemlevel, {"0", 0, kMaxItemLevel});
            v.Int(k[3], e.itemnum, {"0", INT_MIN, INT_MAX, IntKind::ItemNumber});
            return;
        }
        case SaveGroup::Maps: {
            std::vector<MapData>& maps = *r.mapdata;
            if (index < 0 || static_cast<size_t>(index) >= maps.size() || static_cast<size_t>(index) >= keys.maps.size())
                return;
            MapData& m = maps[static_cast<size_t>(index)];
            const auto& k = keys.maps[static_cast<size_t>(index)];
            v.Bool(k[0], m.clear);
            v.Int(k[1], m.clearstar[0], {"0", 0, kMaxStars});
            v.Int(k[2], m.clearstar[1], {"0", 0, kMaxStars});
            v.Int(k[3], m.clearstar[2], {"0", 0, kMaxStars});
            return;
        }
        case SaveGroup::Achievements:
            if (index < 0 || static_cast<size_t>(index) >= r.acv.size() ||
                static_cast<size_t>(index) >= r.acvclear.size() || static_cast<size_t>(index) >= keys.achievements.size())
                return;
            v.Int(keys.achievements[static_cast<size_t>(index)][0], r.acv[static_cast<size_t>(index)], {"0", 0, kMaxClaimLevel});
            v.Int(keys.achievements[static_cast<size_t>(index)][1], r.acvclear[static_cast<size_t>(index)],
                  {"0", 0, kMaxClaimLevel});
            return;
        case SaveGroup::Skills: {
            if (index < 0 || index > 7) return;
            // Splits 0..7 into two rows of four: index 6 gives row 1, level 2, stored under the
            // key "playerdata.skilllevel[1,1]" like the rest of that row.
            const int k = index / 4, l = index % 4;
            v.Int(keys.skills[static_cast<size_t>(k)], pd.skilllevel[static_cast<size_t>(k)][static_cast<size_t>(l)],
                  {"0", 0, kMaxSkillLevel});
            return;
        }
        default:
            return;
    }
}

// Clamps the request to the group's own range, so callers can work in batches without knowing
// where a group ends: Player 50 to 200 becomes 50 to 100. When from is greater than to nothing is
// visited, which WriteEntries relies on for its count.
void VisitRange(const SaveRecords& r, int group, int from, int to, KeyVisitor& v) {
    const GroupLoop loop = GroupLoopOf(group);
    if (from < loop.first) from = loop.first;
    if (to > loop.last) to = loop.last;
    for (int i = from; i <= to; ++i) VisitIndex(r, group, i, v);
}

// --- the three walks ------------------------------------------------------------------------

class TemplateVisitor final : public KeyVisitor {
public:
    explicit TemplateVisitor(SaveArray& g) : g_(g) {}
    void Int(const std::string& key, int& v, const IntRule&) override { Add(key, IntText(v)); }
    void Float(const std::string& key, float& v) override { Add(key, FloatText(v)); }
    void Bool(const std::string& key, bool& v) override { Add(key, BoolText(v)); }
    void Time(const std::string& key, std::optional<SaveTime>& v) override { Add(key, TimeText(v)); }

private:
    void Add(const std::string& key, std::string text) {
        // The id is the group's size before the append, so it equals the entry's index. The write
        // pass depends on this, which means a group has to be filled from its first index upwards,
        // starting from an empty list.
        g_.savedata.emplace_back(static_cast<int>(g_.savedata.size()), key, std::move(text));
    }
    SaveArray& g_;
};

// Counts keys without touching values. Keys marked as not saved count too, because the template
// holds an entry for them.
class CountVisitor final : public KeyVisitor {
public:
    int keys = 0;
    void Int(const std::string&, int&, const IntRule&) override { ++keys; }
    void Float(const std::string&, float&) override { ++keys; }
    void Bool(const std::string&, bool&) override { ++keys; }
    void Time(const std::string&, std::optional<SaveTime>&) override { ++keys; }
};

class WriteVisitor final : public KeyVisitor {
public:
    WriteVisitor(SaveArray& g, int firstId) : g_(g), id_(firstId) {}
    void Int(const std::string& key, int& v, const IntRule& rule) override {
        if (!rule.saved) {
            // The id still advances past the skipped key; otherwise the next key would be tried
            // one position too early.
            ++id_;
            return;
        }
        // The longest int, "-2147483648", has 11 characters, so 16 always suffice and the error
        // result needs no test. to_chars adds no terminating zero, hence the explicit length for
        // the view.
        char buf[16];  // IntText's form, without a string of its own for each of 19,000 keys
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        Put(key, std::string_view(buf, static_cast<size_t>(end - buf)));
    }
    void Float(const std::string& key, float& v) override { Put(key, FloatText(v)); }
    void Bool(const std::string& key, bool& v) override { Put(key, BoolText(v)); }
    void Time(const std::string& key, std::optional<SaveTime>& v) override { Put(key, TimeText(v)); }

private:
    // The id is the key's position in the template, so the keyed write hits it at once
    // (also past the skipped equipment keys) and the repeated Skills keys land in place.
    // That hit is taken here without the entry copy; anything else goes the keyed write's way.
    void Put(const std::string& key, std::string_view text) {
        const int id = id_++;
        if (id >= 0 && static_cast<size_t>(id) < g_.savedata.size()) {
            SaveData& at = g_.savedata[static_cast<size_t>(id)];
            // The key is compared as well as the position, so a table whose order differs is not
            // overwritten in the wrong place. For the Skills keys the comparison cannot tell the
            // four levels apart; there the running id alone picks the right one.
            if (at.Savecode == key) {
                at.Savevelu.assign(text);
                return;
            }
        }
        entry_.SetSaveData(id, key, std::string(text));
        g_.ChangeData(entry_);
    }
    SaveArray& g_;
    int id_;
    SaveData entry_;
};

// Gives every visited field a value, whatever the stored text holds. A missing key takes its
// default silently, while a text that is refused is also noted in the report. The state, records
// and report are kept as references, so they must outlive the visitor.
class ReadVisitor final : public KeyVisitor {
public:
    ReadVisitor(SaveReadState& s, const SaveRecords& r, int group, SaveReadReport& report, SaveTime now)
        : s_(s), r_(r), group_(group), report_(report), now_(now) {}

    void Int(const std::string& key, int& v, const IntRule& rule) override {
        const std::string* text = s_.FindStored(group_, key);
        int x = 0;
        // The stored text, or the default when there is none, goes through the same parse and
        // range test. Stars stored as "7" parse but exceed 3, so the key is noted and the field
        // becomes 0. The live value is assigned only after both tests, so nothing can index with
        // an unchecked number.
        if (ParseIntText(text ? std::string_view(*text) : std::string_view(rule.def), x) && Allowed(x, rule)) {
            v = x;
            return;
        }
        Bad(key, text ? *text : rule.def);
        ParseIntText(rule.def, v);
    }
    void Float(const std::string& key, float& v) override {
        const std::string* text = s_.FindStored(group_, key);
        float x = 0;
        // A missing key leaves x at 0 and is no error. The comparison is written as "<= limit" so
        // that a NaN, for which it is false, is refused together with infinities and oversized
        // values.
        if (!text || (ParseFloatText(*text, x) && std::fabs(x) <= kTimerLimit)) {
            v = x;
            return;
        }
        Bad(key, *text);
        v = 0;
    }
    void Bool(const std::string& key, bool& v) override {
        const std::string* text = s_.FindStored(group_, key);
        bool x = false;
        if (text && !ParseBoolText(*text, x)) Bad(key, *text);
        v = x;
    }
    void Time(const std::string& key, std::optional<SaveTime>& v) override {
        const std::string* found = s_.FindStored(group_, key);
        // A missing time becomes the caller's now, passed through the text form so that it takes
        // the same parse as a stored one.
        const std::string text = found ? *found : TimeText(now_);
        SaveTime t{};
        if (ParseTimeText(text, t)) {
            v = t;
            return;
        }
        // Unknown (written so by a save made before any web time arrived), or unreadable:
        // either way no save time, so the offline timers are not advanced from it.
        if (!text.empty()) Bad(key, text);
        v.reset();
    }

private:
    bool Allowed(int x, const IntRule& rule) const {
        switch (rule.kind) {
            case IntKind::Plain:
                return x >= rule.lo && x <= rule.hi;
            case IntKind::ItemNumber: {
                // 0 means no item and passes at once. Any other number must pass IsItemNumber and,
                // when an item table is loaded, name a row whose type is not 0. The size test
                // comes before the row is indexed.
                if (x == 0) return true;
                if (!IsItemNumber(x)) return false;
                const std::vector<ItemData>* rows = r_.itemdata;
                if (!rows || rows->empty()) return true;
                return static_cast<size_t>(x) < rows->size() && (*rows)[static_cast<size_t>(x)].type != 0;
            }
            case IntKind::FitLink: {
                if (x == 0) return true;
                if (x < 0) return false;
                // A link packs tank kind and slot as kind * 100 + slot: 1203 is kind 12, slot 3.
                // 130 is refused because slot 30 is past the last slot, and 50 because it gives
                // kind 0. Whether that slot really holds the entry is left to RepairLinks, since
                // other records may not be read yet.
                const int kind = x / 100, slot = x % 100;
                return kind >= 1 && kind < kTankKinds && slot < kEqSlots;
            }
        }
        return false;
    }
    void Bad(const std::string& key, const std::string& text) {
        std::string what = key + "=\"";
        // Only the first 40 characters are kept, so a long damaged text cannot flood the log.
        what += text.size() > 40 ? text.substr(0, 40) + "..." : text;
        what += '"';
        report_.Note(std::move(what));
    }

    SaveReadState& s_;
    const SaveRecords& r_;
    int group_;
    SaveReadReport& report_;
    SaveTime now_;
};

}  // namespace

// The pointers are tested first because the size tests go through them. The two achievement spans
// may be longer than needed, while the other tables must match exactly. itemdata is not tested, as
// reading works without it. The reason is written to why only on failure.
bool SaveRecords::complete(std::string* why) const {
    const auto fail = [&](const char* msg) {
        if (why) *why = msg;
        return false;
    };
    if (!playerdata || !mapdata || !inventory || !g_invenadd || !fsDtime) return fail("a record is not set");
    if (playerdata->tank.size() != static_cast<size_t>(kTankKinds)) return fail("the tank roster is not built");
    if (inventory->size() != static_cast<size_t>(kInventoryEntries)) return fail("the inventory is not built");
    if (mapdata->size() != static_cast<size_t>(kStages)) return fail("the stage table is not built");
    if (acv.size() < static_cast<size_t>(kAchievementSlots) || acvclear.size() < static_cast<size_t>(kAchievementSlots))
        return fail("the achievements are not built");
    return true;
}

GroupLoop GroupLoopOf(int group) {
    switch (group) {
        case SaveGroup::Player: return {0, 100};
        case SaveGroup::Tanks: return {1, kTankKinds - 1};
        case SaveGroup::Inventory: return {1, kInventoryEntries - 1};
        case SaveGroup::Maps: return {0, kStages - 1};
        case SaveGroup::Achievements: return {0, kAchievementSlots - 1};
        case SaveGroup::Skills: return {0, 7};
        // An unknown group gets a range that ends before it starts, so VisitRange does nothing for
        // it.
        default: return {0, -1};
    }
}

// The count always rises, but texts are stored only up to kExamples. With 40 bad values the log
// shows 32 of them and then "and 8 more".
void SaveReadReport::Note(std::string what) {
    ++badValues;
    if (examples.size() < kExamples) examples.push_back(std::move(what));
}

void SaveReadReport::Log(const std::string& source) const {
    if (badValues == 0 && brokenLinks == 0) return;
    eng::logWarn("%s: %d saved values unreadable or out of range took their defaults; %d fitting links cleared",
                 source.c_str(), badValues, brokenLinks);
    for (const std::string& e : examples) eng::logWarn("%s: %s", source.c_str(), e.c_str());
    if (badValues > static_cast<int>(examples.size()))
        eng::logWarn("%s: and %d more", source.c_str(), badValues - static_cast<int>(examples.size()));
}

void TemplateEntries(SaveTable& table, const SaveRecords& r, int group, int from, int to) {
    // The group number indexes the table directly, so it is checked here and not left to the empty
    // range of GroupLoopOf.
    if (group < 0 || group >= kSaveGroups) return;
    TemplateVisitor v(table[static_cast<size_t>(group)]);
    VisitRange(r, group, from, to, v);
}

void WriteEntries(SaveTable& table, const SaveRecords& r, int group, int from, int to) {
    if (group < 0 || group >= kSaveGroups) return;
    CountVisitor before;
    // Counts the keys ahead of the batch to find the id of its first one. For Tanks with from = 3,
    // kinds 1 and 2 hold 32 keys each, so writing starts at id 64. The count begins at the group's
    // start on each call, so many tiny batches cost more than a few large ones.
    VisitRange(r, group, GroupLoopOf(group).first, from - 1, before);
    WriteVisitor v(table[static_cast<size_t>(group)], before.keys);
    VisitRange(r, group, from, to, v);
}

void ReadEntries(SaveReadState& s, const SaveRecords& r, int group, int from, int to, SaveReadReport& report,
                 SaveTime now) {
    ReadVisitor v(s, r, group, report, now);
    VisitRange(r, group, from, to, v);
}

// Run this once both the tanks and the inventory have been read, because each side is judged by
// the other. If tank 12 holds entry 45 in slot 3, entry 45 must carry the link 1203. When two
// slots claim entry 45, only the one it names keeps it.
void RepairLinks(const SaveRecords& r, SaveReadReport& report) {
    std::vector<InvenTory>& inv = *r.inventory;
    std::vector<PlonData>& tanks = r.playerdata->tank;
    const auto linkOf = [](int kind, int slot) { return kind * 100 + slot; };

    // The marker is emptied before the passes below. A link left on entry 888 would otherwise
    // survive: an empty slot holds 888 too, so the entry and the slot would seem to point at each
    // other.
    if (inv.size() > static_cast<size_t>(emptyslot)) {
        InvenTory& marker = inv[static_cast<size_t>(emptyslot)];
        if (marker.itemnum != 0 || marker.eqlink != 0) {
            marker.itemnum = 0;
            marker.itemlevel = 0;
            marker.eqlink = 0;
            ++report.brokenLinks;
        }
    }
    // A slot keeps its entry only when the entry names the slot back.
    for (size_t k = 1; k < tanks.size(); ++k) {
        for (int s = 1; s < kEqSlots; ++s) {
            int& n = tanks[k].eqdata[static_cast<size_t>(s)].eqnum;
            if (n == emptyslot) continue;
            // The bounds come first, so a number outside the inventory is never used as an index.
            const bool ok = n >= 1 && static_cast<size_t>(n) < inv.size() &&
                            inv[static_cast<size_t>(n)].eqlink == linkOf(static_cast<int>(k), s);
            if (!ok) {
                n = emptyslot;
                ++report.brokenLinks;
            }
        }
    }
    // An entry stays fitted only when its slot holds it.
    for (size_t i = 1; i < inv.size(); ++i) {
        int& link = inv[i].eqlink;
        if (link == 0) continue;
        const int kind = link / 100, slot = link % 100;
        // Kind and slot are checked before they index the roster. If two entries both carry 1203,
        // the slot holds just one number, so the other entry's link is cleared here.
        const bool ok = link > 0 && kind >= 1 && static_cast<size_t>(kind) < tanks.size() && slot < kEqSlots &&
                        tanks[static_cast<size_t>(kind)].eqdata[static_cast<size_t>(slot)].eqnum == static_cast<int>(i);
        if (!ok) {
            link = 0;
            ++report.brokenLinks;
        }
    }
}

// Resets progress in memory only; the table changes when WriteEntries runs. beta, ver and fsDtime
// are left as they are. Slots get the empty marker and saved entries lose their links in the same
// call, so neither side keeps pointing at the other.
void NewGameValues(const SaveRecords& r) {
    PlayerData& pd = *r.playerdata;
    pd.playerlevel = 1;
    pd.playerexp = 0;
    pd.tutorial = 0;
    pd.bolt = 0;
    pd.killpoint = 0;
    pd.Setmoney(0);
    pd.Setcash(0);
    // The first place holds tank 1, one of the two tanks given a grade below; 0 leaves a place
    // empty.
    pd.batchtank = {1, 0, 0, 0, 0};
    *r.g_invenadd = 0;
    pd.freeboxtime = 0;
    pd.dayboxtime = 0;
    pd.roundstar.fill(0);
    for (size_t k = 1; k < pd.tank.size(); ++k) {
        PlonData& t = pd.tank[k];
        t.level = 0;
        t.plonexp = 0;
        t.tgrade = 0;
        for (int s = 1; s < kEqSlots; ++s) t.eqdata[static_cast<size_t>(s)].eqnum = emptyslot;
    }
    // This follows the loop that sets the grades to 0 and would be undone if it ran before it.
    for (size_t k : {size_t{1}, size_t{2}})
        if (k < pd.tank.size()) pd.tank[k].tgrade = 1;  // the two tanks a new player owns
    std::vector<InvenTory>& inv = *r.inventory;
    for (size_t i = 1; i < inv.size(); ++i) {
        // Passes over the same entries that VisitIndex leaves out of the save.
        if (!inv[i].invenslot) continue;
        inv[i].eqlink = 0;
        inv[i].iseq = 0;
        inv[i].itemlevel = 0;
        inv[i].itemnum = 0;
    }
    for (MapData& m : *r.mapdata) {
        m.clear = false;
        m.clearstar = {0, 0, 0};
    }
    for (auto& row : pd.skilllevel) row.fill(0);
    for (size_t k = 0; k < r.acv.size(); ++k) r.acv[k] = 0;
    for (size_t k = 0; k < r.acvclear.size(); ++k) r.acvclear[k] = 0;
}

// Grade 1 is also the default that the read pass gives to an out-of-range tgrade. Grades up to 4
// and the other tanks are not touched.
void RepairGrades(const SaveRecords& r) {
    for (size_t k : {size_t{5}, size_t{6}}) {
        if (k >= r.playerdata->tank.size()) continue;
        int& g = r.playerdata->tank[k].tgrade;
        if (g > kMaxTankGrade) g = 1;
    }
}

}  // namespace game
