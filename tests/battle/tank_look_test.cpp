// How a battle tank looks and what its slot panel says: the pictures of its body, the level
// badge under it and the level and price texts of the five slots.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_components.h"
#include "battle/battle_director.h"
#include "battle_fixture.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "platform/device.h"
#include "support/shipped_game.h"

namespace {

using battletest::kLower;

// Checks that a battle tank shows the right pictures, level badge and panel prices as it is
// assembled, levelled, damaged and called back. TankLook adds to the battle scene a hand-made
// sprite tree for slot 1 and price and level texts for the five slots; the tests change tank data
// or the level in cs->ingamelevel, call one director method and read the scene back. The last test
// starts the first stage of the shipped game and looks for the same results in the real objects.
constexpr const char* kSpriteBody = "단발T";
constexpr const char* kWide = "Imagekr/로딩/탱크";  // 480 x 260

class TankLook : public battletest::BattleScene {
protected:
    eng::Object* body = nullptr;

    void SetUp() override {
        BattleScene::SetUp();
        cs->rounddata.mapnum = 1;
        for (int s = 1; s <= 5; ++s) {
            eng::Object* t = cs->playingtank[static_cast<size_t>(s - 1)];
            eng::Object* badge = t->findChild("레벨표시");
            // The level marks start hidden, so any that is shown later was switched on by
            // TankLevel().
            for (int l = 1; l <= 5; ++l) badge->createChild("레벨" + std::to_string(l))->setActive(false);
            MakePath(t, "상태바 / 레벨업확인 / 가격")->add<eng::Text>();
            MakePath(t, "상태바 / 탱크수리 / 가격")->add<eng::Text>();
            MakePath(all, kLower + std::to_string(s) + " / 레벨")->add<eng::Text>()->text = "0";
        }
        // Slot 1's tank drawn as on the field: sprites, weapon markers that start hidden.
        body = cs->playingtank[0]->createChild(kSpriteBody);
        // The parts start square and the markers at smaller sizes of their own, so a test can tell
        // whether assembling the tank resized them or left them alone.
        for (const char* part : {"포탑", "포탑빛", "구동부", "구동부빛", "포탑 / 주무기 / 포탑"}) Sprite(part, {100, 100});
        for (int j = 1; j <= 6; ++j) {
            Sprite("포탑 / 주무기 / " + std::to_string(j), {26, 26})->setActive(false);
            Sprite("포탑 / 특수무기 / " + std::to_string(j), {22, 22})->setActive(false);
        }
        body->add<eng::SpriteRenderer>()->size = {100, 100};
        game::PlonData& t = Tank(1);
        t.modelname = kSpriteBody;
        t.basebodyimgl = kWide;
        // The loop runs from the first main weapon slot through the sixth special one. All get the
        // same picture name, so the marker checks need not care which slot feeds which marker.
        for (int slot = game::kMainWeaponSlot0; slot < game::kSpecialWeaponSlot0 + 6; ++slot)
            t.eqdata[static_cast<size_t>(slot)].itemsp = "whole";
    }

    eng::Object* Sprite(const std::string& path, eng::Vec2 size) {
        eng::Object* o = MakePath(body, path);
        o->add<eng::SpriteRenderer>()->size = size;
        return o;
    }
    // The path is relative to the tank's body, and an empty path means the body itself. The part
    // must exist: a missing one is reported, but the reference is still taken from it.
    const eng::SpriteRenderer& At(const std::string& path) const {
        eng::Object* o = path.empty() ? body : body->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->get<eng::SpriteRenderer>();
    }
    std::string Label(int slot, const char* group) const {
        return cs->playingtank[static_cast<size_t>(slot - 1)]->find(std::string("상태바 / ") + group + " / 가격")->get<eng::Text>()->text;
    }
    std::string Level(int slot) const { return all->find(kLower + std::to_string(slot) + " / 레벨")->get<eng::Text>()->text; }
    // The names of the shown pips of slot n's badge.
    std::string Badge(int slot) const {
        std::string shown;
        eng::Object* badge = cs->playingtank[static_cast<size_t>(slot - 1)]->findChild("레벨표시");
        for (size_t c = 0; c < badge->childCount(); ++c)
            if (badge->child(c)->activeSelf()) shown += badge->child(c)->name();
        return shown;
    }
};

TEST_F(TankLook, BadgeShowsOnlyThePipsOfTheCurrentLevel) {
    struct Case { int level; const char* shown; };
    // The levels go up and then to 0, so each step must also hide the mark of the step before.
    // Level 0 shows none.
    for (Case c : {Case{1, "레벨1"}, Case{3, "레벨3"}, Case{5, "레벨5"}, Case{0, ""}}) {
        SCOPED_TRACE(c.level);
        cs->ingamelevel[1] = c.level;
        cs->battle().TankLevel(1);
        EXPECT_EQ(Badge(1), c.shown) << "the pips of the level before are gone";
    }
    cs->ingamelevel[2] = 2;
    cs->battle().TankLevel(2);
    EXPECT_EQ(Badge(1), "") << "each slot has its own badge";
    EXPECT_EQ(Badge(2), "레벨2");
    // Slots run from 1 to 5, and these calls step over both ends. Nothing is compared afterwards;
    // the test asks just that they return.
    cs->battle().TankLevel(0);
    cs->battle().TankLevel(6);  // no such slot: nothing happens
}

TEST_F(TankLook, PanelTextsShowTheLevelAndThePricesAtIt) {
    struct Case {
        const char* what;
        int level;
        float assist5;
        int pay, lasthp;
        float hp;
        const char* upgrade;
        const char* repair;
    };
    // cost = {100, 200, 300, 400, 500}
    for (Case c : {Case{"discounted upgrade", 2, 0.25f, 2, 40, 40, "225", "0"},
                   Case{"full price", 2, 0, 2, 40, 40, "300", "0"},
                   Case{"repair drops the fractions", 3, 0, 2, 120, 37.6f, "400", "246"},
                   Case{"odd repair halves toward zero", 1, 0, 3, 40, 39, "200", "1"},
                   Case{"top level: no next price", 5, 0.25f, 2, 40, 10, "0", "150"},
                   Case{"off the field costs no repair", 0, 0, 2, 40, 0, "100", "0"},
                   Case{"HP above a lowered maximum is no damage", 2, 0, 2, 40, 45, "300", "0"}}) {
        SCOPED_TRACE(c.what);
        game::PlonData& t = Tank(2);
        cs->ingamelevel[2] = c.level;
        t.assist5 = c.assist5;
        t.pay = c.pay;
        t.plonlasthp = c.lasthp;
        t.plonhp = c.hp;
        cs->battle().RefTankUpText();
        EXPECT_EQ(Label(2, "레벨업확인"), c.upgrade);
        EXPECT_EQ(Label(2, "탱크수리"), c.repair);
        EXPECT_EQ(Level(2), std::to_string(c.level));
    }
    cs->ingamelevel[1] = 1;
    cs->battle().RefTankUpText();
    EXPECT_EQ(Level(1), "1");
    EXPECT_EQ(Level(3), "0") << "an empty slot shows level 0";
    EXPECT_EQ(Label(3, "레벨업확인"), "0");
}

TEST_F(TankLook, AssembledTankDrawsItsHullAndTurretWithTheMarkersHidden) {
    cs->battle().SelectPlonDataLoad(0, 1);
    ASSERT_TRUE(body->activeSelf());
    EXPECT_EQ(At("").sprite, kWide);
    for (const char* part : {"포탑", "포탑빛"}) EXPECT_EQ(At(part).sprite, "turret0") << part;
    for (const char* part : {"구동부", "구동부빛"}) EXPECT_EQ(At(part).sprite, "hull0") << part;
    EXPECT_EQ(At("포탑 / 주무기 / 포탑").sprite, "turret0");
    EXPECT_FALSE(body->find("포탑 / 주무기 / 포탑")->activeSelf());
    // The picture's real size is checked before the parts, so a replaced picture fails here and
    // not as a puzzling height below. The height follows from 100 * 260 / 480 = 54.17.
    const eng::Vec2 natural = eng::Sprites::get(kWide)->size();
    ASSERT_EQ(natural, (eng::Vec2{480, 260}));
    for (const std::string part : {"", "포탑", "구동부빛", "포탑 / 주무기 / 3", "포탑 / 특수무기 / 6"}) {
        EXPECT_EQ(At(part).size.x, 100) << part;
        EXPECT_FLOAT_EQ(At(part).size.y, 54.166668f) << part << ": width 100 at the picture's aspect";
    }
    for (int j = 1; j <= 6; ++j)
        for (const std::string group : {"주무기", "특수무기"}) {
            const std::string marker = "포탑 / " + group + " / " + std::to_string(j);
            EXPECT_EQ(At(marker).sprite, "whole") << marker;
            // activeInHierarchy is the stricter question to ask of a drawn part, but here the
            // marker must be off either by itself or through a parent.
            EXPECT_FALSE(body->find(marker)->activeInHierarchy()) << marker << " must not draw on the tank";
        }
}

TEST_F(TankLook, HullPictureWithoutASizeLeavesThePartsSized) {
    // A name with no picture behind it gives no width and height to take an aspect from, so each
    // part keeps the size from SetUp, while the sprite names are still assigned.
    Tank(1).basebodyimgl = "Imagekr/없는그림";
    cs->battle().SelectPlonDataLoad(0, 1);
    EXPECT_EQ(At("").size, (eng::Vec2{100, 100}));
    EXPECT_EQ(At("포탑").size, (eng::Vec2{100, 100}));
    EXPECT_EQ(At("포탑 / 특수무기 / 1").size, (eng::Vec2{22, 22}));
    EXPECT_EQ(At("포탑").sprite, "turret0") << "the pictures are set all the same";
}

TEST_F(TankLook, ReturnAfterDestructionRestoresTheFirstGradeLookAndLevel) {
    cs->battle().SelectPlonDataLoad(0, 1);
    // The tank is dressed in its later pictures and marked as destroyed with level 0 and HP below
    // 0, so the recall has to restore the look itself; without this the first pictures would still
    // be in place from assembling.
    for (const char* part : {"포탑", "포탑빛"}) body->findChild(part)->get<eng::SpriteRenderer>()->sprite = "turret2";
    for (const char* part : {"구동부", "구동부빛"}) body->findChild(part)->get<eng::SpriteRenderer>()->sprite = "hull2";
    cs->ingamelevel[1] = 0;
    Tank(1).plonhp = -1;
    // Bolts are provided before the recall so that a lack of them cannot be what decides the test.
    cs->g_bolt = 100;
    cs->battle().IngameTankRecall(1);
    EXPECT_EQ(cs->ingamelevel[1], 1);
    for (const char* part : {"포탑", "포탑빛"}) EXPECT_EQ(At(part).sprite, "turret0") << part;
    for (const char* part : {"구동부", "구동부빛"}) EXPECT_EQ(At(part).sprite, "hull0") << part;
    EXPECT_EQ(Badge(1), "레벨1");
    EXPECT_EQ(Level(1), "1");
}

// Stage 1 on the shipped game, as the new game's first battle starts it.
TEST(TankLookShipped, FirstTankStartsAsOneCleanTankAtLevelOne) {
    gamesupport::ShippedGame g("tank-look");
    ASSERT_TRUE(g.boot()) << g.error;
    auto frames = [&](int n) { g.frames(n); };
    game::CoreSystem* cs = g.cs;
    // Two slots are filled before the start, so the level texts at the end can compare the tank on
    // the field with one that is still waiting.
    cs->playerdata.batchtank[0] = 1;
    cs->playerdata.batchtank[1] = 2;
    cs->g_gamelevel = 0;
    ASSERT_TRUE(cs->battle().GameStart());
    frames(2);

    // No body of any slot draws its weapon markers: they carry the whole-tank picture.
    for (eng::Object* tank : cs->playingtank) {
        ASSERT_NE(tank, nullptr);
        for (size_t b = 0; b < tank->childCount(); ++b) {
            eng::Object* turret = tank->child(b)->findChild("포탑");
            // A slot object also has children that are not tank bodies, such as the badge. They
            // lack the turret or its weapon group and are skipped.
            if (!turret || !turret->findChild("주무기")) continue;
            for (int j = 1; j <= 6; ++j)
                for (const std::string group : {"주무기", "특수무기"}) {
                    const std::string marker = group + " / " + std::to_string(j);
                    EXPECT_FALSE(turret->find(marker)->activeSelf()) << tank->name() << " / " << tank->child(b)->name() << " / " << marker;
                }
            EXPECT_FALSE(turret->find("주무기 / 포탑")->activeSelf());
        }
    }
    const game::PlonData& first = cs->playerdata.tank[1];
    eng::Object* body = cs->playingtank[0]->findChild(first.modelname);
    ASSERT_TRUE(body && body->activeInHierarchy());
    // The sprite member is a reference into the player's tank data, so that data must stay in
    // place while the list is walked.
    struct Part { const char* path; const std::string& sprite; };
    for (Part p : {Part{"포탑", first.turretimg[0]}, Part{"포탑빛", first.turretimg[0]}, Part{"구동부", first.basebodyimg[0]},
                   Part{"구동부빛", first.basebodyimg[0]}}) {
        const auto* sr = body->find(p.path)->get<eng::SpriteRenderer>();
        EXPECT_EQ(sr->sprite, p.sprite) << p.path;
        // Matching names are not enough: the picture must also load, or the part would have the
        // right name and draw nothing.
        EXPECT_TRUE(eng::Sprites::get(sr->sprite)->valid()) << sr->sprite;
        EXPECT_TRUE(body->find(p.path)->activeInHierarchy()) << p.path;
    }

    eng::Object* badge = cs->playingtank[0]->findChild("레벨표시");
    for (size_t c = 0; c < badge->childCount(); ++c)
        EXPECT_EQ(badge->child(c)->activeSelf(), badge->child(c)->name() == "레벨1") << badge->child(c)->name();
    // Slot 2 has a tank assigned but not yet on the field, so its text reads 0 while slot 1 reads
    // 1.
    for (auto [slot, level] : {std::pair{1, "1"}, std::pair{2, "0"}})
        EXPECT_EQ(cs->Allobj->find(kLower + std::to_string(slot) + " / 레벨")->get<eng::Text>()->text, level) << slot;

}

}  // namespace
