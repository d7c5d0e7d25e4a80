// The battle clock: the controller's frame step. Battle time advances only here; every
// countdown subtracts the scaled step RTimer, so at time scale 0 they all stand still.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "battle/battle_director.h"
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
    // A stored value below 0 is only reset here, with the labels left alone. A value of exactly 0
    // goes on, so the ready text is written again each frame: 0.01 left with a step of 0.02 ends
    // at 0 and shows it at once.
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
    // The second label copies the first, so without the first it keeps its old text.
    if (texts[0]) SetText(texts[1], texts[0]->text);
}

// The icons of debuff kinds 2 to 4 under a battle tank; kinds without one are empty.
constexpr std::array<std::string_view, 5> kDebuffIcons = {"", "", "상태바 / 디버프 / 얼음", "상태바 / 디버프 / 번개",
                                                          "상태바 / 디버프 / 독"};

}  // namespace

// Sets the flag that Tick waits for; until then no frame step runs through it.
void BattleDirector::AddResultToTime() {
    cs->g_gameload = 1;
    // The first step measures from here, not from the start of the app.
    cs->RStartTime = eng::Time::realtimeSinceStartup();
}

// ontimecheck bars a nested step: it is set here and cleared on the last line of CheckTimer. A
// return added in the middle of CheckTimer would leave it at 1, and Tick would never run the clock
// again.
void CoreSystem::Tick() {
    if (g_gameload != 1 || ontimecheck != 0) return;
    ontimecheck = 1;
    battle().CheckTimer();
}

void BattleDirector::CheckTimer() {
    cs->ontimecheck = 1;
    const double now = eng::Time::realtimeSinceStartup();
    // The difference is taken in double and narrowed afterwards, so a long uptime costs no
    // precision. 0.02 s at time scale 2 gives a step of 0.04. RStartTime moves on even at scale 0,
    // so a pause is not made up for later.
    cs->RTimer = static_cast<float>((now - cs->RStartTime) * eng::Time::timeScale());
    cs->RStartTime = now;

    for (BattleSlot s : BattleSlot::All()) {
        float& t = cs->ingamerestime[static_cast<size_t>(s.number())];
        // 0 means no respawn is running, so the tank is brought back once, in the frame its
        // countdown crosses 0.
        if (t <= 0) continue;
        t -= cs->RTimer;
        if (t <= 0) {
            t = 0;
            TankResTime(s.number());
        }
    }

    // Nothing an enemy does in its step changes the battle as the enemies see it: read once.
    const MonsterBattle battle = MonsterBattleNow();
    // The components were looked up once, beside their objects; a pool filled by hand (tests)
    // has none and is looked up here.
    for (size_t i = 0; i < cs->enemy.size(); ++i) {
        eng::Object* e = cs->enemy[i];
        if (!e || !e->activeSelf()) continue;
        // The looked-up component counts only while its host is still this pool object; otherwise
        // the object itself is asked.
        Monster* m = i < cs->monsters.size() && cs->monsters[i] && cs->monsters[i]->host() == e ? cs->monsters[i] : e->get<Monster>();
        if (m) m->CheckTimer(battle);
    }

    if (cs->menunumtime <= 0) {
        cs->menunum = {eng::Random::range(0, 10), eng::Random::range(10, 100), eng::Random::range(0, 1000)};
        // Each label shows the sum of a fast part, redrawn every 0.5 s, and a slow part, redrawn
        // every 1.5 s. A new slow part is drawn further down, so it shows at the next fast redraw.
        for (size_t k = 0; k < cs->menunum.size(); ++k) SetText(cs->menunumtext[k], std::to_string(cs->menunum[k] + cs->menunums[k]));
        cs->menunumtime = 0.5f;
    }
    cs->menunumtime -= cs->RTimer;
    if (cs->menunumtimes <= 0) {
        cs->menunums = {10 * eng::Random::range(1, 10), 100 * eng::Random::range(0, 10), 1000 * eng::Random::range(0, 10)};
        cs->menunumtimes = 1.5f;
    }
    cs->menunumtimes -= cs->RTimer;

    // The box timers stand before the g_gamestart test, so they also run outside a battle.
    BoxTimer(cs->playerdata.dayboxtime, cs->RTimer, cs->daytext, cs->dayboxtext);
    BoxTimer(cs->playerdata.freeboxtime, cs->RTimer, cs->adstext, cs->adsboxtext);

    if (cs->g_gamestart == 1) {
        // Values from kFrozenFire up count as frozen and are not reduced; below 0 the countdown is
        // over and stays there.
        if (cs->readytime >= 0 && cs->readytime < kFrozenFire) cs->readytime -= cs->RTimer;
        CheckNeedMoney();
        if (cs->g_gameload == 1) {
            RenewTankInfo();
            for (size_t r = 0; r < cs->playerdebuf.size(); ++r) {
                eng::Object* tank = cs->playingtank[r];
                for (size_t c = 0; c < cs->playerdebuf[r].size(); ++c) {
                    float& d = cs->playerdebuf[r][c];
                    // A defence area holds a debuff: no countdown and no icon.
                    const bool on = d > 0 && cs->playerdata.inbuf[r] != buff::dfbuf;
                    // The state is taken before the subtraction: with 0.01 left and a step of 0.02
                    // the icon stays for this frame and goes off in the next. The countdown also
                    // comes before the icon checks, so a debuff without an icon, or on a missing
                    // tank, still runs out.
                    if (on) d -= cs->RTimer;
                    if (c >= kDebuffIcons.size() || kDebuffIcons[c].empty() || !tank) continue;
                    eng::Object* icon = tank->find(kDebuffIcons[c]);
                    if (icon && icon->activeSelf() != on) icon->setActive(on);
                }
            }
            LifeAndBolt();
            PlayerData& p = cs->playerdata;
            if (p.skilltime1 > 0) {
                p.skilltime1 -= cs->RTimer;
                // The gauge shows the share left, 3 of 12 s as 0.25. It must reach 0 in the frame
                // the time runs out, because this block is not entered again afterwards.
                SetFill(cs->playerskillcool[0], p.skilltime1 > 0 && p.fskilltime1 > 0 ? p.skilltime1 / p.fskilltime1 : 0);
            }
            if (p.skilltime2 > 0) {
                p.skilltime2 -= cs->RTimer;
                SetFill(cs->playerskillcool[1], p.skilltime2 > 0 && p.fskilltime2 > 0 ? p.skilltime2 / p.fskilltime2 : 0);
            }
            PathFindTankMove();
            if (cs->shootchecktimer < kFrozenFire) {
                cs->shootchecktimer -= cs->RTimer;
                if (cs->shootchecktimer <= 0) {
                    // Set anew rather than added to, so a long frame gives one attack pass and the
                    // overrun is dropped.
                    cs->shootchecktimer = kAttackStep;
                    AttackPass();
                }
            }
            if (cs->monstertime >= 0) cs->monstertime -= cs->RTimer;
            if (cs->skiptime >= 0 && cs->skiptime < kFrozenBreak) {
                cs->skiptime -= cs->RTimer;
                const float m = cs->maxskiptime;
                // Share of the break already over: 4 s left of 10 gives 0.6, shown as 0.6 on the
                // skip button and 0.4 on the time gauge. In the last frame skiptime is below 0 and
                // the share passes 1, hence the clamp.
                const float done = m > 0 ? (m - cs->skiptime) / m : 1;
                if (cs->wavegagescroll) cs->wavegagescroll->setVerticalNormalizedPosition(WaveGaugeAt(cs->wavegagevar, cs->wavehpvar, done));
                SetText(cs->wavegageext, BreakSecondsText(cs->skiptime));
                SetFill(cs->wavetimegage, std::clamp(1 - done, 0.0f, 1.0f));
                eng::Object* skip = cs->Allobj ? cs->Allobj->find("게임컨트롤러 / 스킵버튼 / 스킵버튼") : nullptr;
                eng::Image* timer = nullptr;
                if (skip)
                    if (eng::Object* t = skip->findChild("타이머")) timer = t->get<eng::Image>();
                SetFill(timer, done);
                if (cs->skiptime < 0) {
                    if (skip) skip->setActive(false);
                    SetFill(timer, done);
                    GetMonsterSkip();
                }
            }
            // Both clocks must be below 0. SetMonsterSkip leaves monstertime at 0, so it drops
            // below 0 early in the countdown and the first summon comes in the very frame the
            // break ends.
            if (cs->skiptime < 0 && cs->monstertime < 0) {
                SummonCalls calls;
                calls.SetMonsterSkip = [this](float v) { SetMonsterSkip(v); };
                calls.MonsterCreate = [this](int type, int point) { MonsterCreate(type, point); };
                cs->rounddata.SummonMonster(cs->monstertimeline, cs->lastmonstervel, calls);
                ++cs->monstertimeline;
                // Set after the summon call, so it replaces the 0 that a SetMonsterSkip made by
                // that call puts here.
                cs->monstertime = cs->resptime;
            }
        }
    }
    cs->ontimecheck = 0;
}

void BattleDirector::TankResTime(int s) {
    const std::optional<BattleSlot> slot = BattleSlot::FromNumber(s);
    PlonData* held = slot ? TankInSlot(cs->playerdata, *slot) : nullptr;
    // A deployment that names no tank of the roster has nothing to bring back.
    if (!held || held->plonhp > 0) return;
    PlonData& tank = *held;
    const size_t i = slot->index();
    if (cs->Allobj)
        if (eng::Object* panel = cs->Allobj->find("게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크" + std::to_string(s)))
            if (auto* a = panel->get<eng::Animator>(); a && a->isState("열기")) a->Play("닫기");
    // Each return raises the in-battle level by one, before TankLevel renews the badge.
    ++cs->ingamelevel[static_cast<size_t>(s)];
    eng::Object* obj = cs->playingtank[i];
    eng::Object* marker = cs->playingplayer ? cs->playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(s)) : nullptr;
    if (obj) obj->setActive(true);
    if (marker) marker->setActive(false);
    // Without a spawn point the tank still returns, at the place where it was.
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
    cs->ClearDebuffs();
}

// One label serves two purposes: the respawn seconds left, rounded up (2.1 shows 3), or the price
// at the current level. Levels above 9 use the last price.
void BattleDirector::CheckNeedMoney() {
    for (int s = 1; s <= CoreSystem::kBattleTanks; ++s) {
        const PlonData& tank = ShownTankInSlot(cs->playerdata, s);
        const size_t k = static_cast<size_t>(s);
        const int shown = cs->ingamerestime[k] > 0 ? static_cast<int>(std::ceil(cs->ingamerestime[k]))
                                               : tank.cost[static_cast<size_t>(std::clamp(cs->ingamelevel[k], 0, 9))];
        SetText(cs->respmoney[k], std::to_string(shown));
    }
}

void BattleDirector::RenewTankInfo() {
    if (cs->selectintank < 1 || cs->selectintank > CoreSystem::kBattleTanks) return;
    const size_t i = static_cast<size_t>(cs->selectintank - 1);
    const PlonData& t = ShownTankInSlot(cs->playerdata, cs->selectintank);
    const int level = cs->ingamelevel[static_cast<size_t>(cs->selectintank)];
    SetText(cs->gt_thp, ShortDecimal(t.plonhp) + "/" + std::to_string(t.plonlasthp));
    const float factor = t.updamage * 0.01f;
    const float buff = cs->playerdata.inbuf[i] == buff::atbuf ? t.bufdamage : 0;
    // Level 1 is the base, and each further level adds updamage percent of it. With lastdamage
    // 200, updamage 50, level 3 and a bufdamage of 0.25 in an attack area: 200 + 50 + 200 = 450.
    // Level 0 shows the plain value, as level - 1 would subtract.
    const float d = level == 0 ? t.lastdamage
                               : t.lastdamage + t.lastdamage * buff + t.lastdamage * factor * static_cast<float>(level - 1);
    SetText(cs->gt_tdmg, std::to_string(static_cast<int>(d)));
    SetText(cs->gt_tlv, std::to_string(level));
}

void BattleDirector::LifeAndBolt() {
    for (size_t i = 0; i < static_cast<size_t>(CoreSystem::kBattleTanks); ++i) {
        const PlonData& t = ShownTankInSlot(cs->playerdata, static_cast<int>(i) + 1);
        // A record with a maximum of 0 shows an empty gauge instead of dividing by zero.
        const float fill = t.plonlasthp != 0 ? t.plonhp / static_cast<float>(t.plonlasthp) : 0;
        SetFill(cs->lifetank[i], fill);
        SetFill(cs->lifestank[i], fill);
    }
    SetText(cs->lifetext, ShortDecimal(cs->g_playerhp));
    SetText(cs->bolttext, std::to_string(cs->g_bolt));
}

// --- the wave clock -------------------------------------------------------------------------

void BattleDirector::SetMonsterSkip(float v) {
    float length = v;
    if (v == kFrozen) {
        cs->shootchecktimer = cs->readytime = kFrozen;
        cs->wavegagevar = 1;
    } else if (v == kWaveBreakSkip) {
        static constexpr std::array<float, 3> kLess = {0.5f, 0.6f, 0.7f};
        static constexpr std::array<float, 3> kStep = {0.05f, 0.1f, 0.2f};
        const size_t d = static_cast<size_t>(std::clamp(cs->diflevel, 0, 2));
        // Destroyed bunkers shorten the break, never below 3 s: at diflevel 1 five of them give 10
        // - 0.6 * 5 = 7, at diflevel 2 twelve would give 1.6 and so 3. This branch leaves
        // shootchecktimer and readytime alone, so a wave break does not hold fire.
        length = std::max(3.0f, 10 - kLess[d] * static_cast<float>(cs->bkkill));
        cs->wavehpvar = kStep[d];
        const int w = cs->monstertimeline / kTimelineWave;
        // The gauge starts lower with each wave: step 0.2 at w = 3 gives 1 - 0.1 * 0.6 = 0.94. The
        // cap of 10 keeps it from going below 0.
        cs->wavegagevar = 1 - 0.1f * std::min(kStep[d] * static_cast<float>(w), 10.0f);
        if (cs->wavegagescroll) cs->wavegagescroll->setVerticalNormalizedPosition(SnapToLabel(cs->wavegagevar));
        SetText(cs->wavegageext, ShortDecimal(length));
    } else {
        cs->shootchecktimer = cs->readytime = v;
    }
    // Both get the same length, so the share done starts at 0.
    cs->maxskiptime = cs->skiptime = length;
    cs->monstertime = 0;
}

void BattleDirector::GetMonsterSkip() {
    if (cs->Allobj)
        if (eng::Object* skip = cs->Allobj->find("게임컨트롤러 / 스킵버튼 / 스킵버튼")) skip->setActive(false);
    // Rounds up to the start of the next wave: kTimelineWave + 3 becomes 2 * kTimelineWave, and
    // the label below shows 3. A timeline already on a boundary moves a whole wave on. At 0 it
    // stays, so the opening countdown leads into wave 1, and a frozen countdown moves nothing.
    if (cs->skiptime < kFrozenBreak && cs->monstertimeline != 0) cs->monstertimeline += kTimelineWave - cs->monstertimeline % kTimelineWave;
    SetText(cs->wavetext, std::to_string(cs->monstertimeline / kTimelineWave + 1));
    // Below 0 the countdown block in CheckTimer is closed and summoning is open. This comes last
    // because the test above still reads the old value.
    cs->skiptime = -1;
}

}  // namespace game
