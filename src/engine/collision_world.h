#pragma once
// The collision world behind Physics: every live collider, its proxy in the broad phase, the
// touching pairs of the last step and the contact events waiting for dispatch.
// Internal to the collision module; game code talks to Physics and Collider.
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include <box2d/b2_dynamic_tree.h>

#include "engine/collider.h"
#include "engine/collision_shape.h"
#include "engine/scene.h"

namespace eng {

class Scene;

class CollisionWorld {
public:
    static CollisionWorld& get();
    static CollisionWorld* existing();  // nullptr before the first collider showed

    // Collider lifetime, from the collider's hooks.
    void join(Collider& c);    // shown: pairs from the next step on
    void leave(Collider& c);   // hidden or disabled: its contacts end now
    void forget(Collider& c);  // destroyed: dropped without events

    void step(Scene& scene);

    // Brings the proxies up to where the colliders stand, once per frame (casts call it).
    void syncForQueries();
    // Live colliders whose broad-phase box meets `box` and whose layer is in `mask`.
    template <class Fn>
    void query(const b2AABB& box, LayerMask mask, Fn&& fn);
    // The same along the segment p1 -> p2; fn(slot, maxFraction) returns the fraction the
    // segment is clipped to in this walk (its nearest hit so far).
    template <class Fn>
    void rayQuery(b2Vec2 p1, b2Vec2 p2, LayerMask mask, Fn&& fn);
    const collision::Shape& shapeOf(int slot) const { return slots_[static_cast<size_t>(slot)].shape; }
    // The live colliders with a proxy on the layers of `mask` when there are few of them (the
    // walls): the queries on those layers test them in a row instead of walking every tree
    // only to filter out its other proxies (enemies, bullets). nullptr: too many for that.
    struct Few {
        b2AABB fat;  // as its tree holds it
        int slot;
    };
    const std::vector<Few>* fewOn(LayerMask mask);
    // fn(const Few&) for each of those whose box meets `box`, by slot; false (and no call)
    // when they are not few. The boxes are tested all at once, not one by one.
    template <class Fn>
    bool forFewMeeting(LayerMask mask, const b2AABB& box, Fn&& fn);
    // The same colliders by how near their boxes come to `origin` (gap2: the square of the
    // distance from it to the box), the nearest first, once a run of queries comes from that
    // one point (a path search casts a hundred times from each of its points): a cast from
    // there visits only those its reach can meet. nullptr: not few, or not yet a run.
    struct Near {
        float gap2;
        int slot;
        b2AABB fat;
    };
    const std::vector<Near>* nearOn(b2Vec2 origin, LayerMask mask) {
        const NearList& n = nearList();
        if (n.ready && n.world == this && n.mask == mask && n.origin.x == origin.x && n.origin.y == origin.y && n.epoch == proxyEpoch_ &&
            n.liveEpoch == Scene::liveEpoch())
            return &n.slots;
        return buildNear(origin, mask);
    }
    Collider* colliderOf(int slot) const { return slots_[static_cast<size_t>(slot)].collider; }

    // The farthest a cast from `origin` can usefully reach: past every collider. A cast's
    // precision is relative to its length, so an endless one is cut here.
    float reachLimit(b2Vec2 origin) const;

    // Changes whenever what a query finds may have: a shape synced, a collider come or gone,
    // any object's liveness.
    uint64_t version() const;

    // Counts for tests and benchmarks.
    size_t liveCount() const { return slots_.size() - free_.size(); }
    size_t touchingCount() const { return touching_.size(); }
    // World shapes placed again (from its world matrix) since the world began.
    uint64_t resyncCount() const { return resyncs_; }
    // Tests: every candidate pair tested again at every step, as if nothing were kept.
    void setRetestAll(bool on) { retestAll_ = on; }

private:
    enum class Kind : uint8_t { Enter, Stay, Exit };
    // Box2D's vectors start unset, b2AABB{} included.
    static inline const b2AABB kNoBox{b2Vec2(0, 0), b2Vec2(0, 0)};
    // What the pair tests read comes first, within one cache line for a circle.
    struct Entry {
        const Object* host = nullptr;
        int proxy = -1;                // in its tree; -1 while the shape is empty
        int group = 0;
        LayerMask mask = 0;            // 0 when the collider takes no contacts
        uint32_t layerBit = 0;
        b2AABB fat = kNoBox;           // the box the tree holds for it
        collision::Shape shape;
        b2AABB box = kNoBox;           // around the shape
        Collider* collider = nullptr;  // nullptr: a free slot
        int tree = -1;                 // the tree of its contact group
        bool requery = true;           // its fat box or its filter changed: look for new candidates
        int touches = 0;               // pairs with it in touching_
        bool late = false;             // joined since the step queued its events
        // Its shape, box, proxy or filter may differ from what the last pair update saw: its
        // pairs are tested again. A pair of two unchanged entries keeps its last answer.
        bool changed = true;
        bool liveSeen = false;  // found live by a step since it joined
        // Object::moves of its object when its shape was placed: while that holds (and its
        // fields do), its shape, box and proxy stand.
        uint32_t movesSeen = 0;
        // What the shape was placed from: a collider whose world matrix and fields are as
        // they were keeps its shape, its box and its proxy.
        bool placed = false;
        Affine placedBy;
        ColliderShape placedKind = ColliderShape::Circle;
        Vec2 placedOffset{}, placedSize{};
        float placedRadius = 0;
    };
    // A crowd of one contact group gets a tree of its own: a collider looks for partners in
    // every tree but its own group's, so a crowd of enemies never walks through itself. Group 0
    // and small groups share the first tree. Colliders that never pair (contacts off, or a mask
    // of 0) sit in a tree of their own that only the casts walk. Where a proxy sits only saves
    // time; the filters decide the pairs.
    struct Tree {
        int group = 0;      // 0: the shared tree
        bool pairs = true;  // false: the tree of the colliders that never pair
        b2DynamicTree tree;
    };
    static constexpr int kOwnTree = 16;  // proxies a group has before its next ones move out
    struct Event {
        Kind kind;
        bool live;    // both sides were live when the step queued it
        Collider* a;  // both nullptr once one side was destroyed
        Collider* b;
    };

    static uint64_t key(int i, int j) {
        if (i > j) std::swap(i, j);
        return (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32) | static_cast<uint32_t>(j);
    }
    static int first(uint64_t k) { return static_cast<int>(k >> 32); }
    static int second(uint64_t k) { return static_cast<int>(k & 0xffffffffu); }

    bool mayPair(const Entry& a, const Entry& b) const;
    void sync(Entry& e, int slot);
    // Has the collider's object moved, or its filter or shape description changed, since its
    // last sync?
    bool changedSince(const Entry& e) const;
    int treeFor(int group, bool pairs);
    void dropProxy(Entry& e);
    static int slotOf(const b2DynamicTree& t, int32 proxy) {
        return static_cast<int>(reinterpret_cast<intptr_t>(t.GetUserData(proxy)));
    }
    void syncAll();
    // New candidates from the proxies that moved in their tree, old ones re-checked, and the
    // pairs among them whose shapes meet.
    void updatePairs(std::vector<uint64_t>& touching);
    // Drops the slot's pairs (queuing exits unless `silent`), its proxy and the slot itself.
    void remove(int slot, bool silent);
    bool enterPending(const Collider* a, const Collider* b) const;
    // For a pair the step queued as touching: is it still? (Pairs end only by remove().)
    bool touchingNow(const Collider& a, const Collider& b) const;
    void dispatch();
    void deliver(size_t event, bool toA);

    std::vector<Entry> slots_;
    std::vector<int> free_;
    std::vector<std::unique_ptr<Tree>> trees_;
    std::unordered_map<int, int> members_;  // proxies in the trees, by contact group
    std::vector<uint64_t> candidates_;  // pairs whose fat boxes meet, filters passed; sorted
    std::vector<uint8_t> candTouching_;  // per candidate: its shapes met at the last update
    std::vector<uint8_t> scratchTouching_;
    std::vector<uint64_t> touching_;    // pairs touching at the last step; sorted
    std::vector<uint64_t> scratch_, fresh_, next_;
    std::vector<Event> queue_;
    // The step's enter events by their pair of colliders (lower address first), for
    // enterPending: {a, b, index in queue_}, sorted.
    struct EnterAt {
        const Collider* lo;
        const Collider* hi;
        size_t index;
        bool operator<(const EnterAt& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    };
    std::vector<EnterAt> enters_;
    std::vector<int> late_;  // slots joined since the step queued its events
    size_t pendingFrom_ = 0;  // while dispatching: the first event not yet begun
    uint64_t removals_ = 0;        // pairs ended outside the step's diff, counted
    uint64_t removalsAtDiff_ = 0;  // ...when the step queued its events
    uint64_t liveAtDiff_ = 0;      // Scene::liveEpoch when the step queued its events
    uint64_t outAtDiff_ = 0;       // Object::outOfPlayEpoch when the step queued its events
    uint64_t liveSeenAt_ = ~0ull;  // Object::outOfPlayEpoch when a step last found every slot live
    bool stepping_ = false;
    bool dispatching_ = false;
    b2AABB extent_ = kNoBox;  // around every synced shape
    bool hasExtent_ = false;
    uint64_t syncedFrame_ = ~0ull;
    bool dirty_ = true;
    bool retestAll_ = false;
    // fewOn's lists, one per mask asked for, each valid while no proxy came, went, moved in
    // its tree or changed layer, and no object anywhere changed liveness, since it was built.
    struct LayerList {
        LayerMask mask = 0;
        uint64_t epoch = ~0ull;
        uint64_t liveEpoch = ~0ull;
        bool few = false;
        std::vector<Few> slots;  // by slot, ascending
        std::vector<float> lox, loy, hix, hiy;  // the same boxes, a coordinate to an array
    };
    const LayerList* fewList(LayerMask mask);
    // nearOn's list for the last point asked, and how many queries in a row came from it;
    // one per thread (queries may run on two at once), for the one world there is.
    struct NearList {
        const CollisionWorld* world = nullptr;
        LayerMask mask = 0;
        b2Vec2 origin{0, 0};
        uint64_t epoch = ~0ull, liveEpoch = ~0ull;
        int run = 0;
        bool ready = false;
        std::vector<Near> slots;  // by gap, then slot
    };
    const std::vector<Near>* buildNear(b2Vec2 origin, LayerMask mask);
    static constexpr int kNearRun = 8;  // queries from one point before its list pays
    static NearList& nearList() {
        thread_local NearList n;
        return n;
    }
    static constexpr size_t kFewColliders = 64;
    std::vector<LayerList> layerLists_;
    uint64_t proxyEpoch_ = 0;
    uint64_t version_ = 0;
    uint64_t resyncs_ = 0;
};

template <class Fn>
void CollisionWorld::query(const b2AABB& box, LayerMask mask, Fn&& fn) {
    struct Visitor {
        CollisionWorld* w;
        const b2DynamicTree* t;
        LayerMask mask;
        Fn* fn;
        bool QueryCallback(int32 proxy) {
            const int slot = slotOf(*t, proxy);
            const Entry& e = w->slots_[static_cast<size_t>(slot)];
            if (e.collider && (e.layerBit & mask) && e.collider->isLive()) (*fn)(slot);
            return true;
        }
    };
    if (forFewMeeting(mask, box, [&](const Few& f) { fn(f.slot); })) return;
    for (auto& tree : trees_) {
        Visitor v{this, &tree->tree, mask, &fn};
        tree->tree.Query(&v, box);
    }
}

template <class Fn>
bool CollisionWorld::forFewMeeting(LayerMask mask, const b2AABB& box, Fn&& fn) {
    const LayerList* l = fewList(mask);
    if (!l) return false;
    const size_t n = l->slots.size();
    const float* lx = l->lox.data();
    const float* ly = l->loy.data();
    const float* hx = l->hix.data();
    const float* hy = l->hiy.data();
    // b2TestOverlap's test on four boxes at a time (the arrays run on to a multiple of four
    // with boxes that meet nothing): a lane is set where a box lies apart.
    using V4f = float __attribute__((vector_size(16)));
    using V4i = int32_t __attribute__((vector_size(16)));
    const V4f blx = {box.lowerBound.x, box.lowerBound.x, box.lowerBound.x, box.lowerBound.x};
    const V4f bly = {box.lowerBound.y, box.lowerBound.y, box.lowerBound.y, box.lowerBound.y};
    const V4f bhx = {box.upperBound.x, box.upperBound.x, box.upperBound.x, box.upperBound.x};
    const V4f bhy = {box.upperBound.y, box.upperBound.y, box.upperBound.y, box.upperBound.y};
    for (size_t i = 0; i < n; i += 4) {
        V4f LX, LY, HX, HY;
        std::memcpy(&LX, lx + i, sizeof LX);
        std::memcpy(&LY, ly + i, sizeof LY);
        std::memcpy(&HX, hx + i, sizeof HX);
        std::memcpy(&HY, hy + i, sizeof HY);
        const V4i apart = (blx - HX > 0) | (bly - HY > 0) | (LX - bhx > 0) | (LY - bhy > 0);
        uint64_t half[2];
        std::memcpy(half, &apart, sizeof half);
        if ((half[0] & half[1]) == ~uint64_t{0}) continue;  // all four apart
        for (size_t k = 0; k < 4 && i + k < n; ++k)
            if (!apart[k]) fn(l->slots[i + k]);
    }
    return true;
}

template <class Fn>
void CollisionWorld::rayQuery(b2Vec2 p1, b2Vec2 p2, LayerMask mask, Fn&& fn) {
    struct Visitor {
        CollisionWorld* w;
        const b2DynamicTree* t;
        LayerMask mask;
        Fn* fn;
        float RayCastCallback(const b2RayCastInput& in, int32 proxy) {
            const int slot = slotOf(*t, proxy);
            const Entry& e = w->slots_[static_cast<size_t>(slot)];
            if (!e.collider || !(e.layerBit & mask) || !e.collider->isLive()) return in.maxFraction;
            return (*fn)(slot, in.maxFraction);
        }
    };
    if (const std::vector<Few>* few = fewOn(mask)) {
        // The tree's own walk, over the list: the fat box must meet the segment, clipped to
        // the nearest hit so far.
        b2Vec2 r = p2 - p1;
        r.Normalize();
        const b2Vec2 v = b2Cross(1.0f, r);
        const b2Vec2 absV = b2Abs(v);
        float maxFraction = 1;
        for (const Few& f : *few) {
            const b2Vec2 t = p1 + maxFraction * (p2 - p1);
            const b2AABB segment{b2Min(p1, t), b2Max(p1, t)};
            if (!b2TestOverlap(f.fat, segment)) continue;
            if (b2Abs(b2Dot(v, p1 - f.fat.GetCenter())) - b2Dot(absV, f.fat.GetExtents()) > 0) continue;
            const float value = fn(f.slot, maxFraction);
            if (value == 0) return;
            if (value > 0) maxFraction = value;
        }
        return;
    }
    b2RayCastInput in;
    in.p1 = p1;
    in.p2 = p2;
    in.maxFraction = 1;
    // Each tree is walked with the whole segment; fn keeps the nearest hit across them.
    for (auto& tree : trees_) {
        Visitor v{this, &tree->tree, mask, &fn};
        tree->tree.RayCast(&v, in);
    }
}

}  // namespace eng
