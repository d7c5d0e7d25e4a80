// Routes around the walls of the layer "bolck": small wall layouts, and what the wall follower
// makes of them. The search needs nothing of the controller, only the walls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/path_finding.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace {

using eng::Vec2;

struct Box {
    Vec2 at, size;
};

class PathFind : public ::testing::Test {
protected:
    eng::ManualClock clock;
    eng::Scene scene{"paths"};
    game::PathFinding pf;

    void SetUp() override { eng::Time::reset(&clock); }
    void TearDown() override {
        scene.clear();
        eng::Time::reset(nullptr);
    }

    eng::Object* wall(Box b, int layer = 8) {
        eng::Object* o = scene.createRoot("벽" + std::to_string(scene.rootCount()));
        o->layer = layer;
        o->setPosition({b.at.x, b.at.y, 0});
        auto* c = o->add<eng::Collider>();
        c->shape = eng::ColliderShape::Box;
        c->size = b.size;
        return o;
    }
    void walls(const std::vector<Box>& boxes) {
        for (const Box& b : boxes) wall(b);
    }
    std::vector<Vec2> route(int s = 0) const {
        const auto& r = pf.rmovepos[static_cast<size_t>(s)];
        return {r.begin(), r.begin() + pf.rmovecountF[static_cast<size_t>(s)]};
    }
    // A circle a little under a tank passes every leg from `from` along the route.
    ::testing::AssertionResult legsClear(Vec2 from, int s = 0) const {
        const eng::LayerMask mask = eng::Physics::layerBit(8);
        Vec2 a = from;
        for (Vec2 b : route(s)) {
            const Vec2 d = b - a;
            if (d.length() > 0)
                if (eng::CastHit h = eng::Physics::circleCast(a, pf.tanksize - 2, d, d.length(), mask))
                    return ::testing::AssertionFailure() << "leg (" << a.x << "," << a.y << ")->(" << b.x << "," << b.y
                                                         << ") meets a wall at (" << h.point.x << "," << h.point.y << ")";
            a = b;
        }
        return ::testing::AssertionSuccess();
    }
};

// 280 · y / x of a waypoint, in half-tank slides from the wall contact on the line y = 0: a
// point on the ray from the origin through a traced end (280, ±17.5 k) gives a whole k.
float SlidesOnWallFace(Vec2 w) { return 280 * w.y / w.x / 17.5f; }

TEST_F(PathFind, Raycast360FindsTheNearestWallAroundAPoint) {
    wall({{100, 0}, {20, 20}});            // face at x = 90
    wall({{0, -60}, {20, 20}});            // face at y = -50: the nearest
    wall({{-30, 0}, {20, 20}}, 0);         // nearer still, but not a wall
    struct Case { const char* what; Vec2 from; float reach; bool hit; float distance; Vec2 point; };
    const Case cases[] = {
        {"nearest of two walls", {0, 0}, 200, true, 50, {0, -50}},
        {"out of reach", {0, 0}, 40, false, 0, {0, 0}},
        {"inside a wall", {100, 0}, 50, true, 0, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::CastHit h = game::PathFinding::Raycast360(c.from, c.reach);
        EXPECT_EQ(static_cast<bool>(h), c.hit);
        EXPECT_NEAR(h.distance, c.distance, 1e-3f);
        EXPECT_NEAR(h.point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(h.point.y, c.point.y, 1e-3f);
    }
}

TEST_F(PathFind, RoutesEndOnTheGoalAndGoRoundOnlyWhenAWallIsInTheWay) {
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        bool straight;  // the goal lies in a blocked area
        bool around;    // the route needs waypoints before the goal
    };
    const Case cases[] = {
        {"open view", {{{300, 200}, {40, 200}}}, false, false},
        {"wall in between", {{{300, 0}, {40, 300}}}, false, true},
        {"short wall in between", {{{300, 0}, {40, 120}}}, false, true},
        {"blocked goal: straight line", {{{300, 0}, {40, 300}}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walls(c.boxes);
        pf.rmovecountN[2] = 7;  // a route in progress is replaced
        pf.FindRoute(2, {0, 0}, {600, 0}, c.straight);
        const std::vector<Vec2> r = route(2);
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r.back(), Vec2(600, 0));
        EXPECT_EQ(pf.rmovecountN[2], 0);
        if (c.around) {
            EXPECT_GE(r.size(), 2u);
            EXPECT_LT(r.size(), static_cast<size_t>(game::kRouteLimit));
            // Every waypoint stays on the near side of the wall: the tank goes round its end,
            // not through it.
            for (size_t k = 0; k + 1 < r.size(); ++k) EXPECT_LT(r[k].x, 280) << "waypoint " << k;
        } else {
            EXPECT_EQ(r.size(), 1u);
        }
        scene.clear();
    }
}

TEST_F(PathFind, EqualSidesTakeTheMinusOneDegreeSideOnTheRayThroughItsWallEnd) {
    walls({{{300, 0}, {40, 120}}});  // symmetric about the line to the goal
    pf.FindRoute(0, {0, 0}, {600, 0}, false);
    ASSERT_GE(pf.rmovecountF[0], 2);
    const Vec2 w = pf.rmovepos[0][0];
    EXPECT_LT(w.y, 0) << "the side below the goal direction";
    const float k = SlidesOnWallFace(w);
    EXPECT_NEAR(k, std::nearbyint(k), 1e-3f) << "on the ray from the tank through a traced wall end";
    EXPECT_LT(std::nearbyint(k), 0);
}

TEST_F(PathFind, AStartPressedAgainstAWallIsPushedOffAndItsWaypointKeepsBackFromTheGoal) {
    walls({{{300, 0}, {40, 120}}});  // the tank's circle overlaps the face at x = 280
    const Vec2 goal{600, -40};
    pf.FindRoute(0, {260, -40}, goal, false);
    ASSERT_EQ(pf.rmovecountF[0], 2) << "one step sees the goal";
    EXPECT_TRUE(pf.skipdpoint);
    EXPECT_EQ(pf.rmovepos[0][1], goal);
    // The walk started from the pushed point, 20 back from the face (its distance to the wall).
    const Vec2 walked = pf.rcheck2pos[0] - Vec2{240, -40};
    EXPECT_NEAR(walked.x * pf.rcheck2vec[0].y - walked.y * pf.rcheck2vec[0].x, 0, 1e-2f);
    const Vec2 end = pf.rendpos[1].length() > 0 && (goal - pf.rendpos[1]).length() <= (goal - pf.rendpos[0]).length()
                         ? pf.rendpos[1] : pf.rendpos[0];
    const Vec2 w = pf.rmovepos[0][0];
    const float back = (w - end).length();
    EXPECT_GE(back, 20 - 1e-3f);
    EXPECT_LE(back, 30 + 1e-3f);
    EXPECT_GT((goal - w).length(), (goal - end).length()) << "moved back from the goal";
}

TEST_F(PathFind, AGoalEnclosedByWallsEndsWithTheLegFromTheLastWaypointOrGivesUp) {
    // A closed pen: its four walls overlap at the corners.
    walls({{{0, 200}, {500, 40}}, {{0, -200}, {500, 40}}, {{230, 0}, {40, 400}}, {{-230, 0}, {40, 400}}});
    const Vec2 start{-500, 0}, goal{0, 0};
    const eng::LayerMask mask = eng::Physics::layerBit(8);
    for (int a = 0; a < 360; a += 3) {
        const float r = static_cast<float>(a) * 0.017453292f;
        const eng::CastHit h = eng::Physics::circleCast(goal, pf.tanksize - 2, {std::cos(r), std::sin(r)}, 1000, mask);
        ASSERT_TRUE(h && h.distance < 250) << "the pen is open towards " << a << " degrees";
    }
    pf.FindRoute(0, start, goal, false);
    const std::vector<Vec2> r = route();
    ASSERT_FALSE(r.empty());
    EXPECT_LE(r.size(), static_cast<size_t>(game::kRouteLimit));
    EXPECT_EQ(r.back(), goal);
    EXPECT_EQ(pf.rmovecountN[0], 0);
    if (r.size() == 1) {
        // The give-up: the straight line from the tank.
        EXPECT_EQ(pf.rmovenum, 0);
        EXPECT_EQ(pf.rroadpos[0], start);
        return;
    }
    // No way in: the route goes round outside the pen and ends with the straight leg from its
    // last waypoint to the goal, through a wall.
    for (size_t k = 0; k + 1 < r.size(); ++k)
        EXPECT_TRUE(std::fabs(r[k].x) > 250 || std::fabs(r[k].y) > 220) << "waypoint " << k << " inside the pen";
    const Vec2 last = r[r.size() - 2];
    EXPECT_TRUE(eng::Physics::circleCast(last, pf.tanksize - 2, goal - last, (goal - last).length(), mask));
}

TEST_F(PathFind, ACornerAheadKeepsTheWaypointsFoundSoFar) {
    // From the second waypoint the tank's circle meets only the wall's far corner, so a step
    // finds no wall direction and nothing within reach to push off: the search must not spin
    // to the limit and throw the route away for a straight line through the wall.
    walls({{{300, 0}, {40, 300}}});
    pf.FindRoute(0, {0, 0}, {600, 0}, false);
    const std::vector<Vec2> r = route();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_GT(r[1].y, 150) << "past the wall's end";
    EXPECT_EQ(r[2], Vec2(600, 0));
}

TEST_F(PathFind, AMazeNeedingMoreEntriesThanTheLimitGivesUpForTheStraightLine) {
    // Eleven staggered walls in a closed corridor, their gaps alternately below and above: a
    // way through takes at least two waypoints per wall, more than the route may hold.
    std::vector<Box> maze{{{1400, 380}, {2600, 40}}, {{1400, -380}, {2600, 40}}};
    for (int k = 0; k < 11; ++k) maze.push_back({{300.0f + 200.0f * static_cast<float>(k), k % 2 ? -100.0f : 100.0f}, {40, 500}});
    walls(maze);
    const Vec2 start{0, 0}, goal{2600, 0};
    pf.FindRoute(0, start, goal, false);
    EXPECT_EQ(route(), std::vector<Vec2>{goal}) << "the tank drives straight at the goal";
    EXPECT_EQ(pf.rmovecountN[0], 0);
    EXPECT_EQ(pf.rmovepos[0][1], goal);
    // The give-up itself, not a first step that found no way round (that leaves the goal in
    // the working route's first entry).
    EXPECT_EQ(pf.rmovenum, 0);
    EXPECT_EQ(pf.rroadpos[0], start);
    EXPECT_EQ(pf.rroadpos[1], goal);
}

}  // namespace
