/*
 * Turns collider contacts into battle state: the touched object's tag picks the reaction, and the
 * digit ending the host's own name picks the tank slot. Hits from missiles and monsters meet in
 * PlayerDamaged, which changes the shared CoreSystem and, on a tank's death, starts a routine that
 * hides the tank after a wait. Contact with blocked ground is held in outhere and notmovement
 * until the exit turns it into a stop order. The marker's handlers only write stopmove and
 * canmove.
 */
#include "units/player_move.h"

#include <cmath>
#include <string>

#include "core/core_system.h"
#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "units/monster.h"

namespace game {

namespace {


constexpr const char* kSlotPanel = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크";

// n of literal + n for a single digit n in 1..5.
int SlotSuffix(std::string_view name, std::string_view literal) {
    // Exactly one byte more than the literal is allowed, so back() has a character to read.
    // "이동지점3" gives 3; "이동지점12", "이동지점0" and "이동지점6" give 0.
    if (name.size() != literal.size() + 1 || name.substr(0, literal.size()) != literal) return 0;
    const char c = name.back();
    return c >= '1' && c <= '5' ? c - '0' : 0;
}

float Distance2D(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

PlonData* SlotTank(CoreSystem& cs, int n) { return TankInSlot(cs.playerdata, n); }

eng::Object* MoveMarker(const CoreSystem& cs, int n) {
    return cs.playingplayer ? cs.playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(n)) : nullptr;
}

void PlayHit(eng::Animator* a) {
    if (a) a->Play("피격");
}

bool KeepsMarkerOff(const eng::Object& o) { return o.tag == "notmovepointP" || o.tag == "playerbase"; }

// Dropping the marker there gives no move order: the slot's own marker is exempt.
bool RefusesDrop(const eng::Object& o, int movetank) {
    // Slot 2's marker is no obstacle while movetank is 2, but it is while movetank is 3. The
    // marker > 0 test keeps an object that is no marker (0) from matching a movetank of 0.
    const int marker = MarkerSlotOf(o.name());
    return KeepsMarkerOff(o) && !(marker > 0 && marker == movetank);
}

}  // namespace

int TankSlotOf(std::string_view name) { return SlotSuffix(name, CoreSystem::kTankName); }
int MarkerSlotOf(std::string_view name) { return SlotSuffix(name, "이동지점"); }

int PlayerMove::Slot() const { return TankSlotOf(object().name()); }
bool PlayerMove::IsBase() const { return object().name() == kBaseName; }

// --- damage --------------------------------------------------------------------------------------

void PlayerMove::PlayerDamaged(float getdamage) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    const int n = Slot();
    if (IsBase()) {
        cs->g_playerhp -= 1;
        PlayHit(cs->basehit);
    } else if (n > 0) {
        // Two index bases meet here: ingamelevel and ingamerestime are indexed by slot n,
        // nextatheal and debuff by n - 1. Slot 3 uses entry 3 of the first pair and entry 2 of the
        // second.
        const size_t i = static_cast<size_t>(n - 1);
        PlonData* tank = SlotTank(*cs, n);
        // A tank already down (its slot off the field, waiting to leave it) takes no more hits:
        // one death, one countdown, one removal.
        if (tank && cs->ingamelevel[static_cast<size_t>(n)] != 0) {
            tank->plonhp -= getdamage;
            PlayHit(cs->playerhit);
            cs->nextatheal[i] = tank->assist3;
            if (tank->plonhp <= 0) {
                // Zero marks the slot as down. The guard above then turns later hits away, and
                // playerdeath reads the same entry after its wait to learn whether the tank came
                // back.
                cs->ingamelevel[static_cast<size_t>(n)] = 0;
                cs->ingamerestime[static_cast<size_t>(n)] = static_cast<float>(tank->plonlasthp) * kRespawnPerHp;
                cs->debuff(static_cast<int>(i), Debuff::Stun) = kDeathStun;
                // No upgrade or repair can be bought for a tank on its way off the field.
                for (const char* group : {"상태바 / 레벨업확인", "상태바 / 탱크수리"})
                    if (eng::Object* g = object().find(group)) g->setActive(false);
                StartRoutine(playerdeath(this, static_cast<int>(i)));
            }
            cs->events().RefTankUpText(*cs);
        }
    }
    // Reached from both branches, but only the base's life counts, so losing a tank does not by
    // itself end the battle.
    if (cs->g_playerhp <= 0) cs->events().GameOver(*cs);
}

eng::Routine PlayerMove::playerdeath(PlayerMove* self, int i) {
    const int n = i + 1;
    if (CoreSystem* cs = CoreSystem::SharedSystem()) {
        if (cs->Allobj)
            if (eng::Object* panel = cs->Allobj->find(kSlotPanel + std::to_string(n)))
                if (auto* a = panel->get<eng::Animator>()) a->Play("닫기");
        cs->events().PlayerEffectPlay(*cs, "죽음", &self->object());
    }
    co_await eng::WaitRealtime{kTankDeathHide};
    // Looked up again because the system may have gone during the wait.
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) co_return;
    // Bought back within the wait: the slot is on the field again and stays.
    if (cs->ingamelevel[static_cast<size_t>(n)] != 0) co_return;
    // Hiding the host ends this routine once this step is over; the icons read the tank hidden.
    self->object().setActive(false);
    if (eng::Object* marker = MoveMarker(*cs, n)) marker->setActive(false);
    cs->events().ChangeIngameTankIcon(*cs);
}

// --- contacts ------------------------------------------------------------------------------------

void PlayerMove::OnContactEnter(eng::Collider& other) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    eng::Object& o = other.object();
    // Moving the step on to 6 makes this a one-time event: a second touch of the goal no longer
    // matches 5.
    if (o.tag == "T5" && cs->playerdata.tutorial == 5) {
        if (cs->ingame)
            if (eng::Object* goal = cs->ingame->find("맵모음 / 맵1 / 목표지점")) goal->setActive(false);
        cs->playerdata.tutorial = 6;
        StartRoutine(cs->events().Tutorial7());
    }
    if (o.tag == "notmovepoint") BlockedArea(o);
    if (o.tag == "monstermissile") TowerMissile(o);
    if (o.tag == "monsterS" && o.activeSelf())
        if (Monster* m = o.get<Monster>(); m && !m->IsBuilding()) {
            PlayerDamaged(m->Damage());
            m->MonsterHitKill();
        }
}

void PlayerMove::OnContactStay(eng::Collider& other) {
    if (other.object().tag == "notmovepoint") BlockedArea(other.object());
}

void PlayerMove::OnContactExit(eng::Collider& other) {
    if (other.object().tag != "notmovepoint") return;
    const int n = Slot();
    // outhere is set only by a blocked area that is no move marker, so driving off a marker alone
    // gives no stop order. The base (slot 0) gets none either.
    if (n > 0 && outhere)
        if (CoreSystem* cs = CoreSystem::SharedSystem()) {
            // Out of the area: the tank stops where it left it.
            const eng::Vec3 here = object().position();
            if (eng::Object* marker = MoveMarker(*cs, n)) marker->setPosition(here);
            cs->events().SetMovePoint(*cs, n, {here.x, here.y});
        }
    outhere = false;
}

void PlayerMove::BlockedArea(eng::Object& other) {
    anyplayermovepoint = MarkerSlotOf(other.name()) > 0;
    if (Slot() == 0) return;
    if (anyplayermovepoint) {
        outhere = false;
        return;
    }
    const eng::Vec3 here = object().position();
    // Both distances are measured from the tank's present position. With the stored area 5 away,
    // one 3 away replaces it; at an equal distance the stored one stays.
    if (!notmovement || Distance2D(other.position(), here) < Distance2D(notmovement->position(), here))
        notmovement = &other;
    outhere = true;
}

void PlayerMove::TowerMissile(eng::Object& missile) {
    const TowerMissileAim* aim = missile.get<TowerMissileAim>();
    // Aimed at another tank: it flies on.
    if (!aim || aim->mistarget != &object()) return;
    const int n = Slot();
    CoreSystem* cs = CoreSystem::SharedSystem();
    PlonData* tank = cs && n > 0 ? SlotTank(*cs, n) : nullptr;
    // A tank already down (or off the field) takes nothing more: the missile just goes.
    if (tank && cs->ingamelevel[static_cast<size_t>(n)] >= 1 && tank->plonhp > 0) {
        const size_t i = static_cast<size_t>(n - 1);
        // An assist6 of 0.25 keeps 0.75, so a slow is set to 3 and a stun to 1.5. The debuff entry
        // is assigned, not added to, so a new hit replaces what was left of the last.
        const float keep = 1 - tank->assist6;  // what the resistance lets through
        const std::string& tower = aim->monname;
        // Plain damage goes through PlayerDamaged without the resistance. A tower name that
        // matches none of the four has no effect, yet the missile is still removed.
        if (tower == "데미지타워") PlayerDamaged(1);
        else if (tower == "이속감소타워") cs->debuff(static_cast<int>(i), Debuff::Slow) = keep * 4;
        else if (tower == "스턴타워") cs->debuff(static_cast<int>(i), Debuff::Stun) = keep * 2;
        else if (tower == "공격력감소타워") cs->debuff(static_cast<int>(i), Debuff::AttackDown) = keep * 4;
    }
    missile.setActive(false);
}

// --- the drag marker -----------------------------------------------------------------------------

void movecheck::OnContactEnter(eng::Collider& other) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    const eng::Object& o = other.object();
    if (o.tag == "notmovepoint") cs->stopmove = true;
    if (RefusesDrop(o, cs->movetank)) cs->canmove = false;
}

void movecheck::OnContactStay(eng::Collider& other) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    // Needed beyond the enter event: leaving one of two overlapping areas sets canmove to true,
    // and this puts it back to false while the other is still touched.
    if (RefusesDrop(other.object(), cs->movetank)) cs->canmove = false;
}

void movecheck::OnContactExit(eng::Collider& other) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    const eng::Object& o = other.object();
    if (o.tag == "notmovepoint") cs->stopmove = false;
    if (KeepsMarkerOff(o)) cs->canmove = true;
}

}  // namespace game
