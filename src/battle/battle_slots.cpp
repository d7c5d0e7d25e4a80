// The five battle slots: rebuilding the battle objects from the deployment, the summon button,
// the paid early return of a destroyed tank, the slot icons and the effect player.
#include <string>

#include "battle/battle_director.h"
#include "core/battle_state.h"
#include "core/core_system.h"

#include "battle/path_finding.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui.h"

namespace game {

namespace {

constexpr double kSummonDelay = 0.2;  // real seconds between the summon effect and the tank
constexpr double kTutorialMarkDelay = 3;  // real seconds before the next tutorial marks light up
constexpr int kTutorialSummonStep = 6;    // waiting for any summon press
const std::string kSlotButton = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크";

// The battle bodies draw with sprites; a tank built of widgets takes the same pictures.
void SetPicture(eng::Object* o, const std::string& sprite) {
    if (!o) return;
    if (auto* img = o->get<eng::Image>()) img->setSprite(sprite);
    else if (auto* sr = o->get<eng::SpriteRenderer>()) sr->sprite = sprite;
}

void SetSize(eng::Object* o, eng::Vec2 size) {
    if (!o) return;
    if (auto* sr = o->get<eng::SpriteRenderer>()) sr->size = size;
    else if (auto* rect = o->get<eng::RectTransform>()) rect->sizeDelta = size;
}

// Width 100 with the picture's own aspect; a picture without a size of its own (missing or
// empty) leaves the parts as they are rather than sizing them by a division by zero.
bool BodySize(const std::string& sprite, eng::Vec2* size) {
    if (sprite.empty()) return false;
    const eng::Vec2 natural = eng::Sprites::get(sprite)->size();
    if (!(natural.x > 0) || !(natural.y > 0)) return false;
    *size = {100, 100 / natural.x * natural.y};
    return true;
}

void Mute(eng::Object* o) {
    if (!o) return;
    if (auto* a = o->get<eng::AudioSource>()) a->mute = true;
}

void PlayState(eng::Object* o, const char* state) {
    if (!o) return;
    if (auto* a = o->get<eng::Animator>()) a->Play(state);
}

// Reached through the instance after the wait: the routine keeps no pointer into the
// controller across its suspension.
eng::Routine SummonRoutine(int n) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) co_return;
    eng::Object* tank = cs->playingtank[static_cast<size_t>(n - 1)];
    if (eng::Object* spawn = cs->battle().TankSpawn(n)) {
        if (tank) tank->setPosition(spawn->position());
        if (cs->playingplayer)
            if (eng::Object* m = cs->playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(n)))
                m->setPosition(spawn->position());
    }
    cs->battle().PlayerEffectPlay("소환", tank);
    co_await eng::WaitRealtime{kSummonDelay};
    if (CoreSystem* now = CoreSystem::SharedSystem()) now->battle().IngameTankRecall(n);
}

}  // namespace

void BattleDirector::PlayerReset() {
    cs->bkkill = 0;
    // Slot 1 holds tank 1, which leaves any other slot: a tank never stands twice.
    for (size_t i = 1; i < cs->playerdata.batchtank.size(); ++i)
        if (cs->playerdata.batchtank[i] == 1) cs->playerdata.batchtank[i] = 0;
    cs->playerdata.batchtank[0] = 1;
    cs->beamobj = nullptr;
    cs->moveang = 0;
    cs->g_playerhp = cs->g_playerfullhp + static_cast<float>(cs->playerdata.skilllevel[1][0]);
    for (int s = 1; s <= CoreSystem::kBattleTanks; ++s)
        if (cs->playingplayer)
            if (eng::Object* m = cs->playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(s))) m->setActive(false);
    SelectPlonDataLoad(0, cs->playerdata.batchtank[0]);
    for (size_t i = 0; i < static_cast<size_t>(CoreSystem::kBattleTanks); ++i) {
        cs->paths().rmovecountN[i] = cs->paths().rmovecountF[i] = 0;  // no route carries over into the next battle
        SelectPlonDataLoad(static_cast<int>(i), cs->playerdata.batchtank[i]);
        eng::Object* t = cs->playingtank[i];
        if (!t) continue;
        Mute(t->find("지속T / 포탑 / 포구1 / 지속T"));
        Mute(t->find("지속T / 포탑 / 포구1 / 지속T유지"));
        Mute(t->findChild("tankmove"));
        t->setLocalRotation(0);
        const PlonData& tank = ShownTankInSlot(cs->playerdata, static_cast<int>(i) + 1);
        if (eng::Object* body = tank.modelname.empty() ? nullptr : t->findChild(tank.modelname))
            for (const char* part : {"포탑", "포탑빛"})
                if (eng::Object* o = body->findChild(part)) o->setLocalRotation(0);
        eng::Object* bar = t->findChild("상태바");
        if (bar) bar->setRotation(0);
        if (auto* body = t->get<eng::Collider>()) body->velocity = {0, 0};
        PlayState(bar, "끔");
        PlayState(cs->Allobj ? cs->Allobj->find(kSlotButton + std::to_string(i + 1)) : nullptr, "대기");
    }
}

void BattleDirector::SelectPlonDataLoad(int selectslot, int k) {
    if (selectslot < 0 || selectslot >= CoreSystem::kBattleTanks) return;
    eng::Object* t = cs->playingtank[static_cast<size_t>(selectslot)];
    if (!t) return;
    for (size_t c = 0; c < t->childCount(); ++c) t->child(c)->setActive(false);
    for (const char* keep : {"선택범위", "상태바", "레벨표시"})
        if (eng::Object* o = t->findChild(keep)) o->setActive(true);
    if (k <= 0 || k >= kTankKinds) {
        if (k != 0) eng::logError("SelectPlonDataLoad: no tank kind %d; slot %d stays empty", k, selectslot + 1);
        t->setActive(false);
        return;
    }
    t->setActive(true);
    PlonData& tank = cs->playerdata.tank[static_cast<size_t>(k)];
    eng::Object* body = tank.modelname.empty() ? nullptr : t->findChild(tank.modelname);
    if (!body) {
        eng::logError("SelectPlonDataLoad: \"%s\" has no body \"%s\"", t->name().c_str(), tank.modelname.c_str());
    } else {
        cs->playerdata.basebody = body;
        cs->playingturret = body->findChild("포탑");
        body->setActive(true);
        SetPicture(body, tank.basebodyimgl);
        if (eng::Vec2 size; BodySize(tank.basebodyimgl, &size)) {
            SetSize(body, size);
            for (const char* part : {"포탑", "포탑빛", "구동부", "구동부빛", "포탑 / 주무기 / 포탑"}) SetSize(body->find(part), size);
            for (int j = 1; j <= 6; ++j) {
                SetSize(body->find("포탑 / 주무기 / " + std::to_string(j)), size);
                SetSize(body->find("포탑 / 특수무기 / " + std::to_string(j)), size);
            }
        }
        for (const char* part : {"포탑", "포탑빛", "포탑 / 주무기 / 포탑"}) SetPicture(body->find(part), tank.turretimg[0]);
        for (const char* part : {"구동부", "구동부빛"}) SetPicture(body->find(part), tank.basebodyimg[0]);
        for (int j = 1; j <= 6; ++j) {
            const size_t n = static_cast<size_t>(j - 1);
            SetPicture(body->find("포탑 / 주무기 / " + std::to_string(j)), tank.eqdata[kMainWeaponSlot0 + n].itemsp);
            SetPicture(body->find("포탑 / 특수무기 / " + std::to_string(j)), tank.eqdata[kSpecialWeaponSlot0 + n].itemsp);
        }
        if (eng::Object* hidden = body->find("포탑 / 주무기 / 포탑")) hidden->setActive(false);
    }
    cs->EqSlotCheck(k);
    tank.plonhp = static_cast<float>(tank.nowhp);
}

void BattleDirector::TankSummon(int n) {
    if (n < 1 || n > CoreSystem::kBattleTanks) return;
    const size_t i = static_cast<size_t>(n - 1);
    const int kind = cs->playerdata.batchtank[i];
    const PlonData& tank = cs->playerdata.tank[static_cast<size_t>(kind)];
    // An empty slot has nothing to bring, and a tank standing on the field must not be pulled
    // back to its spawn point.
    const bool comes = kind != 0 && (tank.plonhp <= 0 || cs->ingamelevel[static_cast<size_t>(n)] == 0);
    const bool summoned = comes && cs->g_bolt >= cs->SummonPrice(n, tank);
    if (summoned) cs->eng::Behaviour::StartRoutine(SummonRoutine(n));
    if (cs->Allobj) {
        // The price card above the slot goes with the panel: the tank is on its way.
        if (summoned)
            if (eng::Object* card = cs->Allobj->find(kSlotButton + std::to_string(n) + " / 탱크정보가림 / 탱크소환"))
                card->setActive(false);
        if (eng::Object* b = cs->Allobj->find(kSlotButton + std::to_string(n)))
            if (auto* a = b->get<eng::Animator>(); a && a->isState("열기")) a->Play("닫기");
        if (eng::Object* p = cs->Allobj->find("게임컨트롤러 / 조작버튼 / 아래메뉴 / 탱크정보"))
            if (auto* a = p->get<eng::Animator>(); a && a->isState("열림")) a->Play("닫힘");
    }
    // Tutorial: any summon press moves it on, paid or not, on whichever slot.
    if (cs->playerdata.tutorial == kTutorialSummonStep) {
        if (cs->Allobj)
            if (eng::Object* mark = cs->Allobj->find(kSlotButton + "2 / 탱크정보가림 / 탱크소환 / 클릭")) mark->setActive(false);
        cs->eng::Behaviour::StartRoutine(Tutorial8());
        cs->playerdata.tutorial = kTutorialSummonStep + 1;
    }
}

eng::Routine BattleDirector::Tutorial8() {
    co_await eng::WaitRealtime{kTutorialMarkDelay};
    CoreSystem* cs = CoreSystem::SharedSystem();
    eng::Object* tank = cs ? cs->playingtank[0] : nullptr;
    if (!tank) co_return;
    for (const char* mark : {"상태바 / 레벨업확인 / 클릭", "상태바 / 클릭"})
        if (eng::Object* o = tank->find(mark)) o->setActive(true);
}

void BattleDirector::IngameTankRecall(int n) {
    if (n < 1 || n > CoreSystem::kBattleTanks) return;
    const size_t i = static_cast<size_t>(n - 1);
    const int kind = cs->playerdata.batchtank[i];
    const PlonData& tank = cs->playerdata.tank[static_cast<size_t>(kind)];
    const bool destroyed = tank.plonhp <= 0;
    // Bolts are paid only for a tank that actually comes: a second press during the summon
    // delay finds it back already and pays nothing.
    const bool comes = kind != 0 && (destroyed || cs->ingamelevel[static_cast<size_t>(n)] == 0);
    const int price = cs->SummonPrice(n, tank);
    if (comes && cs->g_bolt >= price) {
        cs->g_bolt -= price;
        if (destroyed) {
            EnterSlot(n);
            // Paid for: the countdown is over, and the price label no longer asks for it.
            cs->ingamerestime[static_cast<size_t>(n)] = 0;
        } else {
            EnterSlot(n);
            if (cs->camera_s && cs->playingtank[i]) {
                cs->camera_s->setPosition(cs->playingtank[i]->position());
                CameraCheck();
            }
        }
    }
    RefTankUpText();
    ChangeIngameTankIcon();
}

void BattleDirector::EnterSlot(int n) {
    PlonData* held = TankInSlot(cs->playerdata, n);
    if (!held) return;  // a deployment without a roster tank brings nothing onto the field
    PlonData& tank = *held;
    const size_t i = static_cast<size_t>(n - 1);
    ++cs->ingamelevel[static_cast<size_t>(n)];
    eng::Object* t = cs->playingtank[i];
    eng::Object* marker = cs->playingplayer ? cs->playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(n)) : nullptr;
    if (t) t->setActive(true);
    if (marker) marker->setActive(false);
    if (eng::Object* spawn = TankSpawn(n)) {
        if (t) t->setPosition(spawn->position());
        if (marker) marker->setPosition(spawn->position());
    }
    TankLevel(n);
    eng::Object* body = t && !tank.modelname.empty() ? t->findChild(tank.modelname) : nullptr;
    if (t) {
        t->setLocalRotation(0);
        if (body)
            for (const char* part : {"포탑", "포탑빛"})
                if (eng::Object* o = body->findChild(part)) o->setLocalRotation(0);
        if (eng::Object* bar = t->findChild("상태바")) bar->setRotation(0);
    }
    if (body && cs->ingamelevel[static_cast<size_t>(n)] <= 1) {
        for (const char* part : {"포탑", "포탑빛"}) SetPicture(body->findChild(part), tank.turretimg[0]);
        for (const char* part : {"구동부", "구동부빛"}) SetPicture(body->findChild(part), tank.basebodyimg[0]);
    }
    tank.plonhp = static_cast<float>(tank.plonlasthp);
    cs->ClearDebuffs();
    if (t)
        if (eng::Object* up = t->find("상태바 / 레벨업확인")) up->setActive(true);
}

void BattleDirector::ChangeIngameTankIcon() {
    if (!cs->Allobj) return;
    for (size_t i = 0; i < static_cast<size_t>(CoreSystem::kBattleTanks); ++i) {
        eng::Object* o = cs->Allobj->find(kSlotButton + std::to_string(i + 1) + " / 탱크");
        eng::Image* img = o ? o->get<eng::Image>() : nullptr;
        if (!img) continue;
        const PlonData& tank = ShownTankInSlot(cs->playerdata, static_cast<int>(i) + 1);
        const bool placeholder = tank.modelname.empty() || tank.modelname == kPlaceholderModel;
        const bool shown = cs->playingtank[i] && cs->playingtank[i]->activeSelf();
        img->setSprite(cs->ingameticon[i][placeholder || shown ? 0 : 1]);
    }
}

void BattleDirector::PlayerEffectPlay(const std::string& effect, eng::Object* playobj) {
    const int k = cs->CheckPE();
    // Every effect object busy: this effect is skipped.
    if (k < 0 || !playobj) return;
    eng::Object* fx = cs->playereffect[static_cast<size_t>(k)];
    fx->setActive(true);
    fx->setPosition(playobj->position());
    if (eng::Object* anim = fx->findChild("애니메이션"))
        if (auto* a = anim->get<eng::Animator>()) a->Play(effect, 0, 0);
}

}  // namespace game
