// Whole battles on the shipped scene, driven as a player would: the title touch, the stage
// start, the goal panel's confirm, then no input at all until a result panel stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <cstdlib>
#include <string>

#include "battle/battle_director.h"
#include "engine/render.h"
#include "engine/time.h"
#include "support/shipped_game.h"
#include "units/monster.h"

namespace {

using gamesupport::ShippedGame;

const std::string kControls = "전체오브젝트 / 게임컨트롤러 / ";
const std::string kGoal = kControls + "게임목표";
const std::string kWon = kControls + "게임결과";
const std::string kLost = kControls + "게임실패";

void Shot(const std::string& name) {
    if (const char* dir = std::getenv("KM_BATTLE_SHOTS"))
        eng::Renderer::screenshot(*eng::Engine::scene(), std::string(dir) + "/" + name);
}

// Runs frames until a result panel stands or `seconds` of play have passed; returns the
// lowest base life seen on the way (the slot reset after the end refills it).
float PlayUntilResult(ShippedGame& g, int seconds) {
    float lowest = g.cs->g_playerhp;
    for (int s = 0; s < seconds * 4 && !g.active(kWon) && !g.active(kLost); ++s) {
        g.frames(15);
        if (g.cs->g_gameend == 0) lowest = std::min(lowest, g.cs->g_playerhp);
    }
    return lowest;
}

struct Start {
    int stage;
    int difficulty;
};

// Starts a stage with the new game's roster and confirms its goal panel.
void StartStage(ShippedGame& g, Start s) {
    game::CoreSystem& cs = *g.cs;
    // The new game's first hint belongs to the tutorial, not to these battles.
    g.find("전체오브젝트 / 최상위 / 튜토리얼 / T1")->setActive(false);
    cs.g_gamelevel = s.stage;
    cs.diflevel = s.difficulty;
    ASSERT_TRUE(cs.battle().GameStart());
    g.frames(90);  // the gate
    ASSERT_TRUE(g.active(kGoal)) << "the goal panel opens the battle";
    EXPECT_EQ(cs.g_bolt, cs.playerdata.skilllevel[1][1] * 50 + 500);
    EXPECT_EQ(cs.g_playerhp, static_cast<float>(cs.playerdata.skilllevel[1][0] + 10));
    EXPECT_GT(g.enemies(true), 0) << "the buildings stand";
    g.frames(300);
    EXPECT_EQ(g.enemies(false), 0) << "frozen until the goal is confirmed";
    ASSERT_TRUE(g.run("tap " + kGoal + " / BT목표확인")) << g.error;
    EXPECT_FALSE(g.active(kGoal));
}

TEST(BattleFight, LeaksTakeBaseLifeUntilTheBattleIsLost) {
    ShippedGame g("fight-lost");
    ASSERT_TRUE(g.boot()) << g.error;
    game::CoreSystem& cs = *g.cs;
    StartStage(g, {0, 2});
    // Nothing defends: the tank leaves the field, so every monster walks into the base.
    cs.playingtank[0]->setActive(false);
    cs.ingamelevel[1] = 0;
    g.frames(60 * 4);
    EXPECT_EQ(g.enemies(false), 0) << "the opening countdown is 5 s";
    g.frames(60 * 3);
    EXPECT_GT(g.enemies(false), 0) << "the first wave comes";
    const float life = cs.g_playerhp;
    const float lowest = PlayUntilResult(g, 600);
    EXPECT_LT(lowest, life) << "leaks take base life";
    ASSERT_TRUE(g.active(kLost)) << "base life " << cs.g_playerhp;
    EXPECT_EQ(cs.g_gameend, 2);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f) << "the result stops the clock";
    Shot("battle-lost.png");
    const int cores = cs.playerdata.Getcash();
    const int saves = cs.savecount;
    ASSERT_TRUE(g.run("tap " + kLost + " / BT게임종료확인\nwait 2")) << g.error;
    EXPECT_TRUE(g.active("전체오브젝트 / 메뉴모음 / 메인메뉴"));
    EXPECT_FALSE(g.active(kLost));
    EXPECT_EQ(cs.g_gamestart, 0);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(cs.playerdata.Getcash(), cores) << "a defeat pays nothing";
    EXPECT_EQ(cs.savecount, saves) << "and saves nothing";
}

// Five tanks of different kinds, every slot summoned and at in-battle level 5, as the
// upgrade buttons would leave them; slots listed in `forward` stand in reach of `near`.
void FullFire(ShippedGame& g, std::initializer_list<int> forward, eng::Object* near) {
    game::CoreSystem& cs = *g.cs;
    cs.g_bolt = 1000000;
    for (int n = 2; n <= 5; ++n) cs.battle().TankSummon(n);
    g.frames(30);  // the summon delay
    for (int n = 1; n <= 5; ++n) ASSERT_EQ(cs.ingamelevel[static_cast<size_t>(n)], 1) << "slot " << n;
    for (int n = 1; n <= 5; ++n) cs.ingamelevel[static_cast<size_t>(n)] = 5;
    cs.playerdata.CheckAssiset(cs.ingamelevel, cs, cs);
    float side = -120;
    for (int n : forward) {
        cs.playingtank[static_cast<size_t>(n - 1)]->setPosition(near->position() + eng::Vec3(-200, side, 0));
        side += 240;
    }
}

size_t ObjectCount() {
    size_t n = 0;
    eng::Engine::scene()->visit([&](eng::Object&) {
        ++n;
        return true;
    });
    return n;
}

eng::Object* Building(game::CoreSystem& cs, const std::string& name) {
    for (eng::Object* e : cs.enemy)
        if (e && e->activeInHierarchy() && e->get<game::Monster>()->monstername == name) return e;
    return nullptr;
}

// Kinds in slots 1..5: main gun, beam, bomb, laser, missile salvo.
constexpr std::array<int, 5> kFullRoster{1, 4, 5, 7, 9};

TEST(BattleFight, TanksInReachOfTheMainTowerWinTheStage) {
    ShippedGame g("fight-won");
    ASSERT_TRUE(g.boot()) << g.error;
    game::CoreSystem& cs = *g.cs;
    cs.playerdata.batchtank = kFullRoster;
    const int cores = cs.playerdata.Getcash();
    StartStage(g, {0, 0});
    eng::Object* main = Building(cs, "메인타워");
    ASSERT_NE(main, nullptr);
    FullFire(g, {1, 2}, main);
    const int saves = cs.savecount;
    g.frames(60 * 8);
    // The view as a drag to the right edge of the map leaves it.
    const eng::Vec3 view = cs.camera_s->localPosition();
    cs.camera_s->setLocalPosition({(cs.mapsize.x - 1600) * 0.5f, 0, view.z});
    g.frames(1);
    Shot("battle-fire.png");
    PlayUntilResult(g, 600);
    ASSERT_TRUE(g.active(kWon)) << "lost: " << g.active(kLost);
    EXPECT_EQ(cs.g_gameend, 1);
    EXPECT_EQ(cs.g_monsterend, 1);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_TRUE(cs.mapdata[0].clear);
    EXPECT_GE(cs.mapdata[0].clearstar[0], 1);
    EXPECT_GT(cs.playerdata.Getcash(), cores) << "the victory pays cores";
    EXPECT_EQ(cs.savecount, saves + 1) << "and asks for one save";
    EXPECT_EQ(g.enemies(false) + g.enemies(true), 0) << "the pools are back";
    Shot("battle-won.png");
    ASSERT_TRUE(g.run("tap " + kWon + " / BT게임종료확인\nwait 2")) << g.error;
    EXPECT_TRUE(g.active("전체오브젝트 / 메뉴모음 / 메인메뉴"));
    EXPECT_EQ(cs.g_gamestart, 0);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

// Ten simulated minutes of the busiest battle: every slot at level 5 firing on the stage with
// the most spawn points, the base kept alive. Run under the sanitizers by ./test.
TEST(BattleFight, TenMinutesOfFullFireStayWithinThePools) {
    ShippedGame g("fight-soak");
    ASSERT_TRUE(g.boot()) << g.error;
    game::CoreSystem& cs = *g.cs;
    cs.playerdata.batchtank = kFullRoster;
    StartStage(g, {9, 2});
    FullFire(g, {}, nullptr);
    const std::array<size_t, 4> sizes{cs.enemy.size(), cs.playermissile.size(), cs.enemydeath.size(), cs.enemyhit.size()};
    const size_t objects = ObjectCount();
    int busiest = 0;
    for (int second = 0; second < 600; ++second) {
        cs.g_playerhp = 1000;
        g.frames(60);
        busiest = std::max(busiest, g.enemies(false));
        ASSERT_EQ(cs.g_gameend, 0) << "second " << second;
        for (eng::Object* e : cs.enemy)
            if (e->activeInHierarchy()) {
                const eng::Vec3 p = e->position();
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << e->get<game::Monster>()->monstername;
            }
    }
    EXPECT_EQ(sizes, (std::array<size_t, 4>{cs.enemy.size(), cs.playermissile.size(), cs.enemydeath.size(), cs.enemyhit.size()}));
    EXPECT_EQ(ObjectCount(), objects) << "nothing is made or lost during a battle";
    EXPECT_GT(busiest, 50) << "the battle was busy";
    EXPECT_GT(cs.g_monsterkill, 100) << "and the tanks fought it";
}

}  // namespace
