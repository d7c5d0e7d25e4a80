// Move orders, the tank mover and the camera clamp. A drag picks a tank up (OrderMove), the
// release sends it (SetMovePoint: marker placed, route found around the walls), and every
// battle frame PathFindTankMove drives each tank along its waypoints by setting its body's
// velocity: the collision step moves it, and walls stop it only through the route.
#include <cmath>

#include "battle/battle_director.h"
#include "battle/battle_field.h"
#include "battle/path_finding.h"
#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "units/player_move.h"

namespace game {

namespace {

constexpr float kSlowMove = 0.3f;    // speed share of a slowed tank
constexpr float kArrived = 10;       // a waypoint this near counts as reached
const eng::Vec3 kGlowOffset{-5, 5, 0};  // the glow layers trail as a drop shadow

eng::Object* MoveMarker(const CoreSystem& cs, int n) {
    return cs.playingplayer ? cs.playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(n)) : nullptr;
}

void SetVelocity(eng::Object& tank, eng::Vec2 v) {
    if (auto* body = tank.get<eng::Collider>()) body->velocity = v;
}

void Glow(eng::Object* body, const char* part, const char* glow) {
    eng::Object* p = body ? body->findChild(part) : nullptr;
    eng::Object* g = body ? body->findChild(glow) : nullptr;
    if (p && g) g->setPosition(p->position() + kGlowOffset);
}

// Smoke and engine sound: on while the tank drives; on arrival the smoke finishes its cycle.
void Driving(eng::Object& tank, bool on) {
    if (eng::Object* smoke = tank.findChild("이동연기")) {
        smoke->setActive(true);
        if (auto* ps = smoke->get<eng::Particles>()) {
            ps->setLoop(on);
            if (on && !ps->isPlaying()) ps->Play();
        }
    }
    if (eng::Object* engine = tank.findChild("tankmove")) {
        if (on) engine->setActive(true);
        if (auto* a = engine->get<eng::AudioSource>()) a->mute = !on;
    }
}

}  // namespace

void BattleDirector::OrderMove(int gettank) {
    if (gettank < 1 || gettank > CoreSystem::kBattleTanks) {
        cs->movingtank = false;
        return;
    }
    const int i = gettank - 1;
    // A defence area shields its tank from the stun.
    if (cs->HasDebuff(i, Debuff::Stun) && cs->playerdata.inbuf[static_cast<size_t>(i)] != buff::dfbuf) {
        cs->movingtank = false;
        return;
    }
    cs->movingtank = true;
    cs->movetank = gettank;
}

void BattleDirector::SetMovePoint(int gettank, eng::Vec2 getpos) {
    if (gettank < 1 || gettank > CoreSystem::kBattleTanks) return;
    if (eng::Object* marker = MoveMarker(*cs, gettank)) marker->setPosition({getpos.x, getpos.y, 0});
    SetMovePointPathFind(gettank - 1, eng::Vec3(getpos));
}

void BattleDirector::SetMovePointPathFind(int gettank, eng::Vec3 getpos) {
    if (gettank < 0 || gettank >= CoreSystem::kBattleTanks) return;
    const eng::Object* tank = cs->playingtank[static_cast<size_t>(gettank)];
    if (!tank) return;
    cs->paths().FindRoute(gettank, tank->position().xy(), getpos.xy(), cs->stopmove);
}

void BattleDirector::PathFindTankMove() {
    for (size_t i = 0; i < static_cast<size_t>(CoreSystem::kBattleTanks); ++i) {
        const int kind = cs->playerdata.batchtank[i];
        if (kind <= 0 || static_cast<size_t>(kind) >= cs->playerdata.tank.size()) continue;
        if (cs->paths().rmovecountN[i] >= cs->paths().rmovecountF[i]) continue;
        eng::Object* tank = cs->playingtank[i];
        if (!tank) continue;
        PlonData& rec = cs->playerdata.tank[static_cast<size_t>(kind)];
        const int n = static_cast<int>(i) + 1;
        const eng::Vec2 w = cs->paths().rmovepos[i][static_cast<size_t>(cs->paths().rmovecountN[i])];
        const eng::Vec3 here = tank->position();
        const float d = std::hypot(here.x - w.x, here.y - w.y);

        if (d < kArrived) {
            // Arrived: onto the waypoint exactly; the next frame heads for the next one.
            tank->setPosition({w.x, w.y, 0});
            SetVelocity(*tank, {0, 0});
            rec.plonstats = TankStats::idle;
            Driving(*tank, false);
            cs->paths().rmovecountN[i] += 1;
            continue;
        }

        const bool defence = cs->playerdata.inbuf[i] == buff::dfbuf;
        float speed = static_cast<float>(rec.fplonspeed);
        if (cs->HasDebuff(static_cast<int>(i), Debuff::Slow) && !defence) speed *= kSlowMove;
        if (cs->HasDebuff(static_cast<int>(i), Debuff::Stun) && !defence) {
            // Stunned: the whole route is dropped and the tank stays where it was caught.
            cs->paths().rmovecountN[i] = cs->paths().rmovecountF[i];
            if (eng::Object* marker = MoveMarker(*cs, n)) marker->setPosition(here);
            SetVelocity(*tank, {0, 0});
            rec.plonstats = TankStats::idle;
            continue;
        }
        const PlayerMove* pm = tank->get<PlayerMove>();
        if (pm && pm->outhere) {
            // In a blocked area: straight back out along its facing, without turning.
            const eng::Vec2 facing = tank->up();
            SetVelocity(*tank, eng::Vec2{-facing.x, -facing.y} * speed);
        } else {
            cs->LookPosition(tank, eng::Vec3(w), -1, false, -1);
            SetVelocity(*tank, tank->up() * speed);
            eng::Object* body = rec.modelname.empty() ? nullptr : tank->findChild(rec.modelname);
            Glow(body, "포탑", "포탑빛");
            Glow(body, "구동부", "구동부빛");
        }
        if (eng::Object* bar = tank->findChild("상태바")) bar->setRotation(0);
        rec.plonstats = TankStats::move;
        Driving(*tank, true);
    }
}

void BattleDirector::CameraCheck() {
    if (cs->camera_s) cs->camera_s->setLocalPosition(ClampCamera(cs->camera_s->localPosition(), cs->mapsize));
}

}  // namespace game
