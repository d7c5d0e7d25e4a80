// Stage 1 on the shipped scene: the battle starts frozen, its buildings stand, and once the
// countdown is skipped the first wave walks from the spawn points towards the base.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/game_components.h"
#include "battle/battle_director.h"
#include "core/core_system.h"
#include "core/game_fixture.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/time.h"
#include "platform/device.h"
#include "support/shipped_game.h"
#include "units/monster.h"

using game::CoreSystem;

TEST(BattleShipped, StageOneStartsFrozenThenItsFirstWaveWalks) {
    gamesupport::ShippedGame g("battle-shipped");
    ASSERT_TRUE(g.boot()) << g.error;
    auto frames = [&](int n) { g.frames(n); };
    CoreSystem* cs = g.cs;

    cs->playerdata.batchtank[0] = 1;  // a deployed roster: the new game's first tank
    cs->g_gamelevel = 0;
    ASSERT_TRUE(cs->battle().GameStart());
    frames(90);
    auto active = [&](bool buildings) {
        int n = 0;
        for (eng::Object* e : cs->enemy)
            if (e && e->activeInHierarchy())
                if (auto* m = e->get<game::Monster>(); m && (m->monstersize > 50) == buildings) ++n;
        return n;
    };
    EXPECT_GT(active(true), 0) << "the stage's buildings stand";
    EXPECT_EQ(active(false), 0) << "no monster before the countdown ends";
    frames(300);
    EXPECT_EQ(active(false), 0) << "the start stays frozen until the goal is confirmed";

    cs->battle().GetMonsterSkip();
    frames(600);
    ASSERT_GT(active(false), 0) << "the first wave has come";
    // They walk: a live monster is somewhere else a second later.
    eng::Object* walker = nullptr;
    for (eng::Object* e : cs->enemy)
        if (e && e->activeInHierarchy())
            if (auto* m = e->get<game::Monster>(); m && m->monstersize <= 50) walker = e;
    ASSERT_NE(walker, nullptr);
    const eng::Vec3 before = walker->position();
    frames(60);
    EXPECT_GT((walker->position() - before).length(), 1.0f) << walker->get<game::Monster>()->monstername;
    if (const char* shot = std::getenv("KM_BATTLE_SHOT")) eng::Renderer::screenshot(*eng::Engine::scene(), shot);
}
