/*
 * Checks what PlayerData::initdata puts into the roster and how the currency calls behave. Roster
 * runs it with null scene roots and an empty data directory, so just the fixed values are left to
 * compare. RosterPictures writes a sheet of small picture files and builds two object trees, then
 * checks that the frames reach both the record and the objects. The last test covers TankImage, a
 * separate table of pictures by kind and grade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player_data.h"
#include "core/table_fixture.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "core/game_fixture.h"

using namespace game;

namespace {

eng::Object* makePath(eng::Object* root, const std::string& path) { return gametest::MakePath(root, path); }

// The expected values of one kind, filled by position in the cases. Keep the order of the fields
// in step with them, as neighbouring numbers would swap without a compile error.
struct RosterValues {
    int kind;
    const char* model;
    const char* name;
    int tgrade, price, hp, speed;
    float attackspeed, attime, range, damage, leveldamage, levelhp;
    int pay;
    float updamage, upspeed, bufdamage, bufatspeed, turn;
    std::array<int, 5> cost;
    std::array<const char*, 4> info;
};

// Both roots are null, so initdata has to work without any scene. The scratch directory and the
// log are members, so they exist before SetUp makes the call and its messages are captured.
class Roster : public ::testing::Test {
protected:
    void SetUp() override { player.initdata(nullptr, nullptr); }
    tabletest::ScratchData data;  // no art at all
    tabletest::LogLines log;
    PlayerData player;
};

TEST_F(Roster, PlayableKindsCarryTheirFixedValues) {
    // In each row attime is the reciprocal of attackspeed: 5 shots go with 0.2, and 0.4 with 2.5.
    // Change the two together.
    const RosterValues cases[] = {
        {1, "메인T", "ElecL", 1, 0, 5, 180, 2, 0.5f, 250, 20, 2, 0.4f, 80, 50, 10, 1, 0.5f, 360, {0, 100, 150, 220, 350},
         {"건물 공격 시 데미지 50% 증가", "특수무기 확률 2배 증가", "", ""}},
        {2, "단발T", "MuL", 1, 0, 4, 200, 5, 0.2f, 250, 10, 0.8f, 0.2f, 60, 60, 0, 1, 0, 360, {60, 100, 150, 220, 350},
         {" ", "", "", ""}},
        {3, "3연발T", "3TB - 3", 0, 0, 3, 90, 1, 1, 230, 10, 1, 0.2f, 100, 50, 10, 1, 0, 360, {100, 160, 235, 340, 530},
         {"일반공격, 3타겟 공격", "", "", ""}},
        {4, "지속T", "Q-cs", 0, 0, 8, 300, 5, 0.2f, 270, 6, 0.5f, 0.6f, 160, 60, 0, 1, 0, 360, {100, 160, 235, 340, 530},
         {"공격 유지 시 데미지 증가", "", "", ""}},
        {5, "폭탄T", "PhoG", 0, 500, 5, 120, 0.6f, 1 / 0.6f, 210, 45, 4, 0.4f, 200, 50, 5, 0.5f, 0.5f, 360,
         {150, 240, 350, 510, 800}, {"범위공격", "", "특수무기 확률 50% 감소", ""}},
        {6, "저격T", "TauL", 0, 500, 3, 100, 0.8f, 1.25f, 500, 50, 4, 0.1f, 130, 50, 10, 0.5f, 0.5f, 360,
         {110, 180, 270, 390, 620}, {" ", "", "", ""}},
        {7, "레이져T", "Q-ud", 0, 500, 5, 120, 0.5f, 2, 350, 40, 3, 0.4f, 200, 60, 5, 0.5f, 0.5f, 360,
         {150, 240, 350, 510, 800}, {"관통공격", "", "건물 공격 시 데미지 90% 감소", "특수무기 확률 50% 감소"}},
        {8, "지진T", "HIG", 0, 500, 6, 100, 0.4f, 2.5f, 250, 40, 3, 0.5f, 250, 30, 5, 1, 0, 1080,
         {160, 260, 385, 560, 880}, {"광역공격", "", "사정거리 고정", "특수무기 확률 50% 감소"}},
        {9, "미사일T", "HIG", 0, 500, 6, 100, 0.2f, 5, 5050, 40, 3, 0.5f, 250, 30, 5, 1, 0, 1080,
         {160, 260, 385, 560, 880}, {"사거리 무제한", "", "몬스터만 공격가능", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const PlonData& t = player.tank[static_cast<size_t>(c.kind)];
        EXPECT_EQ(t.plonnum, c.kind);
        EXPECT_EQ(t.modelname, c.model);
        EXPECT_EQ(t.tankname, c.name);
        EXPECT_EQ(t.tgrade, c.tgrade);
        EXPECT_EQ(t.price, c.price);
        EXPECT_EQ(t.level, 0);
        EXPECT_EQ(t.plonfullhp, c.hp);
        EXPECT_EQ(t.plonspeed, c.speed);
        EXPECT_FLOAT_EQ(t.attackspeed, c.attackspeed);
        EXPECT_FLOAT_EQ(t.attime, c.attime);
        EXPECT_FLOAT_EQ(t.range, c.range);
        EXPECT_FLOAT_EQ(t.damage, c.damage);
        EXPECT_FLOAT_EQ(t.leveldamage, c.leveldamage);
        EXPECT_FLOAT_EQ(t.levelhp, c.levelhp);
        EXPECT_EQ(t.pay, c.pay);
        EXPECT_FLOAT_EQ(t.updamage, c.updamage);
        EXPECT_FLOAT_EQ(t.upspeed, c.upspeed);
        EXPECT_FLOAT_EQ(t.bufdamage, c.bufdamage);
        EXPECT_FLOAT_EQ(t.bufatspeed, c.bufatspeed);
        EXPECT_FLOAT_EQ(t.fullalglespeed, c.turn);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(t.cost[i], c.cost[i]) << "cost " << i;
        // Just the first five costs are in use; the rest of the array must stay 0.
        for (size_t i = 5; i < t.cost.size(); ++i) EXPECT_EQ(t.cost[i], 0);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(t.tankinfo[i], c.info[i]) << "info " << i;
    }
    EXPECT_EQ(player.tank[1].cost[0], 0) << "summoning kind 1 is free";
}

TEST_F(Roster, KindZeroAndThePlaceholdersHoldNothing) {
    const PlonData& k0 = player.tank[0];
    // Kind 0 has grade 1 although it is otherwise a blank record, unlike placeholder 10 checked at
    // the end.
    EXPECT_EQ(k0.tgrade, 1);
    EXPECT_EQ(k0.modelname, "미정");
    EXPECT_EQ(k0.plonfullhp, 0);
    EXPECT_EQ(k0.fullimg, "");
    EXPECT_TRUE(k0.allsprite.empty());
    ASSERT_EQ(player.tank.size(), static_cast<size_t>(kTankKinds));
    // Kind 0, the first number after the nine playable kinds, and two further placeholders. Each
    // knows its own number but has the placeholder name and empty slots.
    for (int k : {0, 10, 55, 100}) {
        SCOPED_TRACE(k);
        const PlonData& t = player.tank[static_cast<size_t>(k)];
        EXPECT_EQ(t.plonnum, k);
        EXPECT_EQ(t.modelname, "미정");
        for (const EqSlotData& s : t.eqdata) {
            EXPECT_EQ(s.eqnum, emptyslot);
            EXPECT_EQ(s.enableslot, 0);
            EXPECT_EQ(s.ingameenableslot, 0);
        }
    }
    EXPECT_EQ(player.tank[10].tgrade, 0);
}

TEST_F(Roster, PlayableKindsShareOneSlotLayout) {
    struct Slot {
        int slot, enable, ingame;
        eng::Vec2 pos;
    };
    // The five slots that can be opened. The two numbers differ from slot 12 on, where ingame is
    // one higher than enable, so they cannot stand in for each other.
    const Slot open[] = {{6, 1, 1, {0, 50}}, {12, 1, 2, {0, 0}}, {21, 2, 3, {0, 0}}, {22, 3, 4, {0, 0}}, {23, 4, 5, {0, 0}}};
    for (int k = 1; k <= kPlayableKinds; ++k) {
        SCOPED_TRACE(k);
        const PlonData& t = player.tank[static_cast<size_t>(k)];
        for (int i = 0; i < kEqSlots; ++i) {
            const EqSlotData& s = t.eqdata[static_cast<size_t>(i)];
            SCOPED_TRACE(i);
            int enable = 0, ingame = 0;
            eng::Vec2 pos{};
            // A slot that is not in the list keeps the zeros set above, which makes the loop also
            // check that the others are closed.
            for (const Slot& o : open)
                if (o.slot == i) enable = o.enable, ingame = o.ingame, pos = o.pos;
            EXPECT_EQ(s.enableslot, enable);
            EXPECT_EQ(s.ingameenableslot, ingame);
            EXPECT_EQ(s.shootpos.x, pos.x);
            EXPECT_EQ(s.shootpos.y, pos.y);
            EXPECT_EQ(s.eqnum, emptyslot);
            EXPECT_FALSE(s.sloton);
            EXPECT_EQ(s.disableslot, 0);
            // Slots 6 to 17 and 21 to 26 carry the default combat values, 18 in all, although just
            // five of them are open. Slot 7, for example, has damage 20 and enableslot 0.
            const bool laidOut = (i >= 6 && i <= 17) || (i >= 21 && i <= 26);
            EXPECT_FLOAT_EQ(s.damage, laidOut ? 20.f : 0.f);
            EXPECT_FLOAT_EQ(s.speed, laidOut ? 1.f : 0.f);
            EXPECT_FLOAT_EQ(s.attime, laidOut ? 1.f : 0.f);
        }
    }
}

TEST_F(Roster, AFreshRecordHasNothingDeployedOrLearned) {
    EXPECT_EQ(player.batchtank, (std::array<int, 5>{}));
    for (const auto& row : player.skilllevel) EXPECT_EQ(row, (std::array<int, 4>{}));
    EXPECT_EQ(player.bufdata.size(), static_cast<size_t>(kBuffAreas));
    // No buff objects can be found without a scene, so the five pointers stay null.
    EXPECT_EQ(player.tankbufobj, (std::array<eng::Object*, 5>{}));
    // The holder was filled before the roster's values, so it keeps kind 1 with empty slots.
    EXPECT_EQ(player.ingame.ingameplon.plonnum, 1);
    EXPECT_EQ(player.ingame.ingameplon.eqdata[6].enableslot, 0);
    EXPECT_EQ(player.ingame.ingameplon.eqdata[6].eqnum, emptyslot);
    // Missing art is logged and does not stop initdata from filling in the values.
    EXPECT_TRUE(log.contains("Imagekr/아군유닛/탱크/메인T: tank sprite sheet has 0 frames"));
}

TEST(PlayerCurrency, AddingRefreshesTheInfoBarAndSettingDoesNot) {
    PlayerData p;
    int refreshes = 0;
    // Stands in for the info bar and counts how often it is told to refresh.
    p.infowindowre = [&] { ++refreshes; };
    p.Setcash(30);
    EXPECT_EQ(refreshes, 0);
    p.Addcash(-50);
    // 30 - 50 gives -20: the balance is not held at zero, so a caller has to check the funds
    // first.
    EXPECT_EQ(p.Getcash(), -20);
    EXPECT_EQ(refreshes, 1);
    p.Setmoney(100);
    p.Addmoney(25);
    EXPECT_EQ(p.Getmoney(), 125);
    // Setmoney added nothing to the count and Addmoney added one, after the one from Addcash.
    EXPECT_EQ(refreshes, 2);
    PlayerData unbound;  // no info bar yet: adding still works
    unbound.Addmoney(5);
    EXPECT_EQ(unbound.Getmoney(), 5);
}

// --- pictures ------------------------------------------------------------------------------

class RosterPictures : public ::testing::Test {
protected:
    void SetUp() override {
        // Frames 00 to 07 of the sheet for kind 1, the eight it needs. The stage icons on the next
        // line are seven, 00 to 06.
        for (int i = 0; i < 8; ++i) data.write(sheet + "/0" + std::to_string(i) + ".svg", "<svg/>");
        for (int i = 0; i < 7; ++i) data.write("Imagekr/UI/Main/Icon_stage/0" + std::to_string(i) + ".png", "png");
        all = scene.createRoot("전체오브젝트");
        management = makePath(all, "메뉴모음 / 탱크관리 / 장착준비창 / 장착내부창 / 장비장착 / 메인T");
        // An empty path means the tank object itself. The management tree gets Image components
        // and the playing tree below SpriteRenderer components, since each is drawn in a different
        // way.
        for (const char* p : {"", "포탑", "포탑 / 주무기 / 포탑", "포탑 / 주무기 / 1", "포탑 / 주무기 / 6",
                              "포탑 / 특수무기 / 1", "포탑 / 특수무기 / 6"})
            (*p ? makePath(management, p) : management)->add<eng::Image>();
        playing = scene.createRoot("플레이어");
        body = makePath(playing, "플레이캐릭터1 / 메인T");
        for (const char* p : {"", "포탑", "포탑빛", "구동부", "구동부빛", "포탑 / 주무기 / 포탑", "포탑 / 특수무기 / 2"})
            (*p ? makePath(body, p) : body)->add<eng::SpriteRenderer>();
    }
    // The leading zero is fixed, so this holds for frames 0 to 9. There is no extension, as the
    // record stores none.
    std::string frame(int i) const { return sheet + "/0" + std::to_string(i); }
    // Answers "(none)" when the object or its component is missing, so that a wrong path cannot
    // pass for an empty picture.
    static std::string image(eng::Object* root, const char* path) {
        eng::Object* o = *path ? root->find(path) : root;
        return o && o->get<eng::Image>() ? o->get<eng::Image>()->sprite : "(none)";
    }
    static std::string sprite(eng::Object* root, const char* path) {
        eng::Object* o = *path ? root->find(path) : root;
        return o && o->get<eng::SpriteRenderer>() ? o->get<eng::SpriteRenderer>()->sprite : "(none)";
    }

    tabletest::ScratchData data;
    tabletest::LogLines log;
    const std::string sheet = "Imagekr/아군유닛/탱크/메인T";
    eng::Scene scene{"roster"};
    eng::Object* all = nullptr;
    eng::Object* management = nullptr;
    eng::Object* playing = nullptr;
    eng::Object* body = nullptr;
};

TEST_F(RosterPictures, SheetFramesFillTheRecordAndBothModels) {
    PlayerData p;
    p.initdata(all, playing);
    const PlonData& t = p.tank[1];
    EXPECT_EQ(t.allsprite.size(), 8u);
    // The sheet repeats in steps of three: the body uses frames 0, 3 and 6, the turret 1, 4 and 7.
    // Frame 2 is the picture of the whole tank.
    EXPECT_EQ(t.basebodyimg, (std::array<std::string, 3>{frame(0), frame(3), frame(6)}));
    EXPECT_EQ(t.turretimg, (std::array<std::string, 3>{frame(1), frame(4), frame(7)}));
    // The fields ending in l take the second entry of each set.
    EXPECT_EQ(t.basebodyimgl, frame(3));
    EXPECT_EQ(t.turretimgl, frame(4));
    EXPECT_EQ(t.fullimg, frame(2));
    EXPECT_EQ(t.eqdata[6].itemsp, frame(2));
    EXPECT_EQ(t.eqdata[17].itemsp, frame(2));
    // Slot 21 gets no picture, although it is laid out and can be opened like slot 6.
    EXPECT_EQ(t.eqdata[21].itemsp, "");

    // On the management screen the tank object shows the whole tank, frame 2.
    EXPECT_EQ(image(management, ""), frame(2));
    EXPECT_EQ(image(management, "포탑"), frame(1));
    EXPECT_EQ(image(management, "포탑 / 주무기 / 포탑"), frame(1));
    EXPECT_EQ(image(management, "포탑 / 주무기 / 6"), frame(2));
    EXPECT_EQ(image(management, "포탑 / 특수무기 / 1"), frame(2));

    // In play the tank object shows body frame 3 instead, and the first body frame goes to its
    // drive part. Each light object shares the frame of the part it belongs to.
    EXPECT_EQ(sprite(body, ""), frame(3));
    EXPECT_EQ(sprite(body, "포탑"), frame(1));
    EXPECT_EQ(sprite(body, "포탑빛"), frame(1));
    EXPECT_EQ(sprite(body, "구동부"), frame(0));
    EXPECT_EQ(sprite(body, "구동부빛"), frame(0));
    EXPECT_EQ(sprite(body, "포탑 / 주무기 / 포탑"), frame(1));
    EXPECT_EQ(sprite(body, "포탑 / 특수무기 / 2"), frame(2));

    EXPECT_EQ(p.stageimg[0], "Imagekr/UI/Main/Icon_stage/00");
    EXPECT_EQ(p.stageimg[6], "Imagekr/UI/Main/Icon_stage/06");
    // One past the seven icons written in SetUp.
    EXPECT_EQ(p.stageimg[7], "");
}

TEST_F(RosterPictures, AShortSheetLeavesTheMissingPicturesEmpty) {
    // Leaves frames 0 to 4. Frames 6 and 7, the third of each set, are then missing, while the
    // first two and the whole-tank picture can still be filled.
    for (int i = 5; i < 8; ++i) data.remove(sheet + "/0" + std::to_string(i) + ".svg");
    PlayerData p;
    p.initdata(all, playing);
    const PlonData& t = p.tank[1];
    EXPECT_EQ(t.fullimg, frame(2));
    EXPECT_EQ(t.basebodyimg, (std::array<std::string, 3>{frame(0), frame(3), ""}));
    EXPECT_EQ(t.turretimg, (std::array<std::string, 3>{frame(1), frame(4), ""}));
    // The log must give both the count found and the count needed, so that a short sheet is not
    // overlooked.
    EXPECT_TRUE(log.contains(sheet + ": tank sprite sheet has 5 frames, needs 8"));
}

TEST_F(RosterPictures, DeploymentPicturesByKindAndGrade) {
    data.write("Imagekr/아군유닛/탱크/투명.svg", "<svg/>");
    // Three frames are enough here, because the deployment picture is frame 2.
    for (int i = 0; i < 3; ++i) data.write("Imagekr/아군유닛/탱크/미사일T/0" + std::to_string(i) + ".svg", "<svg/>");
    TankImage img;
    img.InitTankIMG();
    const std::string clear = "Imagekr/아군유닛/탱크/투명";
    // Kind 0 means no tank and grade 0 no deployment, so the whole first row and the first column
    // show the transparent picture.
    for (const auto& cell : img.tankimg[0]) EXPECT_EQ(cell, clear);
    for (size_t k = 1; k < 10; ++k) EXPECT_EQ(img.tankimg[k][0], clear) << k;
    for (size_t g = 1; g < 5; ++g) {
        EXPECT_EQ(img.tankimg[1][g], frame(2));
        EXPECT_EQ(img.tankimg[9][g], "Imagekr/아군유닛/탱크/미사일T/02") << "kind 9 is pictured too";
        // A kind without art stays empty and does not fall back to the transparent picture.
        EXPECT_EQ(img.tankimg[5][g], "") << "no art for 폭탄T here";
    }
}

}  // namespace
