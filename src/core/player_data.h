#pragma once
// The player's record: currencies, tutorial step, box timers, player-skill levels, the tank
// roster, the five deployed tanks and the menus' current selections.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/plon_data.h"

namespace eng {
class Object;
}

namespace game {

struct InventoryState;
struct ItemTables;

inline constexpr int kBuffAreas = 50;
inline constexpr const char* kStageIconSheet = "Imagekr/UI/Main/Icon_stage";

// One entry of the buff-area pool; the live values are kept by the area's own component.
struct BuffData {
    eng::Object* bufobj = nullptr;
    int buftank = 0;
    buff buftype = buff::nobuf;
};

// A holder of one tank record copied from the roster at start-up; nothing reads it later.
struct IngameData {
    PlonData ingameplon;
    int max = 0;
    void initdata();
    void LoadPlon(const PlonData& plon);
};

struct PlayerData {
    std::vector<PlonData> tank = std::vector<PlonData>(kTankKinds);  // index = tank kind
    IngameData ingame;
    int playerlevel = 0;
    int beta = 0;
    int ver = 0;
    int tutorial = 0;
    int playerexp = 0;
    int money = 0;
    int bolt = 0;
    int cash = 0;
    int killpoint = 0;
    float freeboxtime = 0;
    float dayboxtime = 0;
    float fskilltime1 = 0, skilltime1 = 0;
    float fskilltime2 = 0, skilltime2 = 0;
    std::array<std::array<int, 4>, 2> skilllevel{};  // [row][column], levels 0..3
    float assist4 = 0, assist5 = 0, assist6 = 0, assist7 = 0;
    std::array<int, Cons::maxunit> batchtank{};      // tank kind per deployment slot; 0 = empty
    std::array<eng::Object*, Cons::maxunit> batchtanktop{};
    int selecteqplon = 0;
    int selecteqtype = 0;
    int selectgrade = -1;       // grade every further mix input must have; −1 any
    int selecteqnum = 0;
    int selectitem = 0;
    int selectinv = emptyslot;  // no cell selected
    std::array<buff, Cons::maxunit> inbuf{};  // the kind of the buff area each slot stands in
    std::vector<BuffData> bufdata = std::vector<BuffData>(kBuffAreas);
    std::array<eng::Object*, Cons::maxunit> tankbufobj{};
    std::array<int, 100> roundstar{};
    eng::Object* basebody = nullptr;
    std::array<std::string, 10> stageimg{};

    // Called after every Addmoney and Addcash: the controller points it at InfoWindowRe.
    std::function<void()> infowindowre;

    int Getmoney() const { return money; }
    int Getcash() const { return cash; }
    void Setmoney(int v) { money = v; }
    void Setcash(int v) { cash = v; }
    // No clamping: a caller refuses a payment the balance cannot cover before it pays.
    void Addmoney(int added);
    void Addcash(int added);

    // Builds the roster (kinds 0..100), the buff-area records, the in-battle holder and the
    // stage pictures, and lays out the playable kinds' slots, refreshing their model pictures
    // under Allobj and playingplayer (either may be null: those pictures are then skipped).
    // The controller then loads the five battle slots (SelectPlonDataLoad).
    void initdata(eng::Object* Allobj, eng::Object* playingplayer);

    // --- derived stats (progression/derived_stats.cpp) -------------------------------------
    // The values a battle reads, for the five deployed tanks: maximum HP, damage, range, move
    // speed, attack interval and the support bonuses, with the items of the slots their
    // in-battle level (ingamelevel, indexes 1..5) has opened.
    void CheckAssiset(const std::array<int, 10>& ingamelevel, const InventoryState& inventory,
                      const ItemTables& items);
    // The same for every real tank of the roster, without items and without topping up HP.
    void CheckAllTankAssiset();
    // Tank k's grade from its permanent level (never lowered), which slots its grade opens,
    // and the four gear slots copied for the in-battle panel (progression/item_ops.cpp).
    void EqSlotCheck(int k);
};

// The controller's records of this part: CoreSystem inherits them so the fields keep their
// names (playerdata, tankimg).
struct PlayerRecords {
    PlayerData playerdata;
    TankImage tankimg;
};

// The four slots that carry gear, in the order of the in-battle icons.
inline constexpr std::array<int, 4> kGearSlots{12, 21, 22, 23};

// The tank record of a kind, or nullptr outside the roster.
PlonData* TankOf(PlayerData& playerdata, int kind);

}  // namespace game
