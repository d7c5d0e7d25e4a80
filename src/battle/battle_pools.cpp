// The battle pools filled once after the load, and the in-battle texts taken with them.
#include "core/pools.h"

#include <memory>
#include <string>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "units/monster.h"
#include "units/monster_missile.h"
#include "units/monster_skill.h"
#include "units/player_missile.h"
#include "units/player_skill.h"

namespace game {

namespace {

constexpr const char* kRootPath = "전체오브젝트 / ";

template <class T>
T* FindWidget(eng::Object* Allobj, const std::string& path) {
    eng::Object* o = Allobj ? Allobj->find(path) : nullptr;
    if (!o) {
        eng::logError("pools: \"%s%s\" is missing", kRootPath, path.c_str());
        return nullptr;
    }
    T* t = o->get<T>();
    if (!t) eng::logError("pools: \"%s%s\" has no %s", kRootPath, path.c_str(), T::kType);
    return t;
}

// Where the copies of a pool go.
enum class Placement {
    GroupOrigin,   // under the group at local position 0
    GroupKeepsPlace,  // under the group where the template stands in the world
    SceneTop,      // a root of the scene
};

// Clones plan.size parked (inactive) copies of the template. A missing template or group is
// logged and leaves the pool empty.
std::vector<eng::Object*> MakePool(const PoolPlan& plan, Placement where, eng::Object* Allobj,
                                   eng::Object* ingame, eng::Scene* scene) {
    std::vector<eng::Object*> pool;
    const std::string templPath = std::string(kTemplateFolder) + " / " + plan.templ;
    eng::Object* templ = Allobj ? Allobj->find(templPath) : nullptr;
    if (!templ) {
        eng::logError("pools: template \"%s%s\" is missing; that pool stays empty", kRootPath, templPath.c_str());
        return pool;
    }
    eng::Object* group = nullptr;
    if (where == Placement::SceneTop) {
        if (!scene) {
            eng::logError("pools: the controller is in no scene; the %s pool stays empty", plan.templ);
            return pool;
        }
    } else {
        group = ingame ? ingame->findChild(plan.group) : nullptr;
        if (!group) {
            eng::logError("pools: group \"게임화면 / 드래그 / 인게임드래그 / %s\" is missing; the %s pool stays empty",
                          plan.group, plan.templ);
            return pool;
        }
    }
    const eng::Vec3 templWorld = templ->position();
    pool.reserve(static_cast<size_t>(plan.size));
    for (int i = 0; i < plan.size; ++i) {
        std::unique_ptr<eng::Object> copy = templ->cloneTree();
        // Parked before it joins the scene, so it first wakes when a battle takes it. Each time
        // it is given back, handles to it from that turn go null.
        copy->setActive(false);
        copy->setPooled(true);
        copy->setLocalScale({1, 1, 1});
        eng::Object* placed = nullptr;
        switch (where) {
            case Placement::GroupOrigin:
                copy->setLocalPosition({0, 0, 0});
                placed = group->addChild(std::move(copy));
                break;
            case Placement::GroupKeepsPlace:
                placed = group->addChild(std::move(copy));
                placed->setPosition(templWorld);
                break;
            case Placement::SceneTop:
                copy->setLocalPosition({0, 0, 0});
                placed = scene->addRoot(std::move(copy));
                break;
        }
        pool.push_back(placed);
    }
    return pool;
}

}  // namespace

void BattleDirector::InitObject() {
    const std::string window = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 탱크정보 / 윈도우 / ";
    cs->gt_thp = FindWidget<eng::Text>(cs->Allobj, window + "체력 / 체력text");
    cs->gt_tlv = FindWidget<eng::Text>(cs->Allobj, window + "레벨 / 레벨text");
    cs->gt_tdmg = FindWidget<eng::Text>(cs->Allobj, window + "공격력 / 공격력text");
    const char* numbers[] = {"숫자10", "숫자100", "숫자1000"};
    for (size_t i = 0; i < cs->menunumtext.size(); ++i)
        cs->menunumtext[i] = FindWidget<eng::Text>(cs->Allobj, std::string("메뉴모음 / 메인메뉴 / ") + numbers[i]);
    const std::string upper = "게임컨트롤러 / 조작버튼 / 위메뉴 / ";
    cs->wavegagescroll = FindWidget<eng::ScrollRect>(cs->Allobj, upper + "wavegage / wavegage / gage");
    cs->wavegageext = FindWidget<eng::Text>(cs->Allobj, upper + "wavetimer / cover / covertext");
    cs->wavetimegage = FindWidget<eng::Image>(cs->Allobj, upper + "wavetimer / wavegage / gage");

    eng::Scene* scene = cs->host() ? cs->object().scene() : nullptr;
    auto make = [&](const PoolPlan& plan, Placement where) { return MakePool(plan, where, cs->Allobj, cs->ingame, scene); };
    cs->enemymissile = make(kEnemyMissilePool, Placement::GroupOrigin);
    cs->playermissile = make(kPlayerMissilePool, Placement::GroupOrigin);
    cs->playermissilebeam = make(kBeamEffectPool, Placement::SceneTop);
    // The beam effect serves no tank yet.
    for (eng::Object* b : cs->playermissilebeam)
        if (auto* link = b->get<beaminspector>()) link->eqlink = -1;
    cs->enemy = make(kEnemyPool, Placement::GroupOrigin);
    cs->monsters.assign(cs->enemy.size(), nullptr);
    for (size_t i = 0; i < cs->enemy.size(); ++i) {
        cs->enemy[i]->setName(kEnemyName);
        cs->monsters[i] = cs->enemy[i]->get<Monster>();
    }
    cs->enemydeath = make(kCorpsePool, Placement::GroupOrigin);
    cs->enemyhit = make(kHitEffectPool, Placement::GroupOrigin);
    cs->playereffect = make(kTankEffectPool, Placement::GroupOrigin);
    cs->playerskill = make(kPlayerSkillPool, Placement::GroupOrigin);
    const std::vector<eng::Object*> areas = make(kBuffAreaPool, Placement::GroupKeepsPlace);
    for (size_t i = 0; i < cs->playerdata.bufdata.size(); ++i)
        cs->playerdata.bufdata[i].bufobj = i < areas.size() ? areas[i] : nullptr;
    cs->monsterskill = make(kMonsterSkillPool, Placement::GroupOrigin);

    cs->rounddata = RoundData{};
    cs->rounddata.InitRoundData();
    // Through the instance, so a copy of the controller never writes into the original's log.
    cs->rounddata.PrintDebug = [](const std::string& line) {
        if (CoreSystem* cs = CoreSystem::SharedSystem()) cs->PrintDebug(line);
    };
}

}  // namespace game
