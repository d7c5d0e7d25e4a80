// Waves on a small script: breaks by difficulty and bunkers destroyed, the jump to the next
// wave, the wrap of the timeline after its last wave, monster HP growing with the wave
// number, and a paused battle standing still.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_director.h"
#include "battle_fixture.h"
#include "core/monster_data.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "units/monster.h"

namespace {

constexpr int kPool = 10;
constexpr double kStepFrame = 0.31;  // a little over one timeline step: one step a frame

struct Entry {
    int step, point, type;  // point 1..6
};

// A monster that came onto the field: the timeline step, the spawn point and its full HP.
struct Spawned {
    int step, point;
    float hp;
    bool operator==(const Spawned&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Spawned& s) {
    return os << "{step " << s.step << ", point " << s.point << ", hp " << s.hp << "}";
}

class Waves : public battletest::BattleScene {
protected:
    std::vector<eng::Object*> pool;
    std::vector<Spawned> spawned;
    std::vector<bool> seen = std::vector<bool>(kPool, false);
    eng::Object* skip = nullptr;

    static eng::Vec3 SpawnAt(int p) { return {-700.0f + 200.0f * static_cast<float>(p), 600, 0}; }

    void SetUp() override {
        BattleScene::SetUp();
        eng::Object* map = maps->findChild("맵1");
        for (int p = 1; p <= 6; ++p) {
            eng::Object* s = map->createChild("스폰" + std::to_string(p));
            s->setPosition(SpawnAt(p));
            s->createChild("1")->setPosition({SpawnAt(p).x, -600, 0});  // the path: straight down
        }
        eng::Object* group = cs->ingame->createChild("적묶음");
        for (int i = 0; i < kPool; ++i) {
            eng::Object* e = group->createChild("적");
            e->tag = "monsterS";
            e->setActive(false);
            e->add<game::Monster>();
            e->add<eng::Collider>()->shape = eng::ColliderShape::Capsule;
            e->createChild("적1")->add<eng::SpriteRenderer>()->size = {75, 75};
            e->createChild("체력바")->createChild("체력바")->add<eng::SpriteRenderer>();
            pool.push_back(e);
        }
        cs->enemy = pool;
        for (int k : {1, 2}) cs->playerdata.tank[static_cast<size_t>(k)].plonfullhp = 40;  // the start derives 40
        cs->monsterdata.initmonster();
        cs->wavetext = all->createChild("웨이브text")->add<eng::Text>();
        cs->wavegageext = all->createChild("covertext")->add<eng::Text>();
        skip = MakePath(all, "게임컨트롤러 / 스킵버튼 / 스킵버튼");
        skip->createChild("타이머")->add<eng::Image>();
    }

    // A 1500-row wave script for stage index 0 holding only the given entries.
    void Script(const std::vector<Entry>& entries) {
        script.reset();
        pugi::xml_node root = script.append_child("root");
        std::vector<std::array<int, 6>> rows(game::Cons::maxtimeline);
        for (const Entry& e : entries) rows[static_cast<size_t>(e.step)][static_cast<size_t>(e.point - 1)] = e.type;
        for (const auto& r : rows) {
            pugi::xml_node row = root.append_child("text");
            for (int p = 1; p <= 6; ++p) row.append_child(("m" + std::to_string(p)).c_str()).text().set(r[p - 1]);
        }
        auto& nodes = cs->round_nodes[0];
        nodes.clear();
        for (pugi::xml_node row : root.children("text")) nodes.push_back(row);
    }

    // The battle start, then the goal panel's confirm: the 5 s opening countdown.
    void Start(int difficulty) {
        cs->diflevel = difficulty;
        ASSERT_TRUE(cs->battle().GameStart());
        cs->battle().AddResultToTime();
        cs->battle().SetMonsterSkip(5);
    }

    // One engine frame: ticks (the battle clock), routines, then the collision step that
    // moves the enemies. Records every enemy that came onto the field in it.
    void Step(double dt) {
        f.clock.advance(dt);
        eng::Time::beginFrame();
        eng::stepScene(f.scene, {.collide = &eng::Physics::step});
        for (size_t i = 0; i < pool.size(); ++i) {
            if (seen[i] || !pool[i]->activeSelf()) continue;
            seen[i] = true;
            int point = 0;
            for (int p = 1; p <= 6; ++p)
                if (pool[i]->position() == SpawnAt(p)) point = p;
            spawned.push_back({cs->monstertimeline - 1, point, pool[i]->get<game::Monster>()->monsterfullhp});
        }
    }
    // Every enemy back to the pool, for the next battle of a test.
    void ClearField() {
        for (eng::Object* e : pool) e->setActive(false);
        seen.assign(kPool, false);
        spawned.clear();
    }
    void RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step(kStepFrame);
        ASSERT_TRUE(done()) << "stopped at timeline step " << cs->monstertimeline;
    }
    void RunPast(int step) {
        RunUntil([this, step] { return cs->monstertimeline > step; });
    }
};

// Wave 1 opens with a monster at step 0 and breaks at step 10; wave 2 has one at 100 and
// breaks at 150; wave 3's monster at 250 is the last entry, so the timeline wraps at 300.
// Entries behind a break (50, 160) are never reached.
const std::vector<Entry> kScript = {
    {0, 1, 1}, {10, 1, game::wavebreak}, {50, 5, 1}, {100, 2, 1}, {150, 6, game::wavebreak}, {160, 4, 1}, {250, 3, 1},
};

TEST_F(Waves, BreaksWrapAndMonsterHpFollowTheWaveNumber) {
    struct Break {
        int bkkill;          // bunkers destroyed before the break is met
        const char* length;  // the break length text
        float gauge;         // wave gauge position at the break
    };
    struct Case {
        int difficulty;
        float gaugeStep;
        std::array<float, 7> hp;  // of the seven monsters, waves 1 to 7
        std::array<Break, 4> breaks;
    };
    const Case cases[] = {
        {0, 0.05f, {32, 33, 35, 36, 38, 40, 41}, {{{0, "10", 1}, {4, "8", 0.995f}, {10, "5", 0.985f}, {11, "4.5", 0.98f}}}},
        {1, 0.1f, {36, 39, 43, 46, 50, 54, 57}, {{{0, "10", 1}, {4, "7.6", 0.99f}, {10, "4", 0.97f}, {11, "3.4", 0.96f}}}},
        {2, 0.2f, {40, 48, 56, 64, 72, 80, 88}, {{{0, "10", 1}, {4, "7.2", 0.98f}, {10, "3", 0.94f}, {11, "3", 0.92f}}}},
    };
    // Where each break is met (its step) and the wave the timeline then jumps to.
    const std::array<int, 4> breakAt = {10, 150, 310, 450};
    const std::array<const char*, 4> waveAfter = {"2", "3", "5", "6"};

    for (const Case& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
        ClearField();
        Script(kScript);
        Start(c.difficulty);
        ASSERT_EQ(cs->lastmonstervel, 300);

        for (size_t b = 0; b < breakAt.size(); ++b) {
            SCOPED_TRACE("break at step " + std::to_string(breakAt[b]));
            cs->bkkill = c.breaks[b].bkkill;
            cs->shootchecktimer = 2;
            RunPast(breakAt[b]);
            EXPECT_GE(cs->skiptime, 0) << "the break runs";
            EXPECT_EQ(cs->wavegageext->text, c.breaks[b].length);
            EXPECT_EQ(cs->skiptime, cs->maxskiptime);
            EXPECT_FLOAT_EQ(cs->wavegagevar, c.breaks[b].gauge);
            EXPECT_FLOAT_EQ(cs->wavehpvar, c.gaugeStep);
            EXPECT_LT(cs->shootchecktimer, 2) << "tanks keep firing through a break";
            const int during = cs->monstertimeline;
            RunUntil([this] { return cs->skiptime < 0; });
            EXPECT_EQ(cs->monstertimeline, (during / 100 + 1) * 100 + 1)
                << "on to the next wave, whose first step comes in the same frame";
            EXPECT_EQ(cs->wavetext->text, waveAfter[b]);
            EXPECT_FALSE(skip->activeSelf());
        }
        RunPast(600);
        const std::vector<Spawned> want = {
            {0, 1, c.hp[0]},   {100, 2, c.hp[1]}, {250, 3, c.hp[2]}, {300, 1, c.hp[3]},
            {400, 2, c.hp[4]}, {550, 3, c.hp[5]}, {600, 1, c.hp[6]},
        };
        EXPECT_EQ(spawned, want);
        EXPECT_EQ(cs->GetMonsterRound(), 7);
    }
}

TEST_F(Waves, BreakEntryInTheLastStepOfAWaveSkipsTheNextWave) {
    Script({{99, 1, game::wavebreak}, {100, 2, 1}, {200, 3, 1}});
    Start(0);
    RunPast(99);
    RunUntil([this] { return cs->skiptime < 0; });
    EXPECT_EQ(cs->monstertimeline, 201);
    EXPECT_EQ(cs->wavetext->text, "3");
    RunPast(300);
    ASSERT_EQ(spawned.size(), 1u) << "wave 2 never came";
    EXPECT_EQ(spawned[0], (Spawned{200, 3, 35}));
}

TEST_F(Waves, SkipButtonEndsACountdown) {
    struct Case {
        const char* what;
        float countdown;
        float fireAfter;  // firing and monster skills once the button is pressed
    };
    for (Case c : {Case{"opening countdown", 5, 5}, Case{"frozen start", game::kFrozen, game::kFrozen}}) {
        SCOPED_TRACE(c.what);
        Script({{0, 1, 1}, {1, 2, 1}});
        ASSERT_TRUE(cs->battle().GameStart());
        cs->battle().AddResultToTime();
        cs->battle().SetMonsterSkip(c.countdown);
        skip->setActive(true);
        cs->battle().GetMonsterSkip();
        EXPECT_FALSE(skip->activeSelf());
        EXPECT_EQ(cs->wavetext->text, "1");
        EXPECT_EQ(cs->monstertimeline, 0) << "wave 1 starts at its first step";
        Step(0.01);
        EXPECT_EQ(cs->monstertimeline, 1) << "the first step comes at once";
        EXPECT_EQ(spawned.size(), 1u);
        EXPECT_EQ(cs->shootchecktimer >= game::kFrozenFire, c.fireAfter >= game::kFrozenFire);
        EXPECT_EQ(cs->readytime >= game::kFrozenFire, c.fireAfter >= game::kFrozenFire);
        ClearField();
    }
}

TEST_F(Waves, TheBreakNumberCountsDownWithItsBar) {
    Script({{0, 1, 1}, {1, 1, game::wavebreak}});
    Start(0);
    cs->battle().GetMonsterSkip();
    RunUntil([this] { return cs->skiptime >= 0 && cs->skiptime < game::kFrozenBreak; });
    EXPECT_EQ(cs->wavegageext->text, "10") << "a break of 10 s on easy with no bunker down";
    for (int i = 0; i < 30; ++i) Step(0.1);
    EXPECT_EQ(cs->wavegageext->text, game::BreakSecondsText(cs->skiptime));
    EXPECT_EQ(cs->wavegageext->text, "7") << "3 s later";
}

// The danger gauge rests on whole labels (a tenth of its range each) and moves a whole label
// at a time, however small a wave's step.
TEST(DangerGauge, SettlesOnWholeLabels) {
    struct Case { float start, step, done, at; };
    for (Case c : {Case{1, 0.05f, 0, 1}, Case{1, 0.05f, 1, 1}, Case{0.955f, 0.1f, 0, 1}, Case{0.955f, 0.1f, 1, 0.9f},
                   Case{0.955f, 0.1f, 0.5f, 0.95f}, Case{0.62f, 0.2f, 1, 0.6f}, Case{0, 0.2f, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.start << " step " << c.step << " done " << c.done);
        EXPECT_NEAR(game::WaveGaugeAt(c.start, c.step, c.done), c.at, 1e-6f);
    }
    EXPECT_EQ(game::BreakSecondsText(9.5f), "9.5");
    EXPECT_EQ(game::BreakSecondsText(9.41f), "9.5");
    EXPECT_EQ(game::BreakSecondsText(-0.2f), "0");
}

TEST_F(Waves, GaugeOnHardBottomsOutFromWave51) {
    cs->diflevel = 2;
    struct Case { int timeline; float gauge; };
    for (Case c : {Case{4900, 0.02f}, Case{5000, 0}, Case{7300, 0}}) {
        SCOPED_TRACE(c.timeline);
        cs->monstertimeline = c.timeline;
        cs->battle().SetMonsterSkip(game::kWaveBreakSkip);
        EXPECT_NEAR(cs->wavegagevar, c.gauge, 1e-6f);
    }
}

// A paused battle (time scale 0) stands still frame after frame; only what counts real time
// goes on, such as the summon delay.
TEST_F(Waves, PausedBattleStandsStillWhileASummonStillArrives) {
    std::vector<Entry> dense;
    for (int s = 0; s < 100; s += 4) dense.push_back({s, s / 4 % 6 + 1, s % 8 == 0 ? 1 : 2});
    Script(dense);
    // A third tank, destroyed, a moment before its free return.
    game::PlonData& third = cs->playerdata.tank[3];
    third = Tank(2);
    cs->playerdata.batchtank[2] = 3;
    Start(0);
    cs->battle().GetMonsterSkip();
    for (int i = 0; i < 120; ++i) Step(1.0 / 30);
    third.plonhp = -1;
    cs->playingtank[2]->setActive(false);
    cs->ingamerestime[3] = 0.2f;
    cs->playerdata.skilltime1 = 4;
    cs->playerdata.fskilltime1 = 8;
    cs->g_bolt = 150;
    Step(1.0 / 30);
    int walking = 0;
    for (eng::Object* e : pool)
        if (e->activeSelf() && e->get<game::Monster>()->movespeed > 0) ++walking;
    ASSERT_GE(walking, 3);

    struct Enemy {
        bool active;
        eng::Vec3 at;
        float angle, hp, speed, skill;
        bool operator==(const Enemy&) const = default;
    };
    auto enemies = [this] {
        std::vector<Enemy> v;
        for (eng::Object* e : pool) {
            const auto* m = e->get<game::Monster>();
            v.push_back({e->activeSelf(), e->position(), e->rotation(), m->monsterhp, m->movespeed, m->skilltime});
        }
        return v;
    };
    auto clock = [this] {
        return std::vector<float>{static_cast<float>(cs->monstertimeline), cs->monstertime, cs->readytime,
                                  cs->shootchecktimer, cs->ingamerestime[3], cs->playerdata.skilltime1,
                                  cs->playerdata.dayboxtime, cs->menunumtime,
                                  static_cast<float>(cs->menunum[0] + cs->menunum[1] + cs->menunum[2])};
    };

    eng::Time::setTimeScale(0);
    Step(1.0 / 60);  // the frame the pause lands in
    const std::vector<Enemy> enemiesBefore = enemies();
    const std::vector<float> clockBefore = clock();
    cs->battle().TankSummon(2);
    for (int i = 0; i < 6; ++i) Step(1.0 / 60);
    EXPECT_EQ(cs->ingamelevel[2], 0) << "0.1 s: the summon is still on its way";
    EXPECT_EQ(cs->g_bolt, 150);
    for (int i = 0; i < 294; ++i) Step(1.0 / 60);
    EXPECT_EQ(cs->ingamelevel[2], 1) << "the real-time summon delay ran out during the pause";
    EXPECT_EQ(cs->g_bolt, 50);
    EXPECT_TRUE(cs->playingtank[1]->activeSelf());
    EXPECT_EQ(Tank(2).plonhp, 40);

    EXPECT_EQ(enemies(), enemiesBefore);
    EXPECT_EQ(clock(), clockBefore);
    EXPECT_EQ(cs->ingamelevel[3], 0) << "no free return while paused";
    EXPECT_FALSE(cs->playingtank[2]->activeSelf());

    eng::Time::setTimeScale(1);
    for (int i = 0; i < 30; ++i) Step(1.0 / 30);
    EXPECT_NE(enemies(), enemiesBefore);
    EXPECT_GT(cs->monstertimeline, clockBefore[0]);
    EXPECT_EQ(cs->ingamelevel[3], 1) << "the countdown ran out once the battle went on";
}

}  // namespace
