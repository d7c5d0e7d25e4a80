// Move orders and the tank mover: picking a tank up, sending it, driving it along its route
// frame by frame (speed, slow, stun, backing out of a blocked area, arrival), the turret while
// driving, the camera clamp, a drag through the dispatcher, and a drive on the shipped map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/menu_manager.h"
#include "battle/battle_director.h"
#include "battle/battle_fixture.h"
#include "battle/path_finding.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "support/shipped_game.h"
#include "ui/button_handler.h"
#include "units/player_move.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// SetUp gives this speed to slot 1's tank. The speeds of 120 and 36 in the slow test are written
// out as numbers, so they must change along with it.
constexpr int kSpeed = 120;

// Measured in the plane; z is ignored.
float Dist(Vec3 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The battle scene with tanks that can drive: a body, the blocked-area contacts, the smoke and
// the engine sound; slot 1 on the field at its spawn point.
class Drive : public battletest::BattleScene {
protected:
    eng::Object* tank = nullptr;
    eng::Collider* body = nullptr;
    eng::Particles* smoke = nullptr;
    eng::AudioSource* engine = nullptr;

    // The base set-up must come first, because it fills playingtank. All five tanks get the
    // components, but only slot 1 gets a speed and a level here. The engine sound starts muted, so
    // a test that finds it unmuted knows the mover did it.
    void SetUp() override {
        BattleScene::SetUp();
        for (eng::Object* t : cs->playingtank) {
            t->add<eng::Collider>()->shape = eng::ColliderShape::Circle;
            t->add<game::PlayerMove>();
            t->createChild("이동연기")->add<eng::Particles>();
            t->createChild("tankmove")->add<eng::AudioSource>()->mute = true;
        }
        tank = cs->playingtank[0];
        body = tank->get<eng::Collider>();
        smoke = tank->findChild("이동연기")->get<eng::Particles>();
        engine = tank->findChild("tankmove")->get<eng::AudioSource>();
        Tank(1).fplonspeed = kSpeed;
        // Levels are indexed by slot number, 1 to 5, while playingtank, debuff, inbuf and the
        // route arrays count from 0; slot 1 is therefore ingamelevel[1] but playingtank[0].
        cs->ingamelevel[1] = 1;
        // Starting from the origin makes a waypoint's coordinates equal to its offset from the
        // tank, so the expected directions can be read straight off the order.
        tank->setPosition({0, 0, 0});
    }
    // Takes the slot number, counted from 1.
    eng::Object* marker(int n) { return cs->playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(n)); }
    // Builds a box centred on at, with size as its full width and height: {300, 0} with {40, 300}
    // covers x 280 to 320 and y -150 to 150. The layer is what makes it a wall.
    eng::Object* wall(Vec2 at, Vec2 size) {
        eng::Object* o = f.scene.createRoot("벽");
        o->layer = eng::Physics::layerIndex(game::kWallLayer);
        o->setPosition({at.x, at.y, 0});
        auto* c = o->add<eng::Collider>();
        c->size = size;
        c->contacts = false;
        return o;
    }
    // One battle frame: the controller's tick, then the collision step that moves the bodies.
    void BattleFrame(double dt = 1.0 / 60) { f.step(dt); }
    // Needed by the tests that let frames drive the tank; the others call PathFindTankMove by hand
    // and look at the velocity it sets. The three timers are frozen so that shooting, the skip
    // countdown and the ready phase do not interfere with the drive.
    void StartBattle() {
        cs->g_gameload = 1;
        cs->g_gamestart = 1;
        cs->shootchecktimer = game::kFrozen;
        cs->skiptime = game::kFrozen;
        cs->readytime = game::kFrozen;
        cs->battle().AddResultToTime();
    }
};

// OrderMove takes slot 2, whose debuff and area sit at index 1. A stun blocks the pick-up unless
// the area is dfbuf; atbuf gives no such exemption.
TEST_F(Drive, AStunnedTankOutsideADefenceAreaCannotBePickedUp) {
    struct Case { float stun; game::buff area; bool taken; };
    const Case cases[] = {{0, game::buff::nobuf, true}, {1, game::buff::nobuf, false}, {1, game::buff::dfbuf, true}, {1, game::buff::atbuf, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stun " << c.stun << " area " << static_cast<int>(c.area));
        // Both fields start with values a refusal must treat differently: movingtank has to be
        // cleared actively, while movetank has to keep its 4.
        cs->movingtank = true;
        cs->movetank = 4;
        cs->debuff(1, game::Debuff::Stun) = c.stun;
        cs->playerdata.inbuf[1] = c.area;
        cs->battle().OrderMove(2);
        EXPECT_EQ(cs->movingtank, c.taken);
        EXPECT_EQ(cs->movetank, c.taken ? 2 : 4) << "a refusal leaves the last slot";
    }
}

TEST_F(Drive, AMoveOrderPlacesTheMarkerAndReplacesTheRoute) {
    // A stale route, three waypoints into five. If the new order left either counter alone, the
    // tank would start in the middle of the new route or run on into old points.
    cs->paths().rmovecountF[0] = 5;
    cs->paths().rmovecountN[0] = 3;
    cs->battle().SetMovePoint(1, {400, 100});
    EXPECT_EQ(marker(1)->position(), Vec3(400, 100, 0));
    ASSERT_EQ(cs->paths().rmovecountF[0], 1) << "nothing in the way: the goal alone";
    EXPECT_EQ(cs->paths().rmovecountN[0], 0);
    EXPECT_EQ(cs->paths().rmovepos[0][0], Vec2(400, 100));
}

// One mover call without a collision step: velocity, facing and effects are set, but the tank has
// not moved yet. Rotation 0 faces +y and the waypoint lies at +x, so a full quarter turn must
// happen within this single call.
TEST_F(Drive, ATankDrivesFacingItsWaypointAtItsSpeedWithSmokeAndEngine) {
    tank->setRotation(0);
    cs->battle().SetMovePoint(1, {300, 0});
    eng::Object* model = tank->findChild(battletest::kModel);
    // Tilted beforehand, so that the 0 expected below shows the mover levelling the bar against
    // the tank's turn.
    tank->findChild("상태바")->setRotation(40);
    cs->battle().PathFindTankMove();
    EXPECT_NEAR(tank->up().x, 1, 1e-5f) << "turned at once to face the waypoint";
    EXPECT_NEAR(body->velocity.x, kSpeed, 1e-3f);
    EXPECT_NEAR(body->velocity.y, 0, 1e-3f);
    EXPECT_EQ(Tank(1).plonstats, game::TankStats::move);
    EXPECT_EQ(tank->findChild("상태바")->rotation(), 0) << "the status bar stays upright";
    // The offset of (-5, +5) is compared in scene positions after the tank has turned, so the glow
    // must stay to the upper left of its part whichever way the hull faces.
    for (const char* pair : {"포탑", "구동부"}) {
        const Vec3 glow = model->findChild(std::string(pair) + "빛")->position();
        const Vec3 part = model->findChild(pair)->position();
        EXPECT_NEAR(glow.x, part.x - 5, 1e-3f) << pair;
        EXPECT_NEAR(glow.y, part.y + 5, 1e-3f) << pair;
    }
    EXPECT_TRUE(smoke->object().activeSelf() && smoke->loop() && smoke->isPlaying());
    EXPECT_TRUE(engine->object().activeSelf());
    EXPECT_FALSE(engine->mute);
}

// A positive slow leaves 30 % of the speed, 120 × 0.3 = 36. A dfbuf area cancels it, and a value
// below zero, such as -0.5, counts as no slow.
TEST_F(Drive, SlowCutsTheSpeedOutsideADefenceArea) {
    struct Case { float slow; game::buff area; float speed; };
    const Case cases[] = {{0, game::buff::nobuf, 120}, {2, game::buff::nobuf, 36}, {2, game::buff::dfbuf, 120}, {-0.5f, game::buff::nobuf, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slow " << c.slow << " area " << static_cast<int>(c.area));
        cs->debuff(0, game::Debuff::Slow) = c.slow;
        cs->playerdata.inbuf[0] = c.area;
        // The order is given again for each case. No collision step runs, so the tank is still at
        // the origin and the route has its full length each time.
        cs->battle().SetMovePoint(1, {0, 500});
        cs->battle().PathFindTankMove();
        EXPECT_NEAR(body->velocity.length(), c.speed, 1e-3f);
    }
}

TEST_F(Drive, AStunDropsTheRouteWhereItCatchesTheTank) {
    cs->battle().SetMovePoint(1, {500, 0});
    cs->battle().PathFindTankMove();
    // Stands in for the distance driven, since nothing integrates the velocity here. The marker
    // must end up at this point and not at the goal or the start.
    tank->setPosition({50, 0, 0});
    cs->debuff(0, game::Debuff::Stun) = 1;
    cs->battle().PathFindTankMove();
    // Equal counters mean a route used up, so the tank does not resume the old order once the stun
    // is over.
    EXPECT_EQ(cs->paths().rmovecountN[0], cs->paths().rmovecountF[0]);
    EXPECT_EQ(marker(1)->position(), Vec3(50, 0, 0));
    EXPECT_EQ(body->velocity, Vec2(0, 0));
    EXPECT_EQ(Tank(1).plonstats, game::TankStats::idle);
    // In a defence area the stun does not hold it.
    cs->playerdata.inbuf[0] = game::buff::dfbuf;
    // The stun above consumed the route, so a fresh order is needed before the exemption can show;
    // the stun value itself is still 1.
    cs->battle().SetMovePoint(1, {500, 0});
    cs->battle().PathFindTankMove();
    EXPECT_NEAR(body->velocity.x, kSpeed, 1e-3f);
}

// Rotation 90 faces -x and the goal lies that way too, yet the expected velocity is +x: while
// outhere is set, leaving the area takes precedence over getting closer to the goal.
TEST_F(Drive, InABlockedAreaTheTankBacksOutWithoutTurning) {
    tank->setRotation(90);  // facing -x
    cs->battle().SetMovePoint(1, {-300, 0});  // straight ahead
    // Set by hand, as there is no blocked area in this scene to touch.
    tank->get<game::PlayerMove>()->outhere = true;
    cs->battle().PathFindTankMove();
    EXPECT_EQ(tank->rotation(), 90);
    EXPECT_NEAR(body->velocity.x, kSpeed, 1e-3f) << "backwards along its facing";
    EXPECT_NEAR(body->velocity.y, 0, 1e-3f);
    EXPECT_EQ(Tank(1).plonstats, game::TankStats::move);
}

// 9.9 is just inside the limit of 10, so the tank is put exactly on the waypoint instead of
// driving the rest. Speed, engine and smoke are seeded as if it were driving, and z as 3, so that
// each expectation below needs an actual change.
TEST_F(Drive, AWaypointUnderTenUnitsAwayIsReachedAtOnceAndTheTankStops) {
    cs->battle().SetMovePoint(1, {9.9f, 0});
    body->velocity = {50, 50};
    engine->mute = false;
    smoke->setLoop(true);
    tank->setPosition({0, 0, 3});
    cs->battle().PathFindTankMove();
    EXPECT_EQ(tank->position(), Vec3(9.9f, 0, 0));
    EXPECT_EQ(body->velocity, Vec2(0, 0));
    EXPECT_EQ(Tank(1).plonstats, game::TankStats::idle);
    EXPECT_EQ(cs->paths().rmovecountN[0], 1);
    EXPECT_TRUE(smoke->object().activeSelf());
    EXPECT_FALSE(smoke->loop()) << "the smoke fades after its cycle";
    EXPECT_TRUE(engine->mute);
    // Route used up: the mover leaves the tank alone.
    tank->setPosition({100, 0, 0});
    // The used-up route still holds its point at 9.9, now 90.1 away. A mover that ignored the
    // counters would drive the tank back there.
    cs->battle().PathFindTankMove();
    EXPECT_EQ(tank->position(), Vec3(100, 0, 0));
    EXPECT_EQ(body->velocity, Vec2(0, 0));
}

// The straight line to (600, 0) passes through the middle of the wall, so the route needs at least
// one waypoint before the goal.
TEST_F(Drive, ATankOrderedAcrossAWallDrivesRoundItAndArrives) {
    wall({300, 0}, {40, 300});
    StartBattle();
    cs->battle().SetMovePoint(1, {600, 0});
    ASSERT_GE(cs->paths().rmovecountF[0], 2);
    const int legs = cs->paths().rmovecountF[0];
    float closest = 1e9f;
    // The cap is 1200 frames, or 20 s. At 120 units a second that is room for 2400 units, so
    // reaching the cap means the tank got stuck and not that the way was long.
    for (int i = 0; i < 60 * 20 && cs->paths().rmovecountN[0] < cs->paths().rmovecountF[0]; ++i) {
        BattleFrame();
        // The sideways distance counts only while the tank is level with the wall, at |y| below
        // 150. Beyond its ends the tank may pass over x = 300, so those frames contribute 1e9 and
        // leave the minimum unchanged.
        closest = std::min(closest, std::abs(tank->position().y) < 150 ? std::abs(tank->position().x - 300) : 1e9f);
    }
    EXPECT_EQ(cs->paths().rmovecountN[0], legs) << "every waypoint reached";
    EXPECT_EQ(tank->position(), Vec3(600, 0, 0));
    // 20 is half the wall's width of 40; the route must keep another 35 clear of its face, with 1
    // unit of tolerance, so anything at or below 54 fails.
    EXPECT_GT(closest, 20 + 35 - 1) << "never across the wall";
    EXPECT_EQ(Tank(1).plonstats, game::TankStats::idle);
}

TEST_F(Drive, TheTurretFacesForwardWhileTheTankDrives) {
    StartBattle();
    Tank(1).plonhp = 40;
    eng::Object* turret = tank->find(std::string(battletest::kModel) + " / 포탑");
    turret->setLocalRotation(30);
    cs->battle().SetMovePoint(1, {0, 600});
    // Undoes the freeze from StartBattle for this timer, so the shooting check is due in the very
    // next frame.
    cs->shootchecktimer = 0;
    BattleFrame();
    EXPECT_EQ(Tank(1).plonstats, game::TankStats::move);
    EXPECT_EQ(turret->localRotation(), 0);
}

// The view is 1600 by 900, so the camera may move (3200 - 1600) / 2 = 800 sideways and (1800 -
// 900) / 2 = 450 up or down, with z untouched. On the 1200 by 700 map the limits turn into -200
// and -100: 300 is first cut to -200, then raised by the lower bound to 200. Swapping the two
// clamps would give -200 instead.
TEST_F(Drive, TheCameraIsClampedToTheMap) {
    struct Case { Vec2 map; Vec3 pos; Vec3 want; };
    const Case cases[] = {
        {{3200, 1800}, {900, -500, -10}, {800, -450, -10}},
        {{3200, 1800}, {-900, 500, 0}, {-800, 450, 0}},
        {{3200, 1800}, {100, 50, 0}, {100, 50, 0}},
        {{1200, 700}, {300, 200, 0}, {200, 100, 0}},  // narrower than the view: the later clamp wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
        cs->mapsize = c.map;
        cs->camera_s->setLocalPosition(c.pos);
        cs->battle().CameraCheck();
        EXPECT_EQ(cs->camera_s->localPosition(), c.want);
    }
}

// The dispatcher on the battle scene: a tank body held and dragged, the finger let go.
class DragOrder : public Drive {
protected:
    game::MenuManager* menu = nullptr;
    eng::PointerEvent ev{};

    // Input state belongs to the process and not to the scene, so it is cleared here and again in
    // TearDown to keep a held finger from leaking between tests.
    void SetUp() override {
        Drive::SetUp();
        eng::Input::reset();
        menu = f.scene.findRoot("GameSystem")->add<game::MenuManager>();
        // Both reference points sit at the same place, half the view's size, so the tests can
        // expect a touch at (700, 500) to mean that same point on the field.
        cs->ingame->createChild("기준점")->setPosition({800, 450, 0});
        battletest::BattleScene::MakePath(all, "게임플레이 / 기준점")->setPosition({800, 450, 0});
        eng::Object* line = marker(1)->parent()->createChild("이동라인");
        line->setActive(false);
        eng::Object* focus = line->createChild("포커스");
        // The marker under the finger carries its own check and collider, with which a refusing
        // place can be noticed during the drag.
        focus->add<game::movecheck>();
        focus->add<eng::Collider>()->shape = eng::ColliderShape::Circle;
        tank->add<game::ButtonHandler>();
        // Must match the press position in DragTo.
        tank->setPosition({400, 400, 0});
        cs->mapsize = {3200, 1800};
        cs->canmove = true;
    }
    void TearDown() override { eng::Input::reset(); }
    void PointerFrame() {
        // The clock has to advance before beginFrame, so that the frame sees 1/60 s pass; the hold
        // time of the pick-up builds up from these steps.
        f.clock.advance(1.0 / 60);
        eng::Time::beginFrame();
        eng::stepScene(f.scene, {.collide = &eng::Physics::step});
    }
    // Holds tank 1 for 0.2 s, drags to `to` and lets go there.
    void DragTo(Vec2 to) {
        eng::Input::injectPress({400, 400});
        tank->get<game::ButtonHandler>()->OnPress(ev);
        // 12 frames of 1/60 s make the 0.2 s hold after which the tank must count as picked up;
        // moving the finger earlier would not test a drag order.
        for (int i = 0; i < 12; ++i) PointerFrame();
        ASSERT_TRUE(cs->movingtank) << "picked up";
        eng::Input::injectMove(to);
        // The finger rests at its new place for two frames before the release, so the marker's
        // move and any overlap there can take effect first.
        PointerFrame();
        PointerFrame();
        eng::Object* focus = cs->playingplayer->find("플레이어이동지점 / 이동라인 / 포커스");
        EXPECT_NEAR(focus->position().x, to.x, 1e-3f) << "the marker sits under the finger";
        EXPECT_NEAR(focus->position().y, to.y, 1e-3f);
        eng::Input::injectRelease(to);
        PointerFrame();
    }
};

TEST_F(DragOrder, ReleasingADraggedTankSendsItWhereTheFingerIs) {
    DragTo({700, 500});
    EXPECT_FALSE(cs->movingtank);
    EXPECT_EQ(marker(1)->position(), Vec3(700, 500, 0));
    ASSERT_GE(cs->paths().rmovecountF[0], 1);
    // The goal is the last waypoint, at index count - 1, whether or not the route takes a detour
    // before it.
    EXPECT_EQ(cs->paths().rmovepos[0][static_cast<size_t>(cs->paths().rmovecountF[0] - 1)], Vec2(700, 500));
}

TEST_F(DragOrder, AFingerOverAPlaceRefusingTheMarkerGivesNoOrder) {
    eng::Object* area = f.scene.createRoot("금지");
    // The tag is what makes this place refuse the marker; the collider's 60 by 60 box is centred
    // on the release point.
    area->tag = "notmovepointP";
    area->setPosition({700, 500, 0});
    area->add<eng::Collider>()->size = {60, 60};
    DragTo({700, 500});
    // Letting go ends the pick-up even when the order is refused, otherwise the tank would stay
    // attached to the next touch.
    EXPECT_FALSE(cs->movingtank);
    EXPECT_EQ(cs->paths().rmovecountF[0], 0) << "no route";
    EXPECT_NE(marker(1)->position(), Vec3(700, 500, 0));
}

// The goal panel is never confirmed, so no wave disturbs the drive, yet the mover runs all the
// same. The goal lies 110 units to the left of the first enemy building.
TEST(DriveShipped, ATankOnTheFirstMapDrivenToTheMainTowersSideReachesIt) {
    gamesupport::ShippedGame g("drive");
    ASSERT_TRUE(g.boot()) << g.error;
    game::CoreSystem& cs = *g.cs;
    g.find("전체오브젝트 / 최상위 / 튜토리얼 / T1")->setActive(false);
    cs.g_gamelevel = 0;
    ASSERT_TRUE(cs.battle().GameStart());
    g.frames(90);  // the gate; the battle stays frozen under the goal panel
    eng::Object* map = cs.battle().CurrentMap();
    ASSERT_NE(map, nullptr);
    const Vec3 tower = map->find("적기지")->child(0)->position();
    eng::Object* tank = cs.playingtank[0];
    ASSERT_TRUE(tank->activeInHierarchy());
    const Vec2 goal{tower.x - 110, tower.y};  // beside the tower, past the wall before it
    // Cleared before the order so that the tank is free to move.
    cs.stopmove = false;
    cs.battle().SetMovePoint(1, goal);
    ASSERT_GE(cs.paths().rmovecountF[0], 2) << "a wall stands between the tank and the tower";
    bool blocked = false;
    for (int s = 0; s < 60 * 30 && cs.paths().rmovecountN[0] < cs.paths().rmovecountF[0]; ++s) {
        g.frames(1);
        // Remembers a touch from any frame, since the flag may be down again by the time the tank
        // arrives.
        blocked = blocked || tank->get<game::PlayerMove>()->outhere;
    }
    EXPECT_FALSE(blocked) << "the route kept out of the blocked areas";
    EXPECT_LT(Dist(tank->position(), goal), 1) << "at " << tank->position().x << "," << tank->position().y;
}

}  // namespace
