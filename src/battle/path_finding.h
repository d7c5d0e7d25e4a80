#pragma once
// Routes for the battle tanks around the walls of the layer "bolck". Not a search over a grid:
// a local wall follower. From the current point it looks straight at the goal; when a wall is
// in the way it slides a probe along the wall to both sides until the wall ends, walks from
// the current point towards each wall end until the goal comes into view, takes the side that
// ends nearer the goal as the next waypoint and goes on from there, at most until the route
// holds kRouteLimit entries. The whole search runs inside one call (the two sides of a wall
// are traced at once, the second on the engine's helper thread); the mover (battle_move.cpp)
// then drives the tank along the finished route.
//
// A route of slot index s is rmovepos[s][0 .. rmovecountF[s] − 1], the goal last;
// rmovecountN[s] is the next entry for the mover (0 after a search).
//
// The controller holds one path finder (CoreSystem::paths()); the mover reads its routes.
// Searches of different slots share the working fields: they never overlap.
#include <array>

#include "engine/math.h"
#include "engine/physics.h"

namespace game {

inline constexpr const char* kWallLayer = "bolck";
inline constexpr int kRouteSlots = 10;    // slot indexes 0..4 are used
inline constexpr int kRouteLength = 50;
inline constexpr int kRouteLimit = 20;    // a search that needs more entries drives straight

struct PathFinding {
    float tanksize = 35;  // radius of the probe circle that stands for a tank

    // --- the routes (read by the mover) --------------------------------------------------------
    std::array<std::array<eng::Vec2, kRouteLength>, kRouteSlots> rmovepos{};
    std::array<int, kRouteSlots> rmovecountF{};  // entries of the route
    std::array<int, kRouteSlots> rmovecountN{};  // next entry for the mover

    // --- working fields of the running search ----------------------------------------------------
    int rmovenum = 0;                               // entry decided by the current step
    std::array<eng::Vec2, kRouteLength> rroadpos{}; // working route; [rmovenum] is the step's point
    eng::Vec2 rstartpos{};                          // the tank when the search started
    std::array<eng::Vec2, 3> rendpos{};             // end point per side (zero: failed); [2] the goal
    eng::Vec2 rayvec{};                             // goal − the step's point
    std::array<float, 5> rdist{};                   // [0], [1] probe reach per side; [2] to the goal
    std::array<float, 3> rlast{};                   // look-ahead towards the goal per side (the walk)
    std::array<float, 2> rangle{};                  // goal direction in degrees + 1 and − 1
    std::array<eng::Vec2, 3> rcheckpos{};           // the probe sliding along the wall, per side
    // Wall end per side (zero: side unusable); [2] the last wall contact of the sliding probe.
    std::array<eng::Vec2, 3> rcheckposend{};
    std::array<eng::Vec2, 3> rcheckvec{};           // direction along the wall, per side
    std::array<eng::Vec2, 3> rcheck2pos{}, rcheck2vec{};  // the walking point and its direction
    std::array<float, 3> rbfdist{};                 // previous contact distance and reach (corners)
    bool skipdpoint = false;                        // the step's point was pushed off a wall

    // A new route for slot index `gettank` from `from` to `goal`, replacing the old one.
    // `straight` (the goal lies in a blocked area) takes the straight line without a search.
    void FindRoute(int gettank, eng::Vec2 from, eng::Vec2 goal, bool straight);
    // The steps of a search from getpos, each deciding one waypoint, until the route ends.
    void SetNextMovePointPathFind(int gettank, eng::Vec2 getpos);
    // The nearest wall hit of 361 rays around a point (the first ray twice), or a miss.
    static eng::CastHit Raycast360(eng::Vec2 fromvec, float dist);

private:
    // The whole route becomes the straight line from the tank to the goal.
    void GiveUp(int s);
    // One side's wall trace (phase 1) and walk (phase 2) from the step's point q. It writes only
    // that side's fields, so both sides run at once; what the trace kept of its last contact
    // comes back for rcheckposend[2] and rbfdist.
    struct SideTrace {
        bool touched = false;
        eng::Vec2 lastContact{};
        std::array<float, 2> lastDist{};
    };
    SideTrace TraceSide(size_t i, eng::Vec2 q);
};

}  // namespace game
