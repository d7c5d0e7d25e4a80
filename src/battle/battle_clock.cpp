// The battle clock: the controller's frame step. Battle time advances only here; every
// countdown subtracts the scaled step RTimer, so at time scale 0 they all stand still.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/battle_state.h"
#include "core/core_system.h"
#include "engine/animator.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "units/monster.h"

namespace game {


// --- the frame step -------------------------------------------------------------------------

namespace {

void SetText(eng::Text* t, const std::string& s) {
    if (t) t->text = s;
}
void SetFill(eng::Image* i, float v) {
    if (i) i->fillAmount = v;
}

// One box timer: counts down, then shows the ready text or the time left, and the store copy
// follows the main menu.
void BoxTimer(float& t, float step, const std::string& ready, const std::array<eng::Text*, 2>& texts) {
    if (t < 0) {
        t = 0;
        return;
    }
    t -= step;
    if (t <= 0) {
        t = 0;
        SetText(texts[0], ready);
    } else {
        SetText(texts[0], ClockText(t));
    }
    if (texts[0]) SetText(texts[1], texts[0]->text);
}

// The icons of debuff kinds 2 to 4 under a battle tank; kinds without one are empty.
constexpr std::array<std::string_view, 5> kDebuffIcons = {"", "", "상태바 / 디버프 / 얼음", "상태바 / 디버프 / 번개",
                                                          "상태바 / 디버프 / 독"};

}  // namespace

void CoreSystem::AddResultToTime() {
    g_gameload = 1;
    // The first step measures from here, not from the start of the app.
    RStartTime = eng::Time::realtimeSinceStartup();
}

void CoreSystem::Tick() {
    if (g_gameload != 1 || ontimecheck != 0) return;
    ontimecheck = 1;
    CheckTimer();
}

void CoreSystem::CheckTimer() {
    ontimecheck = 1;
    const double now = eng::Time::realtimeSinceStartup();
    RTimer = static_cast<float>((now - RStartTime) * eng::Time::timeScale());
    RStartTime = now;

    for (int k = 1; k <= 9; ++k) {
        float& t = ingamerestime[static_cast<size_t>(k)];
        if (t <= 0) continue;
        t -= RTimer;
        if (t <= 0) {
            t = 0;
            if (k <= kBattleTanks) TankResTime(k);
        }
    }

    // Nothing an enemy does in its step changes the battle as the enemies see it: read once.
    const MonsterBattle battle = MonsterBattleNow();
    // The components were looked up once, beside their objects; a pool filled by hand (tests)
    // has none and is looked up here.
    for (size_t i = 0; i < enemy.size(); ++i) {
        eng::Object* e = enemy[i];
        if (!e || !e->activeSelf()) continue;
        Monster* m = i < monsters.size() && monsters[i] && monsters[i]->host() == e ? monsters[i] : e->get<Monster>();
        if (m) m->CheckTimer(battle);
    }

    if (menunumtime <= 0) {
        menunum = {eng::Random::range(0, 10), eng::Random::range(10, 100), eng::Random::range(0, 1000)};
        for (size_t k = 0; k < menunum.size(); ++k) SetText(menunumtext[k], std::to_string(menunum[k] + menunums[k]));
        menunumtime = 0.5f;
    }
    menunumtime -= RTimer;
    if (menunumtimes <= 0) {
        menunums = {10 * eng::Random::range(1, 10), 100 * eng::Random::range(0, 10), 1000 * eng::Random::range(0, 10)};
        menunumtimes = 1.5f;
    }
    menunumtimes -= RTimer;

    BoxTimer(playerdata.dayboxtime, RTimer, daytext, dayboxtext);
    BoxTimer(playerdata.freeboxtime, RTimer, adstext, adsboxtext);

    if (g_gamestart == 1) {
        if (readytime >= 0 && readytime < kFrozenFire) readytime -= RTimer;
        CheckNeedMoney();
        if (g_gameload == 1) {
            RenewTankInfo();
            for (size_t r = 0; r < playerdebuf.size(); ++r) {
                eng::Object* tank = playingtank[r];
                for (size_t c = 0; c < playerdebuf[r].size(); ++c) {
                    float& d = playerdebuf[r][c];
                    // A defence area holds a debuff: no countdown and no icon.
                    const bool on = d > 0 && playerdata.inbuf[r] != 2;
                    if (on) d -= RTimer;
                    if (c >= kDebuffIcons.size() || kDebuffIcons[c].empty() || !tank) continue;
                    eng::Object* icon = tank->find(kDebuffIcons[c]);
                    if (icon && icon->activeSelf() != on) icon->setActive(on);
                }
            }
            LifeAndBolt();
            PlayerData& p = playerdata;
            if (p.skilltime1 > 0) {
                p.skilltime1 -= RTimer;
                SetFill(playerskillcool[0], p.skilltime1 > 0 && p.fskilltime1 > 0 ? p.skilltime1 / p.fskilltime1 : 0);
            }
            if (p.skilltime2 > 0) {
                p.skilltime2 -= RTimer;
                SetFill(playerskillcool[1], p.skilltime2 > 0 && p.fskilltime2 > 0 ? p.skilltime2 / p.fskilltime2 : 0);
            }
            PathFindTankMove();
            if (shootchecktimer < kFrozenFire) {
                shootchecktimer -= RTimer;
                if (shootchecktimer <= 0) {
                    shootchecktimer = kAttackStep;
                    AttackPass();
                }
            }
            if (monstertime >= 0) monstertime -= RTimer;
            if (skiptime >= 0 && skiptime < kFrozenBreak) {
                skiptime -= RTimer;
                const float m = maxskiptime;
                const float done = m > 0 ? (m - skiptime) / m : 1;
                if (wavegagescroll) wavegagescroll->setVerticalNormalizedPosition(WaveGaugeAt(wavegagevar, wavehpvar, done));
                SetText(wavegageext, BreakSecondsText(skiptime));
                SetFill(wavetimegage, std::clamp(1 - done, 0.0f, 1.0f));
                eng::Object* skip = Allobj ? Allobj->find("게임컨트롤러 / 스킵버튼 / 스킵버튼") : nullptr;
                eng::Image* timer = nullptr;
                if (skip)
                    if (eng::Object* t = skip->findChild("타이머")) timer = t->get<eng::Image>();
                SetFill(timer, done);
                if (skiptime < 0) {
                    if (skip) skip->setActive(false);
                    SetFill(timer, done);
                    GetMonsterSkip();
                }
            }
            if (skiptime < 0 && monstertime < 0) {
                SummonCalls calls;
                calls.SetMonsterSkip = [this](float v) { SetMonsterSkip(v); };
                calls.MonsterCreate = [this](int type, int point) { MonsterCreate(type, point); };
                rounddata.SummonMonster(monstertimeline, lastmonstervel, calls);
                ++monstertimeline;
                monstertime = resptime;
            }
        }
    }
    ontimecheck = 0;
}

void CoreSystem::TankResTime(int s) {
    if (s < 1 || s > kBattleTanks) return;
    const size_t i = static_cast<size_t>(s - 1);
    PlonData& tank = playerdata.tank[static_cast<size_t>(playerdata.batchtank[i])];
    if (tank.plonhp > 0) return;
    if (Allobj)
        if (eng::Object* panel = Allobj->find("게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크" + std::to_string(s)))
            if (auto* a = panel->get<eng::Animator>(); a && a->isState("열기")) a->Play("닫기");
    ++ingamelevel[static_cast<size_t>(s)];
    eng::Object* obj = playingtank[i];
    eng::Object* marker = playingplayer ? playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(s)) : nullptr;
    if (obj) obj->setActive(true);
    if (marker) marker->setActive(false);
    if (eng::Object* spawn = TankSpawn(s)) {
        if (obj) obj->setPosition(spawn->position());
        if (marker) marker->setPosition(spawn->position());
    }
    TankLevel(s);
    if (obj) {
        obj->setLocalRotation(0);
        if (eng::Object* body = obj->findChild(tank.modelname)) {
            for (const char* part : {"포탑", "포탑빛"})
                if (eng::Object* o = body->findChild(part)) o->setLocalRotation(0);
        }
        if (eng::Object* bar = obj->findChild("상태바")) bar->setRotation(0);
    }
    tank.plonhp = static_cast<float>(tank.plonlasthp);
    ClearDebuffs();
}

void CoreSystem::CheckNeedMoney() {
    for (int s = 1; s <= kBattleTanks; ++s) {
        const PlonData& tank = playerdata.tank[static_cast<size_t>(playerdata.batchtank[static_cast<size_t>(s - 1)])];
        const size_t k = static_cast<size_t>(s);
        const int shown = ingamerestime[k] > 0 ? static_cast<int>(std::ceil(ingamerestime[k]))
                                               : tank.cost[static_cast<size_t>(std::clamp(ingamelevel[k], 0, 9))];
        SetText(respmoney[k], std::to_string(shown));
    }
}

void CoreSystem::RenewTankInfo() {
    if (selectintank < 1 || selectintank > kBattleTanks) return;
    const size_t i = static_cast<size_t>(selectintank - 1);
    const PlonData& t = playerdata.tank[static_cast<size_t>(playerdata.batchtank[i])];
    const int level = ingamelevel[static_cast<size_t>(selectintank)];
    SetText(gt_thp, ShortDecimal(t.plonhp) + "/" + std::to_string(t.plonlasthp));
    const float factor = t.updamage * 0.01f;
    const float buff = playerdata.inbuf[i] == 1 ? t.bufdamage : 0;
    const float d = level == 0 ? t.lastdamage
                               : t.lastdamage + t.lastdamage * buff + t.lastdamage * factor * static_cast<float>(level - 1);
    SetText(gt_tdmg, std::to_string(static_cast<int>(d)));
    SetText(gt_tlv, std::to_string(level));
}

void CoreSystem::LifeAndBolt() {
    for (size_t i = 0; i < static_cast<size_t>(kBattleTanks); ++i) {
        const PlonData& t = playerdata.tank[static_cast<size_t>(playerdata.batchtank[i])];
        const float fill = t.plonlasthp != 0 ? t.plonhp / static_cast<float>(t.plonlasthp) : 0;
        SetFill(lifetank[i], fill);
        SetFill(lifestank[i], fill);
    }
    SetText(lifetext, ShortDecimal(g_playerhp));
    SetText(bolttext, std::to_string(g_bolt));
}

// --- the wave clock -------------------------------------------------------------------------

void CoreSystem::SetMonsterSkip(float v) {
    float length = v;
    if (v == kFrozen) {
        shootchecktimer = readytime = kFrozen;
        wavegagevar = 1;
    } else if (v == kWaveBreakSkip) {
        static constexpr std::array<float, 3> kLess = {0.5f, 0.6f, 0.7f};
        static constexpr std::array<float, 3> kStep = {0.05f, 0.1f, 0.2f};
        const size_t d = static_cast<size_t>(std::clamp(diflevel, 0, 2));
        length = std::max(3.0f, 10 - kLess[d] * static_cast<float>(bkkill));
        wavehpvar = kStep[d];
        const int w = monstertimeline / kTimelineWave;
        wavegagevar = 1 - 0.1f * std::min(kStep[d] * static_cast<float>(w), 10.0f);
        if (wavegagescroll) wavegagescroll->setVerticalNormalizedPosition(SnapToLabel(wavegagevar));
        SetText(wavegageext, ShortDecimal(length));
    } else {
        shootchecktimer = readytime = v;
    }
    maxskiptime = skiptime = length;
    monstertime = 0;
}

void CoreSystem::GetMonsterSkip() {
    if (Allobj)
        if (eng::Object* skip = Allobj->find("게임컨트롤러 / 스킵버튼 / 스킵버튼")) skip->setActive(false);
    if (skiptime < kFrozenBreak && monstertimeline != 0) monstertimeline += kTimelineWave - monstertimeline % kTimelineWave;
    SetText(wavetext, std::to_string(monstertimeline / kTimelineWave + 1));
    skiptime = -1;
}

}  // namespace game
