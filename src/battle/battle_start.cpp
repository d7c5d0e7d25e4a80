// Stage set-up and the battle start: the slots, the battle values, the map, the summon
// timeline, the tanks and the camera. The waves stay frozen until the goal panel is confirmed.
#include <string>
#include <vector>

#include "battle/battle_director.h"
#include "battle/battle_field.h"
#include "core/battle_state.h"
#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "ui/info_panels.h"
#include "ui/sound.h"
#include "units/monster.h"

namespace game {

namespace {

// Slot numbers count from 1 here, as in the marker names; the result is null without a player
// object, so callers test it before use.
eng::Object* MarkerOf(eng::Object* playingplayer, int s) {
    return playingplayer ? playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(s)) : nullptr;
}

}  // namespace

eng::Object* BattleDirector::CurrentMap() const {
    return cs->ingame ? cs->ingame->find("맵모음 / 맵" + std::to_string(cs->rounddata.mapnum)) : nullptr;
}

// Gathers the battle values afresh for each spawn or timer step. The target goes in as the address
// of the cs field, so whoever keeps it sees later target changes, and cs has to outlive it.
// starthp keeps its default when the stage has no record.
MonsterBattle BattleDirector::MonsterBattleNow() {
    MonsterBattle b;
    b.playingplayer = cs->playingplayer;
    b.enemygroup = cs->ingame ? cs->ingame->findChild("적묶음") : nullptr;
    b.targetting = &cs->targetting;
    b.readytime = cs->readytime;
    b.diflevel = cs->diflevel;
    b.round = cs->GetMonsterRound();
    if (const MapData* m = cs->Stage(cs->rounddata.mapnum - 1)) b.starthp = m->starthp;
    return b;
}

// Entries of the enemy list may be null, and an object may lack a Monster; both are passed over
// quietly, as is an index outside the list.
void BattleDirector::EnemyStep(int index) {
    if (index < 0 || static_cast<size_t>(index) >= cs->enemy.size() || !cs->enemy[static_cast<size_t>(index)]) return;
    if (Monster* m = cs->enemy[static_cast<size_t>(index)]->get<Monster>()) m->CheckTimer(MonsterBattleNow());
}

// The spawn point must be a direct child of the current map. A missing map and a missing point end
// in the same warning, and that monster is dropped without a retry.
void BattleDirector::MonsterCreate(int monstertype, int smonpoint) {
    eng::Object* map = CurrentMap();
    eng::Object* point = map ? map->findChild("스폰" + std::to_string(smonpoint)) : nullptr;
    if (!point) {
        eng::logWarn("no spawn point \"스폰%d\" on the current map", smonpoint);
        return;
    }
    MonsterSpawn(cs->enemy, cs->monsterdata, monstertype, point, MonsterBattleNow());
}

// Pairs the children of the base group with the stage's enemybase list by position, so the order
// of the children decides which monster stands where. The shorter side sets the count: 3 children
// and 2 entries spawn 2 monsters.
void BattleDirector::SetEnemyBase() {
    eng::Object* map = CurrentMap();
    eng::Object* bases = map ? map->findChild("적기지") : nullptr;
    const MapData* stage = cs->Stage(cs->rounddata.mapnum - 1);
    if (!bases || !stage) return;
    const MonsterBattle battle = MonsterBattleNow();
    for (size_t j = 0; j < bases->childCount() && j < stage->enemybase.size(); ++j)
        MonsterSpawn(cs->enemy, cs->monsterdata, stage->enemybase[j], bases->child(j), battle);
}

// slot counts from 1; null when the map or the point is missing.
eng::Object* BattleDirector::TankSpawn(int slot) const {
    eng::Object* map = CurrentMap();
    return map ? map->find("탱크스폰 / 탱크스폰" + std::to_string(slot)) : nullptr;
}

bool BattleDirector::GameStart() {
    // Everything the stage needs is checked before anything changes: a refused start leaves
    // the menus as they were.
    const int stage = cs->g_gamelevel;
    // Built from the chosen level and not through CurrentMap(), because rounddata.mapnum is not
    // set to this stage until just before SetLevel().
    const std::string mapName = "맵" + std::to_string(stage + 1);
    if (!cs->ingame || !cs->ingame->find("맵모음 / " + mapName)) {
        eng::logError("GameStart: stage %d has no map \"맵모음 / %s\"; the battle does not start", stage, mapName.c_str());
        return false;
    }
    const std::vector<pugi::xml_node>* rows = cs->RoundNodes(stage);
    std::string error;
    // The order of the tests matters: rows is dereferenced only once it is known to be non-null.
    // If the record or the rows are missing, the script check never runs and the log shows an
    // empty reason.
    if (!cs->Stage(stage) || !rows || !CheckWaveScript(*rows, WaveScriptResource(stage), &error)) {
        eng::logError("GameStart: stage %d has no complete wave script (%s); the battle does not start", stage,
                      error.c_str());
        return false;
    }

    if (cs->Allobj) {
        if (eng::Object* w = cs->Allobj->find("게임컨트롤러 / skillwindow")) w->setActive(false);
        if (eng::Object* l = cs->Allobj->find("게임플레이 / 로딩창")) l->setActive(true);
    }
    const std::string lower = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크";
    for (size_t i = 0; i < static_cast<size_t>(CoreSystem::kBattleTanks); ++i) {
        const PlonData& t = ShownTankInSlot(cs->playerdata, static_cast<int>(i) + 1);
        eng::Image* picture = nullptr;
        if (cs->Allobj)
            if (eng::Object* o = cs->Allobj->find(lower + std::to_string(i + 1) + " / 탱크")) picture = o->get<eng::Image>();
        // A slot without a real model shows the placeholder in both icon entries and leaves its
        // batchtanktop entry untouched.
        if (t.modelname.empty() || t.modelname == kPlaceholderModel) {
            const std::string empty = std::string(kIngameIconSheet) + kPlaceholderModel;
            cs->ingameticon[i] = {empty, empty};
        } else {
            if (eng::Object* obj = cs->playingtank[i])
                cs->playerdata.batchtanktop[i] = obj->find(t.modelname + " / 포탑");
            const std::vector<std::string> sheet = eng::spriteSheet(kIngameIconSheet + t.modelname);
            // A sheet with fewer than two sprites gives empty names instead of reading past its
            // end. The second entry is the one shown on the upgrade button below.
            cs->ingameticon[i] = {sheet.size() > 0 ? sheet[0] : "", sheet.size() > 1 ? sheet[1] : ""};
        }
        if (picture) picture->setSprite(cs->ingameticon[i][1]);
    }
    // The last battle's levels would open item slots (and their bonuses) before this one starts.
    cs->ingamelevel.fill(0);
    // Entry 1 starts at level 1, all others at 0. This has to stand before EqImgReflash and
    // CheckAssiset, which are handed these levels directly or through cs.
    cs->ingamelevel[1] = 1;
    for (int k = 0; k < CoreSystem::kBattleTanks; ++k) cs->events().EqImgReflash(*cs, cs->playerdata.batchtank[static_cast<size_t>(k)]);

    cs->ClearDebuffs();
    for (size_t i = 0; i < static_cast<size_t>(CoreSystem::kBattleTanks); ++i)
        cs->nextatheal[i] = ShownTankInSlot(cs->playerdata, static_cast<int>(i) + 1).assist3;
    SkillReadyRen();
    cs->playerdata.skilltime1 = cs->playerdata.skilltime2 = 0;
    for (eng::Image* cool : cs->playerskillcool)
        if (cool) cool->fillAmount = 0;
    cs->ingamerestime.fill(0);
    cs->playerdata.CheckAssiset(cs->ingamelevel, *cs, *cs);
    cs->targetting = nullptr;
    InfoPanels::CloseMonsterInfo(cs->Allobj);
    cs->canmove = true;
    if (cs->wavetext) cs->wavetext->text = "1";

    SetMonsterSkip(kFrozen);
    cs->resptime = Cons::resptime;
    cs->monstertime = 0;
    cs->monstertimeline = 0;
    cs->g_gamestart = 1;
    cs->g_gameload = 1;
    cs->g_monsterkill = 0;
    cs->g_monsterkillscore = 0;
    // Skill level 0 gives 500 bolts and level 3 gives 3 * 50 + 500 = 650.
    cs->g_bolt = cs->playerdata.skilllevel[1][1] * 50 + 500;
    // Skill level 0 gives 10 hit points, level 5 gives 15.
    cs->g_playerhp = static_cast<float>(cs->playerdata.skilllevel[1][0]) + 10;

    InGameObjReset();
    PlayerReset();

    // Every menu switches off behind the gate; the main menu stays on inside the hidden
    // container, ready for the return.
    if (eng::Object* menus = cs->Allobj ? cs->Allobj->findChild("메뉴모음") : nullptr) {
        std::vector<eng::Object*> closing;
        for (size_t k = 0; k < menus->childCount(); ++k) {
            eng::Object* c = menus->child(k);
            // The container takes the main menu's place in the list: with the main menu and two
            // others inside, the list holds the container and those two.
            closing.push_back(c->name() == "메인메뉴" ? menus : c);
        }
        cs->eng::Behaviour::StartRoutine(InfoPanels::OpenDlay(cs->Allobj, {}, std::move(closing)));
    }

    // Must come before SetLevel(), which finds the map, the wave rows and the stage record through
    // this number. InGameObjReset() and PlayerReset() above still run with the previous one.
    cs->rounddata.mapnum = stage + 1;
    SetLevel();

    RefTankUpText();
    eng::Time::setTimeScale(1);
    ChangeIngameTankIcon();
    // Needs SetLevel() to have run, since the spawn points are looked up on the current map.
    ResetTankPos();
    ResetTankItemInfo();
    // The tutorial's own battle opens on its hints instead of the goal panel.
    if (!cs->tutorialopening) StartMB();
    // The battle's music from its start; the menu's waits muted for the return.
    if (cs->sound) {
        if (eng::AudioSource* menu = cs->sound->bgm.mainbgm) menu->mute = true;
        if (eng::AudioSource* battle = cs->sound->bgm.ingamebgm) {
            // Rewound while still muted, so the old position is not heard.
            battle->setTime(0);
            battle->mute = false;
        }
    }
    return true;
}

// Builds the stage that rounddata.mapnum names. A missing map, script or record returns false
// before anything changes; a timeline that fails to fill returns false with the map shown and the
// bases spawned, but before the tanks are placed.
bool BattleDirector::SetLevel() {
    const int stage = cs->rounddata.mapnum - 1;
    eng::Object* map = CurrentMap();
    const std::vector<pugi::xml_node>* rows = cs->RoundNodes(stage);
    const MapData* record = cs->Stage(stage);
    if (!map || !rows || !record) {
        eng::logError("SetLevel: stage %d has no map or wave script; nothing is built", stage);
        return false;
    }
    // Switches off all siblings, the current map included, then turns the two shared objects and
    // the map back on; the map's own activation therefore has to follow the loop.
    if (eng::Object* maps = map->parent()) {
        for (size_t k = 0; k < maps->childCount(); ++k) maps->child(k)->setActive(false);
        for (const char* always : {"재생이미지", "외각벽"})
            if (eng::Object* o = maps->findChild(always)) o->setActive(true);
    }
    map->setActive(true);
    if (auto* rect = map->get<eng::RectTransform>()) cs->mapsize = rect->sizeDelta;
    // cs->ingame needs no test: CurrentMap() would have returned null without it. If the map has
    // no rectangle, the field takes the size already in cs->mapsize.
    if (auto* field = cs->ingame->get<eng::RectTransform>()) field->sizeDelta = cs->mapsize;

    // mapnum has to survive this call, because SetEnemyBase() and PlayerPosInit() go on finding
    // the map through it.
    cs->rounddata.ClearRoundData();
    SetEnemyBase();
    SetBufArea();
    std::string error;
    if (!cs->rounddata.FillTimeline(*rows, WaveScriptResource(stage), &error)) {
        eng::logError("SetLevel: %s", error.c_str());
        return false;
    }
    // Asked for only after FillTimeline(), when the round data holds this stage's waves.
    cs->lastmonstervel = cs->rounddata.LastMonsterVel();
    cs->monstertime = 0;

    PlayerPosInit();
    for (int s = 1; s <= CoreSystem::kBattleTanks; ++s) {
        // Only the tank of slot 1 starts switched on.
        if (eng::Object* t = cs->playingtank[static_cast<size_t>(s - 1)]) t->setActive(s == 1);
        if (eng::Object* m = MarkerOf(cs->playingplayer, s)) m->setActive(false);
    }
    for (size_t i = 0; i < static_cast<size_t>(CoreSystem::kBattleTanks); ++i) {
        // An empty slot yields null here and is skipped; a held tank starts from its plonlasthp
        // value.
        if (PlonData* t = TankInSlot(cs->playerdata, static_cast<int>(i) + 1)) t->plonhp = static_cast<float>(t->plonlasthp);
    }
    return true;
}

// Puts each tank on its spawn point with z forced to 0. A slot lacking either object is skipped
// and keeps its position.
void BattleDirector::PlayerPosInit() {
    for (int s = 1; s <= CoreSystem::kBattleTanks; ++s) {
        eng::Object* t = cs->playingtank[static_cast<size_t>(s - 1)];
        eng::Object* spawn = TankSpawn(s);
        if (!t || !spawn) continue;
        eng::Vec3 p = spawn->position();
        p.z = 0;
        t->setPosition(p);
    }
}

// Returns the tanks and their markers to the spawn points and brings them to rest. Unlike
// PlayerPosInit(), it keeps the z of the spawn point.
void BattleDirector::ResetTankPos() {
    if (eng::Object* m = MarkerOf(cs->playingplayer, 1)) m->setActive(false);
    TankLevel(1);
    for (int s = 1; s <= CoreSystem::kBattleTanks; ++s) {
        const size_t i = static_cast<size_t>(s - 1);
        eng::Object* t = cs->playingtank[i];
        eng::Object* spawn = TankSpawn(s);
        if (spawn) {
            if (t) t->setPosition(spawn->position());
            if (eng::Object* m = MarkerOf(cs->playingplayer, s)) m->setPosition(spawn->position());
        }
        // Runs even when the slot has no spawn point: only the move depends on one.
        if (PlonData* held = TankInSlot(cs->playerdata, static_cast<int>(i) + 1)) held->plonstats = TankStats::idle;
        if (t)
            if (auto* body = t->get<eng::Collider>()) body->velocity = {0, 0};
    }
    // The camera jumps to the first tank after that tank has moved, and CameraCheck() then works
    // from the new position.
    if (cs->camera_s && cs->playingtank[0]) {
        cs->camera_s->setPosition(cs->playingtank[0]->position());
        CameraCheck();
    }
}

}  // namespace game
