#include "battle/path_finding.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/side_by_side.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
constexpr int kTraceSlides = 50;   // half-tank slides of the probe along a wall
constexpr int kWalkSteps = 100;    // half-tank steps of the walk towards the goal
constexpr float kOpenReach = 3000; // the far cast of a side whose wall ended
constexpr float kCornerJump = 50;  // a contact jumping this much against the probe is a corner
constexpr float kPushReach = 50;   // how far around a point a wall is looked for
constexpr eng::Vec2 kZero{};
constexpr eng::Vec2 kNotZero{0.01f, 0.01f};  // a found point that must not read as "none"

eng::LayerMask WallMask() {
    static const eng::LayerMask mask = eng::Physics::layerBit(eng::Physics::layerIndex(kWallLayer));
    return mask;
}

// The unit vector, or zero for a zero vector.
eng::Vec2 Norm(eng::Vec2 v) {
    const float l = v.length();
    return l > 0 ? v / l : kZero;
}

float Dist(eng::Vec2 a, eng::Vec2 b) { return (a - b).length(); }

eng::CastHit Cast(eng::Vec2 from, float radius, eng::Vec2 dir, float length) {
    return eng::Physics::circleCast(from, radius, Norm(dir), length, WallMask());
}

// The same cast where only what it met and how far are read (no contact point).
eng::CastHit CastReach(eng::Vec2 from, float radius, eng::Vec2 dir, float length) {
    return eng::Physics::circleCastReach(from, radius, Norm(dir), length, WallMask());
}

// Would Cast(from, radius, dir, length) hit nearer than `before`? (Cheaper than the cast.)
bool HitsBefore(eng::Vec2 from, float radius, eng::Vec2 dir, float length, float before) {
    return eng::Physics::circleCastHitsBefore(from, radius, Norm(dir), length, before, WallMask());
}
constexpr float kAnywhere = std::numeric_limits<float>::infinity();

eng::CastHit Ray(eng::Vec2 from, eng::Vec2 dir, float length) {
    return eng::Physics::raycast(from, Norm(dir), length, WallMask());
}

eng::Vec2 NotZero(eng::Vec2 p) { return p == kZero ? kNotZero : p; }

// Moves p by its distance to the nearest wall, in the direction from that wall's contact
// towards `away`. Nothing within reach (or p inside a wall): p stays.
eng::Vec2 PushOff(eng::Vec2 p, eng::Vec2 away) {
    const eng::CastHit n = PathFinding::Raycast360(p, kPushReach);
    return p + Norm(away - n.point) * n.distance;
}

}  // namespace

eng::CastHit PathFinding::Raycast360(eng::Vec2 fromvec, float dist) {
    // No wall within reach: every ray misses.
    if (eng::Physics::overlapCircle(fromvec, dist + 1, WallMask()).empty()) return {};
    eng::CastHit best = Ray(fromvec, {1, 0}, dist);
    // Inside a wall (or on its edge) every ray stops at once, and the first one is kept.
    if (best && best.distance == 0) return best;
    // Equal distances keep the earlier ray: each half of the ring keeps its earliest nearest,
    // and the halves are taken in turn.
    auto nearest = [&](int from, int to) {
        eng::CastHit found;
        for (int i = from; i < to; ++i) {
            const float a = static_cast<float>(i) * kDegToRad;
            const eng::CastHit h = Ray(fromvec, {std::cos(a), std::sin(a)}, dist);
            if (h && (!found || found.distance > h.distance)) found = h;
        }
        return found;
    };
    eng::CastHit half[2];
    eng::Physics::readyForQueries(WallMask());
    eng::SideBySide([&] { half[0] = nearest(0, 180); }, [&] { half[1] = nearest(180, 360); });
    for (const eng::CastHit& h : half)
        if (h && (!best || best.distance > h.distance)) best = h;
    return best;
}

void PathFinding::FindRoute(int gettank, eng::Vec2 from, eng::Vec2 goal, bool straight) {
    if (gettank < 0 || gettank >= kRouteSlots) return;
    const size_t s = static_cast<size_t>(gettank);
    rlast[0] = rlast[1] = 0;
    rdist[0] = rdist[1] = 0;
    rstartpos = from;
    rendpos[2] = goal;
    rdist[2] = Dist(rstartpos, goal);
    rayvec = goal - rstartpos;
    const eng::CastHit c = CastReach(rstartpos, tanksize, rayvec, rdist[2]);
    if (straight || !c) {
        rmovenum = 1;
        rmovecountF[s] = 1;
        rroadpos[0] = rstartpos;
        rroadpos[1] = goal;
        rmovepos[s][0] = goal;
        rmovecountN[s] = 0;
        return;
    }
    rmovenum = 0;
    rmovecountF[s] = 1;
    rroadpos[0] = rmovepos[s][0] = rstartpos;
    SetNextMovePointPathFind(gettank, rstartpos);
}

void PathFinding::GiveUp(int s) {
    const size_t i = static_cast<size_t>(s);
    const eng::Vec2 g = rendpos[2];
    rmovenum = 0;
    rmovecountF[i] = 1;
    rroadpos[0] = rstartpos;
    rroadpos[1] = g;
    rmovepos[i][0] = rmovepos[i][1] = g;
    rmovecountN[i] = 0;
}

PathFinding::SideTrace PathFinding::TraceSide(size_t i, eng::Vec2 q) {
    const float ts = tanksize;
    const eng::Vec2 g = rendpos[2];
    SideTrace out;
    // The side's fields are worked on in locals and stored at the end: the two sides' fields
    // share cache lines, which two threads writing them would pass back and forth.
    eng::Vec2 checkpos = rcheckpos[i], checkvec = rcheckvec[i], checkend{};
    float dist = rdist[i];
    // Phase 1: trace the wall to this side until it ends or turns a corner. The contact kept
    // from slide to slide is this trace's own (the first slide reads none).
    eng::Vec2 farpoint{};  // where a tank-sized cast through the side's wall end stops
    if (checkvec != kZero) {
        eng::Vec2 v{};
        float reach = 0;
        for (int j = 0; j < kTraceSlides; ++j) {
            checkpos = checkpos + Norm(checkvec) * ts * 0.5f;
            dist = Dist(q, checkpos);
            v = checkpos - q;
            // A cast a tank further that meets the wall no nearer than the probe: one more.
            const float further = dist + ts;
            if (!HitsBefore(q, ts, v, further, dist) && HitsBefore(q, ts, v, further, kAnywhere)) dist += ts;
            const eng::CastHit h2 = Cast(q, ts, v, dist + ts * 0.5f);
            if (j >= 1 && h2) {
                const float contact = std::nearbyint(std::fabs(h2.distance - out.lastDist[0]));
                const float probe = std::nearbyint(std::fabs(dist + ts - out.lastDist[1]));
                if (std::fabs(contact - probe) > kCornerJump) {
                    reach = kOpenReach;  // the contact jumped against the probe: a corner
                    break;
                }
            }
            if (!h2) {
                reach = kOpenReach;  // a tank reaches the probe point: the wall ended
                break;
            }
            // The direction along the wall follows the contact from slide to slide. The first
            // slide keeps the direction the probes ahead gave.
            if (j >= 1) checkvec = h2.point - out.lastContact;
            out.touched = true;
            out.lastContact = h2.point;
            out.lastDist = {h2.distance, dist + ts};
            if (j == kTraceSlides - 1) reach = 2 * Dist(checkpos, q);
        }
        const eng::CastHit f = Cast(q, ts, v, reach);
        farpoint = f ? f.point : checkpos + Norm(checkpos - q) * 2.0f * ts;
        checkend = NotZero(checkpos);
    }
    rcheckpos[i] = checkpos;
    rcheckvec[i] = checkvec;
    rcheckposend[i] = checkend;
    rdist[i] = dist;

    // Phase 2: walk from the point towards the wall end until the goal comes into view.
    const eng::Vec2 walkvec = Norm(checkend - q);
    eng::Vec2 walkpos = q, end{};
    float last = rlast[i];
    if (checkend != kZero) {
        for (int j = 0; j < kWalkSteps; ++j) {
            if (j == 0) last = Dist(g, walkpos);
            walkpos = walkpos + walkvec * ts * 0.5f;
            const eng::Vec2 u = g - walkpos;
            if (Dist(walkpos, q) > Dist(farpoint, q)) break;  // walked past the far point
            const eng::CastHit h = CastReach(walkpos, ts, u, last);
            if (h) last = last <= h.distance ? last + ts : h.distance;
            last = std::max(last, ts);
            const bool kc = HitsBefore(walkpos, ts, u, last, kAnywhere);
            const float reach = last;
            last = std::max(h.distance, ts);
            // The ray counts only for a blocked circle after the first step.
            if (j >= 1 && kc) {
                if (const eng::CastHit m = Ray(walkpos, u, reach); m && m.distance < 1) {
                    // Pressed against a wall: one step back.
                    end = walkpos - walkvec * ts * 0.5f;
                    break;
                }
            }
            if (!kc) {
                walkpos = walkpos + walkvec * ts * 0.1f;
                end = NotZero(walkpos);
                break;
            }
        }
    }
    rcheck2vec[i] = walkvec;
    rcheck2pos[i] = walkpos;
    rlast[i] = last;
    rendpos[i] = end;
    return out;
}

void PathFinding::SetNextMovePointPathFind(int gettank, eng::Vec2 getpos) {
    if (gettank < 0 || gettank >= kRouteSlots) return;
    const size_t s = static_cast<size_t>(gettank);
    const float ts = tanksize;
    const eng::Vec2 g = rendpos[2];
    // Each pass is one step; a step that decides a waypoint short of the goal goes on from it.
    for (eng::Vec2 p = getpos;;) {
        const size_t r = static_cast<size_t>(rmovenum);

        // Set-up, and unsticking a point pressed against a wall.
        skipdpoint = false;
        float k = std::atan2(g.y - p.y, g.x - p.x) * kRadToDeg;
        if (k < 0) k += 360;
        rangle = {k + 1, k - 1};
        const eng::Vec2 dplus{std::cos(rangle[0] * kDegToRad), std::sin(rangle[0] * kDegToRad)};
        const eng::Vec2 dminus{std::cos(rangle[1] * kDegToRad), std::sin(rangle[1] * kDegToRad)};
        rroadpos[r] = p;
        rlast[0] = rlast[1] = 0;
        rendpos[0] = rendpos[1] = kZero;
        rdist[2] = Dist(p, g);
        rayvec = g - p;
        const eng::CastHit a = Cast(p, ts - 1, rayvec, rdist[2]);
        if (a.distance < 1) {
            skipdpoint = true;
            rroadpos[r] = PushOff(rroadpos[r], rroadpos[r]);
        }
        const eng::Vec2 q = rroadpos[r];

        // Probing the wall ahead, a degree to either side of the goal direction (from a point
        // that stayed where it was, the first probe is the one just cast).
        const eng::CastHit c = q == p ? a : Cast(q, ts - 1, rayvec, rdist[2]);
        const eng::CastHit cp = Cast(q, ts - 1, dplus, c.distance + 3 * ts);
        const eng::CastHit cm = Cast(q, ts - 1, dminus, c.distance + 3 * ts);
        bool wall = false;
        if (c) {
            rcheckvec[0] = cp ? Norm(cp.point - c.point) : kZero;
            rcheckvec[1] = cm ? Norm(cm.point - c.point) : kZero;
            wall = true;
        } else if (cp && cm) {
            rcheckvec[0] = Norm(cp.point - cm.point);
            rcheckvec[1] = Norm(cm.point - cp.point);
            wall = true;
        }
        if (wall && rcheckvec[0] == kZero && rcheckvec[1] == kZero) wall = false;
        if (wall) {
            if (rcheckvec[0] == kZero) rcheckvec[0] = Norm(c.point - cm.point);
            if (rcheckvec[1] == kZero) rcheckvec[1] = Norm(c.point - cp.point);
        }

        if (!wall) {
            rdist[2] = Dist(q, g);
            const eng::CastHit e = Cast(q, ts, rayvec, rdist[2]);
            if (!e) {
                rroadpos[r] = rmovepos[s][r] = g;
                rmovecountN[s] = 0;
                return;
            }
            const eng::Vec2 pushed = PushOff(rroadpos[r], e.point);
            if (pushed == p) {
                // Nothing to push off (the wall ahead is only a corner out of reach): the next
                // step would be this one again, up to the limit, and the waypoints found so far
                // would be thrown away. The route ends here with the straight leg to the goal.
                rroadpos[r] = rmovepos[s][r] = g;
                rmovecountN[s] = 0;
                return;
            }
            rroadpos[r] = pushed;
            rmovepos[s][r] = rroadpos[r];
            rmovenum = static_cast<int>(r) + 1;
            rmovecountF[s] += 1;
            rmovecountN[s] = rmovecountF[s];
            if (rmovecountF[s] >= kRouteLimit) {
                GiveUp(gettank);
                return;
            }
            p = rroadpos[r];
            continue;
        }

        // Phases 1 and 2 for both sides at once: the sides share nothing but what they only read.
        const eng::CastHit ahead = Cast(q, ts, rayvec, 10000);
        rcheckpos[0] = rcheckpos[1] = ahead.point;
        eng::Physics::readyForQueries(WallMask());
        SideTrace traced[2];
        eng::SideBySide([&] { traced[0] = TraceSide(0, q); }, [&] { traced[1] = TraceSide(1, q); });
        // The last contact the sequential traces would have left behind.
        for (const SideTrace& t : traced)
            if (t.touched) {
                rcheckposend[2] = t.lastContact;
                rbfdist[0] = t.lastDist[0];
                rbfdist[1] = t.lastDist[1];
            }

        // Phase 3: the side that ends nearer the goal gives the waypoint.
        if (rendpos[0] == kZero && rendpos[1] == kZero) {
            rroadpos[r] = rmovepos[s][r] = g;
            rmovecountN[s] = 0;
            return;
        }
        size_t side = Dist(g, rendpos[0]) < Dist(g, rendpos[1]) ? 0 : 1;
        if (rendpos[side] == kZero) side = 1 - side;
        eng::Vec2 w = rendpos[side];
        rdist[2] = Dist(w, g);
        rayvec = g - w;
        if (skipdpoint) {
            // Started against a wall: the waypoint keeps back from the goal a little.
            const float back = eng::clampf(Dist(w, p) / 10, 20, 30);
            w = w - Norm(rayvec) * back;
        }
        const bool t = HitsBefore(w, ts, rayvec, rdist[2], kAnywhere);
        rroadpos[r] = w;
        // Pressed against a wall (a smaller circle meets one at once) or in open view (it meets none).
        if (HitsBefore(w, ts - 1, rayvec, rdist[2], 1) || !HitsBefore(w, ts - 1, rayvec, rdist[2], kAnywhere))
            rroadpos[r] = PushOff(rroadpos[r], rroadpos[r]);
        rmovepos[s][r] = rroadpos[r];
        rmovenum = static_cast<int>(r) + 1;
        rmovecountF[s] += 1;
        if (!t) {
            rroadpos[r + 1] = rmovepos[s][r + 1] = g;
            rmovecountN[s] = 0;
            return;
        }
        rmovecountN[s] = rmovecountF[s];
        if (rmovecountF[s] >= kRouteLimit) {
            GiveUp(gettank);
            return;
        }
        p = w;
    }
}

}  // namespace game
