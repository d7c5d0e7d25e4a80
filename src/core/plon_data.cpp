/*
 * Fills, resets and copies tank records and shows their pictures in the scene. InitPlonNameImg
 * cuts a kind's sprite sheet into body, turret and whole-tank pictures; initploneq then gives
 * weapon slots a picture from that sheet and pushes everything onto the model objects. The model
 * name links the two sides, since it is both the sheet's name and the name of the object looked up
 * in the scene. TankImage loads the same sheets separately for its own table of pictures by kind
 * and grade.
 */
#include "core/plon_data.h"

#include "core/table_util.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui.h"

namespace game {
namespace {

constexpr size_t kSheetFrames = 8;  // body 1, turret 1, whole, body 2, turret 2, -, body 3, turret 3

// An index past the end gives an empty name, so callers can cut a short sheet without checking its
// size first.
std::string frame(const std::vector<std::string>& sheet, size_t i) {
    return i < sheet.size() ? sheet[i] : std::string();
}

// Model objects carry a UI image on the management screen and a sprite on the battle field.
void setPicture(eng::Object* o, const std::string& sprite) {
    if (!o) return;
    // The UI image wins if an object has both components; an object with neither is left alone.
    if (auto* img = o->get<eng::Image>()) img->setSprite(sprite);
    else if (auto* sr = o->get<eng::SpriteRenderer>()) sr->sprite = sprite;
}

void setPicture(eng::Object* root, const char* path, const std::string& sprite) {
    if (root) setPicture(root->find(path), sprite);
}

}  // namespace

void PlonData::initplon(int kind) {
    plonnum = kind;
    initdata();
}

void PlonData::initdata() {
    for (auto& s : eqdata) {
        // Assigning a fresh record also clears the picture, the fitted item and the eqslot, target
        // and beam pointers, so whoever set those must set them again.
        s = EqSlotData{};
        s.enableslot = 0;
        s.ingameenableslot = 0;
        s.eqnum = emptyslot;
        s.shootpos = {0, 0};
    }
}

bool PlonData::InitPlonNameImg(const std::string& name) {
    modelname = name;
    const std::string sheet = kTankSheetFolder + name;
    allsprite = eng::spriteSheet(sheet);
    // Bodies and turrets sit in pairs: body i comes from frame 3 * i and its turret from the next
    // frame. The third pair is thus frames 6 and 7, because frame 2 holds the whole tank and frame
    // 5 is not used.
    basebodyimg = {frame(allsprite, 0), frame(allsprite, 3), frame(allsprite, 6)};
    turretimg = {frame(allsprite, 1), frame(allsprite, 4), frame(allsprite, 7)};
    basebodyimgl = frame(allsprite, 3);
    turretimgl = frame(allsprite, 4);
    fullimg = frame(allsprite, 2);
    // The check comes after the cutting, so a short sheet still gives what it has: with 5 frames
    // the first two pairs and the whole picture are set, and only the third pair is empty.
    if (allsprite.size() < kSheetFrames) {
        eng::logWarn("%s: tank sprite sheet has %zu frames, needs %zu; missing pictures stay empty",
                     sheet.c_str(), allsprite.size(), kSheetFrames);
        return false;
    }
    return true;
}

void PlonData::InitStats(const std::string& name, int hp, int speed, float atspeed, float rng,
                         float dmg, float lvdamage, float lvhp, int payv, float updmg,
                         float upspd, float bdamage, float batspeed, float turn) {
    tankname = name;
    plonfullhp = hp;
    plonspeed = speed;
    attackspeed = atspeed;
    // The stored range is 50 above the argument, so a table value of 200 becomes 250. Passing a
    // stored range back in would add the 50 again.
    range = rng + 50;
    damage = dmg;
    leveldamage = lvdamage;
    levelhp = lvhp;
    pay = payv;
    updamage = updmg;
    upspeed = upspd;
    bufdamage = bdamage;
    bufatspeed = batspeed;
    fullalglespeed = turn;
    // The interval is the inverse of the attack speed: 5 gives 0.2 and 0.4 gives 2.5. A speed of
    // zero or below gives 0 instead of a division by zero.
    attime = atspeed > 0 ? 1 / atspeed : 0;
}

void PlonData::InitUpCost(const std::array<int, 5>& values) {
    // cost has ten entries; only the first five are written and the rest keep their values.
    for (size_t i = 0; i < values.size(); ++i) cost[i] = values[i];
}

void PlonData::InitInfo(const std::string& a, const std::string& b, const std::string& c,
                        const std::string& d) {
    tankinfo = {a, b, c, d};
}

void PlonData::initploneq(int slot, eng::Vec2 pos, float angle, int enable, int ingameenable,
                          int disable, eng::Object* Allobj, eng::Object* playingplayer) {
    if (slot < 0 || slot >= kEqSlots) return;
    EqSlotData& s = eqdata[static_cast<size_t>(slot)];
    // Only slots 6..17, the main and special weapons, get a picture, and it is the whole-tank
    // frame. Support slots 21..26 keep the one they had.
    if (slot >= kMainWeaponSlot0 && slot < kSpecialWeaponSlot0 + 6) s.itemsp = frame(allsprite, 2);
    s.sloton = false;
    s.enableslot = enable;
    s.ingameenableslot = ingameenable;
    s.disableslot = disable;
    s.shootpos = pos;
    s.shootang = angle;
    // Every slot starts from the same numbers. eqnum is not touched, so laying out a slot again
    // keeps its fitted item.
    s.damage = 20;
    s.speed = 1;
    s.attime = 1;
    s.beam = nullptr;
    RefreshModelPictures(Allobj, playingplayer);
}

// Relies on modelname being set: the model is the direct child of the holder with exactly that
// name.
eng::Object* PlonData::ManagementModel(eng::Object* Allobj) const {
    if (!Allobj) return nullptr;
    eng::Object* holder =
        Allobj->find("메뉴모음 / 탱크관리 / 장착준비창 / 장착내부창 / 장비장착");
    return holder ? holder->findChild(modelname) : nullptr;
}

void PlonData::RefreshModelPictures(eng::Object* Allobj, eng::Object* playingplayer) const {
    const auto weaponMarkers = [this](eng::Object* turret) {
        if (!turret) return;
        eng::Object* mainw = turret->find("주무기");
        eng::Object* special = turret->find("특수무기");
        // Marker names count from 1 while slots count from their group's base, so child "1" shows
        // slot 6 or 12 and child "6" shows slot 11 or 17.
        for (int i = 0; i < 6; ++i) {
            const std::string n = std::to_string(i + 1);
            if (mainw) setPicture(mainw->findChild(n), eqdata[static_cast<size_t>(kMainWeaponSlot0 + i)].itemsp);
            if (special)
                setPicture(special->findChild(n), eqdata[static_cast<size_t>(kSpecialWeaponSlot0 + i)].itemsp);
        }
    };

    if (eng::Object* g = ManagementModel(Allobj)) {
        setPicture(g, fullimg);
        setPicture(g, "포탑", turretimg[0]);
        setPicture(g, "포탑 / 주무기 / 포탑", turretimg[0]);
        weaponMarkers(g->find("포탑"));
    }

    // Only the first battle tank is refreshed here, and only if it has a child with this kind's
    // model name.
    eng::Object* tank1 = playingplayer ? playingplayer->findChild("플레이캐릭터1") : nullptr;
    if (eng::Object* b = tank1 ? tank1->findChild(modelname) : nullptr) {
        setPicture(b, basebodyimgl);
        setPicture(b, "포탑", turretimg[0]);
        setPicture(b, "포탑빛", turretimg[0]);
        setPicture(b, "구동부", basebodyimg[0]);
        setPicture(b, "구동부빛", basebodyimg[0]);
        setPicture(b, "포탑 / 주무기 / 포탑", turretimg[0]);
        weaponMarkers(b->find("포탑"));
    }
}

// Copies the kind number and the slots' rules, muzzle placement and fitted item. Stats, names,
// pictures and object pointers of the receiving record stay as they were.
void PlonData::LoadPlontoGetPlon(const PlonData& other) {
    plonnum = other.plonnum;
    for (size_t i = 0; i < eqdata.size(); ++i) {
        const EqSlotData& o = other.eqdata[i];
        EqSlotData& s = eqdata[i];
        s.enableslot = o.enableslot;
        s.ingameenableslot = o.ingameenableslot;
        s.disableslot = o.disableslot;
        s.shootpos = o.shootpos;
        s.shootang = o.shootang;
        s.eqnum = o.eqnum;
    }
}

void TankImage::InitTankIMG() {
    const std::string clear = SpriteIfExists(kTransparentTank);
    for (auto& cell : tankimg[0]) cell = clear;
    // Kind 9 gets its picture like the others, so the deployment screen never shows a blank
    // for a fielded 미사일T.
    for (size_t kind = 1; kind < tankimg.size(); ++kind) {
        tankimg[kind][0] = clear;
        const auto sheet = eng::spriteSheet(kTankSheetFolder + std::string(kTankModelNames[kind]));
        // Grades 1..4 all show the same whole-tank frame; grade 0 keeps the transparent picture
        // set above.
        for (size_t g = 1; g < tankimg[kind].size(); ++g) tankimg[kind][g] = frame(sheet, 2);
    }
}

}  // namespace game
