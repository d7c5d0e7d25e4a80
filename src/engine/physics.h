#pragma once
// The collision step and the world queries: trigger contacts between colliders, ray and circle
// casts, area overlaps. Geometry is Box2D's (dynamic tree, distance, shape cast); the contact
// bookkeeping is the engine's own. No Box2D world is involved.
//
// The step (installed into the engine's frame by install()) runs after the timed routines:
//   1. moves every live collider's object by its velocity x Time::deltaTime();
//   2. finds the touching pairs (see collider.h for who may touch whom);
//   3. compares them with the previous step's pairs and queues OnContactEnter for new pairs,
//      OnContactStay for pairs still touching, OnContactExit for pairs that came apart;
//   4. dispatches the queue to every live behaviour of both objects (exits, enters, stays).
// While Time::deltaTime() is 0 nothing moves and no pair starts, stays or comes apart.
//
// A collider that leaves play (hidden, disabled, or its object destroyed) ends its contacts:
// the other side hears OnContactExit. During the step or its dispatch that exit joins the
// queue; at any other moment (a Tick hiding an object, the removal of a destroyed object) it
// is sent at once, because the collider may be gone by the next step. This holds at time
// scale 0 too. A collider shown again starts afresh (a new OnContactEnter).
#include <string_view>
#include <vector>

#include "engine/collider.h"
#include "engine/math.h"

namespace eng {

class Scene;

// What a cast found. A miss is collider nullptr, distance 0 and point (0, 0). A cast that starts
// inside a collider hits it at distance 0, at the point of the collider nearest the origin.
struct CastHit {
    Collider* collider = nullptr;
    Vec2 point{};        // on the collider's outline where the cast first meets it
    float distance = 0;  // along the direction from the origin
    explicit operator bool() const { return collider != nullptr; }
};

class Physics {
public:
    // Puts the collision step into the engine's frame (again after each Engine::init).
    static void install();
    // One collision step. The world holds the live colliders of the running scene (the engine
    // runs one scene at a time).
    static void step(Scene& scene);

    // Named layers, fixed by the engine: "Default" 0, "bolck" 8 (walls). -1: no such layer.
    static int layerIndex(std::string_view name);
    // The mask bit of a layer; 0 for a layer outside 0..31 (or -1 from layerIndex).
    static LayerMask layerBit(int layer) {
        return layer >= 0 && layer < 32 ? (LayerMask{1} << layer) : LayerMask{0};
    }

    // Casts and overlaps see the live colliders whose object layer is in `mask`, where they
    // stood at this frame's collision step or first query (a collider shown or hidden since
    // counts at once). The direction need not be unit length; a zero direction (or distance)
    // only finds a collider around the origin. The nearest hit wins; an infinite distance
    // reaches every collider.
    static CastHit raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask = kAllLayers);
    static CastHit circleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask = kAllLayers);
    // The same cast for a caller that reads only what it met and how far: `point` is left at
    // zero (finding it costs a query of its own).
    static CastHit circleCastReach(Vec2 origin, float radius, Vec2 direction, float distance,
                                   LayerMask mask = kAllLayers);
    // Would that cast hit at a distance less than `before`? The same answer, found without the
    // cast where the geometry decides it (walls: unrotated boxes and circles).
    static bool circleCastHitsBefore(Vec2 origin, float radius, Vec2 direction, float distance, float before,
                                     LayerMask mask = kAllLayers);
    // Every live collider touching the circle, in no particular order.
    static std::vector<Collider*> overlapCircle(Vec2 center, float radius, LayerMask mask = kAllLayers);

    // Brings the world up to date for queries on `mask`. Until a collider, an object or the
    // frame changes after it, the casts, rays and overlaps above read the world without
    // writing it, so two threads may ask them at once. (Box2D's distance routine counts its
    // calls in globals of its own, statistics nothing here reads.)
    static void readyForQueries(LayerMask mask);
};

}  // namespace eng
