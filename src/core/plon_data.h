#pragma once
// Tank records: one PlonData per tank kind, its 30 equipment slots, and the deployment
// pictures by kind and grade. The roster itself (the values of the nine playable kinds) is
// built by PlayerData::initdata.
#include <array>
#include <string>
#include <vector>

#include "core/constants.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace eng {
class Object;
}

namespace game {

inline constexpr int kTankKinds = 101;     // roster indexes 0..100
inline constexpr int kPlayableKinds = 9;   // kinds 1..9
inline constexpr int kEqSlots = 30;
inline constexpr const char* kPlaceholderModel = "미정";
inline constexpr const char* kTankSheetFolder = "Imagekr/아군유닛/탱크/";
inline constexpr const char* kTransparentTank = "Imagekr/아군유닛/탱크/투명";

// Model name of tank kinds 0..9 (kind 0 has none): the sprite-sheet folder and the model
// object's name in the scene. Kind 3's model is "3연발T", unlike its constant 연발T.
inline constexpr std::array<const char*, 10> kTankModelNames = {
    "", "메인T", "단발T", "3연발T", "지속T", "폭탄T", "저격T", "레이져T", "지진T", "미사일T"};

// Equipment-slot indexes by role; the others exist but are never laid out.
inline constexpr int kMainWeaponSlot0 = 6;      // 6..11
inline constexpr int kSpecialWeaponSlot0 = 12;  // 12..17
inline constexpr int kSupportSlot0 = 21;        // 21..26

struct EqSlotData {
    bool ingamesloton = false;
    bool sloton = false;
    int enableslot = 0;        // tgrade that opens the slot; 0 = never
    int ingameenableslot = 0;  // in-battle level that activates it; 0 = never
    int disableslot = 0;
    eng::Vec2 shootpos{};
    float shootang = 0;
    int eqnum = emptyslot;     // inventory index of the fitted item
    float damage = 0, speed = 0, attime = 0, range = 0;
    bool beamon = false;
    std::string itemsp;        // picture of the slot's weapon
    eng::Object* eqslot = nullptr;  // the slot's button on the tank-management screen
    eng::Object* target = nullptr;
    eng::Object* beam = nullptr;
};

struct PlonData {
    std::string modelname;
    std::string tankname;
    std::array<std::string, 4> tankinfo{};
    int plonnum = 0;
    std::array<EqSlotData, kEqSlots> eqdata{};
    std::array<EqSlotData, 5> infosloton{};
    int level = 0;
    int tgrade = 0;
    int price = 0;
    int plonexp = 0;
    TankStats plonstats = TankStats::idle;
    int plonfullhp = 0;
    int plonlasthp = 0;
    float plonhp = 0;
    int nowhp = 0;
    int plonspeed = 0;
    int fplonspeed = 0;
    float bufdamage = 0;
    float bufatspeed = 0;
    float attackspeed = 0;
    float frange = 0;
    float range = 0;
    float damage = 0;
    float fdamage = 0;
    float lastdamage = 0;
    float leveldamage = 0, levelhp = 0;
    int pay = 0;
    float updamage = 0;
    float upspeed = 0;
    eng::ObjectRef tanktarget;  // null once that enemy has left the field
    float targetsize = 0;
    float attime = 0;
    float fullalglespeed = 0;
    float assist0 = 0, assist1 = 0, assist2 = 0, assist3 = 0, assist4 = 0, assist5 = 0,
          assist6 = 0, assist7 = 0, assist8 = 0, assist9 = 0, assist10 = 0;
    std::array<int, 10> cost{};
    std::vector<std::string> allsprite;
    std::array<std::string, 3> basebodyimg{};
    std::array<std::string, 3> turretimg{};
    std::string basebodyimgl;
    std::string turretimgl;
    std::string fullimg;

    void initplon(int kind);
    // Every slot reset: closed, eqnum = emptyslot, no offset.
    void initdata();
    // Loads the kind's sheet "Imagekr/아군유닛/탱크/" + name. A sheet with fewer than 8 frames
    // is logged and leaves the missing pictures empty.
    bool InitPlonNameImg(const std::string& name);
    void InitStats(const std::string& tankname, int hp, int speed, float attackspeed, float range,
                   float damage, float leveldamage, float levelhp, int pay, float updamage,
                   float upspeed, float bufdamage, float bufatspeed, float fullalglespeed);
    void InitUpCost(const std::array<int, 5>& values);
    void InitInfo(const std::string& a, const std::string& b, const std::string& c,
                  const std::string& d);
    // Lays out one slot and refreshes the kind's model pictures on the tank-management screen
    // (under Allobj) and on battle tank 1 (under playingplayer). Missing objects are skipped.
    void initploneq(int slot, eng::Vec2 pos, float angle, int enable, int ingameenable,
                    int disable, eng::Object* Allobj, eng::Object* playingplayer);
    void LoadPlontoGetPlon(const PlonData& other);

    // The kind's model object on the tank-management screen, or nullptr.
    eng::Object* ManagementModel(eng::Object* Allobj) const;

private:
    void RefreshModelPictures(eng::Object* Allobj, eng::Object* playingplayer) const;
};

// Deployment pictures, [kind][tgrade].
struct TankImage {
    std::array<std::array<std::string, 5>, 10> tankimg{};
    void InitTankIMG();
};

}  // namespace game
