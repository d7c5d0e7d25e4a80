/*
 * Builds the table of enemy types and holds a summon timeline that is filled from a wave script
 * and played step by step. FillTimeline checks the script, then writes its entries through
 * AddMonster; SummonMonster later reads one step and reports it through the caller's callbacks.
 * The timeline has to be sized by InitRoundData before AddMonster can store anything, which
 * FillTimeline sees to itself.
 */
#include "core/monster_data.h"

#include "core/round_scripts.h"
#include "core/table_util.h"
#include "engine/sprite.h"

namespace game {
namespace {

struct MonsterRow {
    int type;
    const char* name;
    float size, hp, speed, damage;
    int armor;
    float skill;
};

// Values are positional, in the field order of MonsterRow. The type is used unchecked as an index
// into monster, so it must stay below kMonsterTypes, and the name also forms the sprite path.
const MonsterRow kMonsterTable[] = {
    {1, "일반", 1, 40, 20, 1, 1, 0},
    {2, "불", 1, 75, 20, 1, 0, 8},
    {3, "얼음", 1, 75, 20, 1, 0, 6},
    {4, "번개", 1, 75, 20, 1, 0, 6},
    {5, "독", 1, 75, 20, 1, 0, 8},
    {6, "투구", 1, 100, 20, 2, 1, 0},
    {7, "빠른콩", 1, 30, 30, 1, 0, 0},
    {8, "이속버프", 1, 100, 20, 2, 0, 4},
    {9, "힐버프", 1, 125, 20, 2, 0, 4},
    {10, "무리", 1, 10, 20, 1, 0, 0},
    {11, "술통", 1, 300, 20, 3, 2, 0},
    {12, "술통새끼", 1, 40, 20, 1, 0, 0},
    {13, "대포", 1, 1200, 20, 2, 0, 6},
    {14, "쉴더", 1, 150, 20, 2, 0, 0},
    {15, "고스트", 1, 60, 20, 1, 0, 0},
    {ctw::메인타워, "메인타워", 100, 3500, 0, 1, 3, 0},
    {ctw::데미지타워, "데미지타워", 100, 2200, 0, 1, 2, 8},
    {ctw::이속감소타워, "이속감소타워", 100, 2200, 0, 1, 1, 5},
    {ctw::스턴타워, "스턴타워", 100, 2200, 0, 1, 1, 8},
    {ctw::공격력감소타워, "공격력감소타워", 100, 2000, 0, 1, 1, 5},
    {ctw::이속증가타워, "이속증가타워", 100, 2500, 0, 1, 2, 4},
    {ctw::체력회복타워, "체력회복타워", 100, 2800, 0, 1, 2, 4},
    {ctw::벙커타워, "벙커타워", 100, 1200, 0, 1, 0, 0},
};

}  // namespace

void MonsterStats::SetMonster(int gettype, float getsize, float gethp, float getspeed, float getdamage,
                              int getarmor, const std::string& getname, float gettime) {
    monstertype = gettype;
    monstersize = getsize;
    monsterhp = gethp;
    monsterspeed = getspeed;
    monsterdamage = getdamage;
    armor = getarmor;
    monstername = getname;
    aniname = getname;
    skilltime = gettime;
    const std::string path = kMonsterSpriteFolder + getname;
    imgpath = SpriteIfExists(path);
    // The path is kept only if the sheet has frames, so an empty anipath means there is no
    // animation.
    anipath = eng::spriteSheet(path).empty() ? std::string() : path;
}

void MonsterData::initmonster() {
    // Types without a row keep an empty name, which is what IsDefined tests.
    monster.assign(kMonsterTypes, MonsterStats{});
    for (const MonsterRow& r : kMonsterTable)
        monster[static_cast<size_t>(r.type)].SetMonster(r.type, r.size, r.hp, r.speed, r.damage, r.armor, r.name,
                                                        r.skill);
}

const MonsterStats* MonsterData::Type(int type) const {
    if (type < 0 || static_cast<size_t>(type) >= monster.size()) return nullptr;
    return &monster[static_cast<size_t>(type)];
}

bool MonsterData::IsDefined(int type) const {
    const MonsterStats* m = Type(type);
    return m && !m->monstername.empty();
}

void SummonSlot::Initsommon() { monsterdata.fill(SummonData{}); }

void RoundData::InitRoundData() {
    smondata.assign(Cons::maxtimeline, SummonSlot{});
    for (auto& s : smondata) s.Initsommon();
}

// Wipes the slots but does not size them; before InitRoundData there are none to wipe.
void RoundData::ClearRoundData() {
    somvel = 0;
    for (auto& s : smondata) s.Initsommon();
}

void RoundData::AddMonster(int getrtime, int getmtype, int getpoint) {
    if (PrintDebug) PrintDebug(std::to_string(getmtype));
    // A 0 writes nothing, so it cannot erase an earlier entry; that takes ClearRoundData.
    if (getmtype == 0) return;
    if (getrtime < 0 || static_cast<size_t>(getrtime) >= smondata.size()) return;
    if (getpoint < 0 || getpoint >= kSommonEntries) return;
    smondata[static_cast<size_t>(getrtime)].monsterdata[static_cast<size_t>(getpoint)].type = getmtype;
}

int RoundData::AllMonsterVel() const {
    int n = 0;
    for (const auto& s : smondata)
        for (const auto& e : s.monsterdata)
            if (e.type > 0 && e.type < wavebreak) ++n;
    return n;
}

int RoundData::LastMonsterVel() const {
    int last = 0;
    // Rounds up to the next block of 100 steps: an entry at step 250 or 299 gives 300, one at 300
    // gives 400. Wave breaks count here too, unlike in AllMonsterVel.
    for (size_t step = 0; step < smondata.size(); ++step)
        for (const auto& e : smondata[step].monsterdata)
            if (e.type >= 1) last = static_cast<int>(step - step % 100 + 100);
    return last;
}

void RoundData::SummonMonster(int gtimeline, int lastmonstervel, const SummonCalls& calls) {
    // The test avoids a modulo by 0 for an empty timeline. With a length of 300, step 305 plays
    // row 5. A negative step leaves a negative remainder, which the next check rejects.
    const int row = lastmonstervel > 0 ? gtimeline % lastmonstervel : gtimeline;
    if (row < 0 || static_cast<size_t>(row) >= smondata.size()) return;
    const SummonSlot& slot = smondata[static_cast<size_t>(row)];
    for (int p = 0; p < Cons::monspwn; ++p) {
        const int type = slot.monsterdata[static_cast<size_t>(p)].type;
        if (type == 0) continue;
        // Wave breaks are counted as well, and an entry counts even when its callback is not set.
        ++somvel;
        if (type >= wavebreak) {
            if (calls.SetMonsterSkip) calls.SetMonsterSkip(kWaveBreakSkip);
        } else if (calls.MonsterCreate) {
            calls.MonsterCreate(type, p + 1);
        }
    }
}

SummonData RoundData::MonSet(int mtype, int) { return SummonData{mtype}; }

bool RoundData::FillTimeline(const std::vector<pugi::xml_node>& rows, const std::string& resource,
                             std::string* error) {
    if (smondata.size() != static_cast<size_t>(Cons::maxtimeline)) InitRoundData();
    ClearRoundData();
    // This check has to come first: it ensures a row for every step, so the loop can index rows
    // directly and read entries without an error target.
    if (!CheckWaveScript(rows, resource, error)) return false;
    for (int p = 0; p < Cons::monspwn; ++p)
        for (int step = 0; step < Cons::maxtimeline; ++step) {
            int v = 0;
            ReadWaveEntry(rows[static_cast<size_t>(step)], p, v, resource, step, nullptr);
            AddMonster(step, v, p);
        }
    return true;
}

}  // namespace game
