/*
 * Sets up the player's tank records from built-in tables and finds a tank by kind or battle slot.
 * The slot lookups all end in TankOf, so until initdata has sized the tank vector they give
 * nullptr, or an empty record from ShownTankInSlot. EqSlotCheck works on the same records: it
 * raises the grade by level, then recomputes which equipment slots are on.
 */
#include "core/player_data.h"

#include <algorithm>
#include <optional>

#include "core/battle_slot.h"

#include "engine/log.h"
#include "engine/sprite.h"

namespace game {
namespace {

// The kind is the key, used as an index into both tank and kTankModelNames. The tankname cannot
// serve as one, since kinds 8 and 9 share theirs.
struct RosterRow {
    int kind;
    const char* tankname;
    int tgrade;
    int price;
    int hp, speed;
    float attackspeed, range, damage, leveldamage, levelhp;
    int pay;
    float updamage, upspeed, bufdamage, bufatspeed, turn;
    std::array<int, 5> cost;
    std::array<const char*, 4> info;
};

// The nine playable kinds. range is the table value; InitStats adds 50.
const RosterRow kRoster[] = {
    {1, "ElecL", 1, 0, 5, 180, 2, 200, 20, 2, 0.4f, 80, 50, 10, 1, 0.5f, 360,
     {0, 100, 150, 220, 350}, {"건물 공격 시 데미지 50% 증가", "특수무기 확률 2배 증가", "", ""}},
    {2, "MuL", 1, 0, 4, 200, 5, 200, 10, 0.8f, 0.2f, 60, 60, 0, 1, 0, 360,
     {60, 100, 150, 220, 350}, {" ", "", "", ""}},
    {3, "3TB - 3", 0, 0, 3, 90, 1, 180, 10, 1, 0.2f, 100, 50, 10, 1, 0, 360,
     {100, 160, 235, 340, 530}, {"일반공격, 3타겟 공격", "", "", ""}},
    {4, "Q-cs", 0, 0, 8, 300, 5, 220, 6, 0.5f, 0.6f, 160, 60, 0, 1, 0, 360,
     {100, 160, 235, 340, 530}, {"공격 유지 시 데미지 증가", "", "", ""}},
    {5, "PhoG", 0, 500, 5, 120, 0.6f, 160, 45, 4, 0.4f, 200, 50, 5, 0.5f, 0.5f, 360,
     {150, 240, 350, 510, 800}, {"범위공격", "", "특수무기 확률 50% 감소", ""}},
    {6, "TauL", 0, 500, 3, 100, 0.8f, 450, 50, 4, 0.1f, 130, 50, 10, 0.5f, 0.5f, 360,
     {110, 180, 270, 390, 620}, {" ", "", "", ""}},
    {7, "Q-ud", 0, 500, 5, 120, 0.5f, 300, 40, 3, 0.4f, 200, 60, 5, 0.5f, 0.5f, 360,
     {150, 240, 350, 510, 800},
     {"관통공격", "", "건물 공격 시 데미지 90% 감소", "특수무기 확률 50% 감소"}},
    {8, "HIG", 0, 500, 6, 100, 0.4f, 200, 40, 3, 0.5f, 250, 30, 5, 1, 0, 1080,
     {160, 260, 385, 560, 880}, {"광역공격", "", "사정거리 고정", "특수무기 확률 50% 감소"}},
    {9, "HIG", 0, 500, 6, 100, 0.2f, 5000, 40, 3, 0.5f, 250, 30, 5, 1, 0, 1080,
     {160, 260, 385, 560, 880}, {"사거리 무제한", "", "몬스터만 공격가능", ""}},
};

struct SlotLayout {
    int slot;
    int enable;
    int ingameenable;
    eng::Vec2 pos;
};

// Same for every playable kind, in the order the slots are laid out.
const SlotLayout kSlotLayout[] = {
    {6, 1, 1, {0, 50}}, {7, 0, 0, {}},  {8, 0, 0, {}},  {9, 0, 0, {}},  {10, 0, 0, {}},
    {11, 0, 0, {}},     {12, 1, 2, {}}, {13, 0, 0, {}}, {14, 0, 0, {}}, {15, 0, 0, {}},
    {16, 0, 0, {}},     {17, 0, 0, {}}, {21, 2, 3, {}}, {22, 3, 4, {}}, {23, 4, 5, {}},
    {24, 0, 0, {}},     {25, 0, 0, {}}, {26, 0, 0, {}},
};

}  // namespace

void IngameData::initdata() { ingameplon.initplon(1); }

void IngameData::LoadPlon(const PlonData& plon) { ingameplon.LoadPlontoGetPlon(plon); }

void PlayerData::Addmoney(int added) {
    // The total changes before the callback runs, so a window that reads it there sees the new
    // value.
    money += added;
    if (infowindowre) infowindowre();
}

void PlayerData::Addcash(int added) {
    cash += added;
    if (infowindowre) infowindowre();
}

void PlayerData::initdata(eng::Object* Allobj, eng::Object* playingplayer) {
    batchtank.fill(0);
    tankbufobj.fill(nullptr);

    // Replaces every record, so levels and equipment held before are lost and pointers from TankOf
    // must not be kept across this call.
    tank.assign(kTankKinds, PlonData{});
    for (int i = 0; i < kTankKinds; ++i) {
        tank[static_cast<size_t>(i)].plonnum = i;
        tank[static_cast<size_t>(i)].initdata();
    }
    bufdata.assign(kBuffAreas, BuffData{});

    ingame.initdata();
    // The roster is applied further down, so the battle record is loaded from the values tank[1]
    // has at this point, not from its roster row.
    ingame.LoadPlon(tank[1]);

    const auto icons = eng::spriteSheet(kStageIconSheet);
    if (icons.size() < 7)
        eng::logWarn("%s: stage icon sheet has %zu frames, needs 7; missing pictures stay empty",
                     kStageIconSheet, icons.size());
    // A short sheet is no failure: with five frames, entries 0 to 4 are filled and 5 and 6 become
    // "".
    for (size_t i = 0; i < 7; ++i) stageimg[i] = i < icons.size() ? icons[i] : std::string();

    for (auto& t : tank) t.modelname = kPlaceholderModel;
    // Kind 0 has no roster row, so its grade is set by hand.
    tank[0].tgrade = 1;
    for (const RosterRow& r : kRoster) {
        PlonData& t = tank[static_cast<size_t>(r.kind)];
        t.InitPlonNameImg(kTankModelNames[static_cast<size_t>(r.kind)]);
        t.tgrade = r.tgrade;
        t.price = r.price;
        t.level = 0;
        t.InitStats(r.tankname, r.hp, r.speed, r.attackspeed, r.range, r.damage, r.leveldamage,
                    r.levelhp, r.pay, r.updamage, r.upspeed, r.bufdamage, r.bufatspeed, r.turn);
        t.InitUpCost(r.cost);
        t.InitInfo(r.info[0], r.info[1], r.info[2], r.info[3]);
        for (const SlotLayout& s : kSlotLayout)
            t.initploneq(s.slot, s.pos, 0, s.enable, s.ingameenable, 0, Allobj, playingplayer);
    }
}

PlonData* TankOf(PlayerData& playerdata, int kind) {
    // Kind 0 is in range, so a slot holding 0, as initdata leaves them, yields the record of kind
    // 0 and not nullptr.
    if (kind < 0 || static_cast<size_t>(kind) >= playerdata.tank.size()) return nullptr;
    return &playerdata.tank[static_cast<size_t>(kind)];
}

PlonData* TankInSlot(PlayerData& playerdata, BattleSlot slot) { return TankOf(playerdata, playerdata.batchtank[slot.index()]); }

const PlonData* TankInSlot(const PlayerData& playerdata, BattleSlot slot) {
    // The cast lets both versions share one lookup, which writes nothing; the result goes back as
    // const.
    return TankInSlot(const_cast<PlayerData&>(playerdata), slot);
}

PlonData* TankInSlot(PlayerData& playerdata, int number) {
    // A number that names no slot gives an empty optional, and so nullptr below.
    const std::optional<BattleSlot> slot = BattleSlot::FromNumber(number);
    return slot ? TankInSlot(playerdata, *slot) : nullptr;
}

const PlonData* TankInSlot(const PlayerData& playerdata, int number) {
    return TankInSlot(const_cast<PlayerData&>(playerdata), number);
}

const PlonData& ShownTankInSlot(const PlayerData& playerdata, int number) {
    // Static, because the reference returned must outlive the call.
    static const PlonData none{};
    const PlonData* t = TankInSlot(playerdata, number);
    return t ? *t : none;
}

// --- the tank record's grade and open slots -----------------------------------------------------

void PlayerData::EqSlotCheck(int k) {
    PlonData* t = TankOf(*this, k);
    if (!t) return;
    // The grade only ever rises. Level 5 lifts grade 0 to 2 and then to 3, while a tank already at
    // grade 4 stays there at any level.
    if (t->level > 1) t->tgrade = std::max(t->tgrade, 2);
    if (t->level > 4) t->tgrade = std::max(t->tgrade, 3);
    if (t->level > 7) t->tgrade = std::max(t->tgrade, 4);
    for (int s = 0; s < kEqSlots; ++s) {
        EqSlotData& slot = t->eqdata[static_cast<size_t>(s)];
        // A slot is on from grade enableslot up to, but not including, disableslot: with 2 and 4
        // it is on at grades 2 and 3. An enableslot of 0 means never on and needs its own test, as
        // any grade from 0 up would pass this one. A disableslot of 0 means no upper end.
        bool on = t->tgrade >= slot.enableslot;
        if (slot.enableslot == 0) on = false;
        if (slot.disableslot != 0 && t->tgrade >= slot.disableslot) on = false;
        slot.sloton = on;
        // The in-battle panel's four icons are the gear slots; entry 0 takes the rest.
        const auto at = std::find(kGearSlots.begin(), kGearSlots.end(), s);
        // The gear slot at position 2 of kGearSlots goes to entry 3. The other slots all write
        // entry 0, so the last of them in loop order is the one that remains.
        const size_t shown = at == kGearSlots.end() ? 0 : static_cast<size_t>(at - kGearSlots.begin()) + 1;
        // This is a copy made after sloton is set, so a later change to eqdata shows up here only
        // after another call.
        t->infosloton[shown] = slot;
    }
}

}  // namespace game
