#pragma once
// A small battle field for the player's shots: the shipped missile template cloned onto it,
// enemies standing where a test puts them, one battle tank per slot with its turret and
// muzzle, and a controller without its start-up. Every hit is recorded instead of being
// applied, so a test reads the damage, type, name and slot each shot handed over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core_system.h"
#include "app/game_components.h"
#include "core/game_fixture.h"
#include "engine/engine.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene_file.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "units/monster.h"
#include "units/player_missile.h"

namespace missiletest {

struct Hit {
    eng::Object* enemy;
    float damage;
    int type;
    std::string name;
    int mtank;
};

inline std::vector<Hit>* g_hits = nullptr;
inline void RecordHit(game::Monster& m, float damage, int type, const std::string& name, int mtank) {
    if (g_hits) g_hits->push_back({&m.object(), damage, type, name, mtank});
}

struct FieldCore : game::CoreSystem {
    void OnBegin() override {}
};

// 1/64 s: exact in binary, and short enough that no shell jumps over an enemy.
constexpr float kStep = 1.0f / 64;

class MissileField : public ::testing::Test {
protected:
    gametest::GameFrame f;
    game::CoreSystem* cs = nullptr;
    eng::Object* field = nullptr;
    eng::Object* shots = nullptr;
    eng::Object* enemies = nullptr;
    std::vector<Hit> hits;

    static void SetUpTestSuite() {
        game::registerComponents();
        templates_ = std::make_unique<eng::SceneData>();
        eng::LoadReport report;
        loaded_ = eng::readSceneFile("scenes/qz/battle_templates.xml", *templates_, report) && report.ok();
        report_ = report.text();
    }
    static void TearDownTestSuite() { templates_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(loaded_) << report_;
        eng::Random::seed(11);
        g_hits = &hits;
        game::SetDamageSink(RecordHit);
        field = f.scene.createRoot("인게임드래그");
        shots = field->createChild("총알묶음");
        enemies = field->createChild("적묶음");
        eng::Object* fx = field->createChild("몬스터타격묶음");
        cs = f.scene.createRoot("GameSystem")->add<FieldCore>();
        cs->ingame = field;
        cs->mapsize = {3200, 1800};
        cs->inventory.resize(game::kInventoryEntries);
        cs->itemdata.resize(game::kItemTableSize);
        for (int i = 0; i < 3; ++i) {
            eng::Object* e = fx->createChild("피격이펙트");
            e->setActive(false);
            cs->enemyhit.push_back(e);
        }
        eng::Object* players = field->createChild("플레이어");
        for (int s = 0; s < game::Cons::maxunit; ++s) {
            eng::Object* t = players->createChild("플레이캐릭터" + std::to_string(s + 1));
            cs->playingtank[static_cast<size_t>(s)] = t;
        }
        frame();  // the controller is live
    }
    void TearDown() override {
        game::SetDamageSink(nullptr);
        g_hits = nullptr;
    }

    static const eng::Object* Template(const std::string& name) {
        for (auto& r : templates_->roots)
            if (r->name() == name) return r.get();
        return nullptr;
    }

    // One frame as the engine runs it, collision step included.
    void frame(float dt = kStep) {
        f.clock.advance(dt);
        eng::Time::beginFrame();
        eng::stepScene(f.scene, {.collide = &eng::Physics::step});
    }
    void frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // A pooled missile, inactive, as the pool holds it.
    game::PlayerMissile& missile() {
        const eng::Object* tpl = Template("총알");
        EXPECT_NE(tpl, nullptr);
        eng::Object* m = tpl->cloneInto(shots);
        m->setActive(false);
        m->setPooled(true);
        cs->playermissile.push_back(m);
        return *m->get<game::PlayerMissile>();
    }

    // A standing enemy (size 1 unless given) at field position `at`.
    game::Monster& enemy(eng::Vec3 at, float armor = 0, float size = 1) {
        eng::Object* e = enemies->createChild("적");
        e->tag = "monsterS";
        e->setActive(false);
        e->createChild("적1")->add<eng::SpriteRenderer>()->size = {75, 75};
        auto* c = e->add<eng::Collider>();
        c->shape = eng::ColliderShape::Capsule;
        auto* m = e->add<game::Monster>();
        e->setActive(true);
        e->setLocalPosition(at);
        m->armor = armor;
        m->monstersize = size;
        m->monsterhp = m->monsterfullhp = 1000;
        e->setPooled(true);  // as the enemy pool makes them
        cs->enemy.push_back(e);
        return *m;
    }

    // Tank kind `kind` deployed in battle slot `slot` (0-based) at `at`, with its model,
    // turret and muzzle sounds, at in-battle level `level`.
    game::PlonData& deploy(int kind, int slot, eng::Vec3 at = {}, int level = 1) {
        const std::string model = game::kTankModelNames[static_cast<size_t>(kind)];
        game::PlonData& rec = cs->playerdata.tank[static_cast<size_t>(kind)];
        rec.modelname = model;
        cs->playerdata.batchtank[static_cast<size_t>(slot)] = kind;
        cs->ingamelevel[static_cast<size_t>(slot) + 1] = level;
        eng::Object* t = cs->playingtank[static_cast<size_t>(slot)];
        t->setLocalPosition(at);
        eng::Object* body = t->findChild(model) ? t->findChild(model) : t->createChild(model);
        eng::Object* turret = body->findChild("포탑") ? body->findChild("포탑") : body->createChild("포탑");
        eng::Object* muzzle = turret->findChild("포구1") ? turret->findChild("포구1") : turret->createChild("포구1");
        for (const char* s : {"단발T", "지속T", "지속T유지"})
            if (!muzzle->findChild(s)) muzzle->createChild(s)->add<eng::AudioSource>();
        cs->playerdata.batchtanktop[static_cast<size_t>(slot)] = turret;
        return rec;
    }

    // Fits a special weapon of kind 100 + part at equipment slot `eqslot` of tank `kind`.
    void fitSpecial(int kind, int eqslot, int part, float chance, float strength, int inventoryIndex) {
        const int n = game::ItemNumber(game::ItemGrade::C, game::ItemCategory::specialweapon, part);
        cs->inventory[static_cast<size_t>(inventoryIndex)].itemnum = n;
        cs->itemdata[static_cast<size_t>(n)].damage = chance;
        cs->itemdata[static_cast<size_t>(n)].speed = strength;
        cs->playerdata.tank[static_cast<size_t>(kind)].eqdata[static_cast<size_t>(eqslot)].eqnum = inventoryIndex;
    }

    // Launches a missile of tank kind `kind` from battle slot `slot` as the attack pass does.
    game::PlayerMissile& fire(int kind, eng::Object* target, float damage = 100, float range = 400, int slot = 0,
                              eng::Vec2 muzzle = {}, float shotang = 0) {
        game::PlayerMissile& pm = missile();
        pm.object().setActive(true);
        eng::Object* t = cs->playingtank[static_cast<size_t>(slot)];
        pm.MissileFire({.kind = kind, .muzzle = muzzle, .angle = shotang, .damage = damage,
                        .model = game::kTankModelNames[static_cast<size_t>(kind)], .range = range,
                        .from = t->localPosition(), .slotIndex = slot, .target = target});
        return pm;
    }

    std::vector<Hit> hitsOn(const eng::Object* e) const {
        std::vector<Hit> out;
        for (const Hit& h : hits)
            if (h.enemy == e) out.push_back(h);
        return out;
    }

    static inline std::unique_ptr<eng::SceneData> templates_;
    static inline bool loaded_ = false;
    static inline std::string report_;
};

}  // namespace missiletest
