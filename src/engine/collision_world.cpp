#include "engine/collision_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace eng {
namespace {
CollisionWorld* g_world = nullptr;

// The box the tree keeps around a shape. Box2D's own margin is fixed in its units (a tenth),
// too thin for a field measured in pixels: every moving proxy would be re-inserted every step.
// Here a shape that moved gets a quarter of its smaller side all round plus eight of its last
// moves ahead (a jump counts as at most twice its size); one standing still gets no margin.
// Wider boxes mean fewer re-insertions but more candidate pairs to test: these suit the
// battle benchmark.
b2AABB fatten(const b2AABB& tight, b2Vec2 move) {
    const float len = move.Length();
    if (len == 0) return tight;
    const b2Vec2 ext = tight.GetExtents();
    const float m = 0.5f * std::min(ext.x, ext.y);
    const float cap = 2 * std::max(ext.x, ext.y);
    b2AABB fat{tight.lowerBound - b2Vec2(m, m), tight.upperBound + b2Vec2(m, m)};
    const b2Vec2 ahead = (8.0f * std::min(1.0f, cap / len)) * move;
    (ahead.x < 0 ? fat.lowerBound.x : fat.upperBound.x) += ahead.x;
    (ahead.y < 0 ? fat.lowerBound.y : fat.upperBound.y) += ahead.y;
    return fat;
}

// Behaviour::isLive without the behaviour: the object and its parents shown and not doomed.
bool objectLive(const Object& o) {
    if (!o.scene()) return false;
    for (const Object* p = &o; p; p = p->parent())
        if (!p->activeSelf() || p->pendingDestroy()) return false;
    return true;
}

bool finite(const b2AABB& b) {
    return std::isfinite(b.lowerBound.x) && std::isfinite(b.lowerBound.y) && std::isfinite(b.upperBound.x) &&
           std::isfinite(b.upperBound.y);
}
}  // namespace

// Never destroyed: colliders of scenes that outlive main's locals may still leave at exit.
CollisionWorld& CollisionWorld::get() {
    if (!g_world) g_world = new CollisionWorld();
    return *g_world;
}

CollisionWorld* CollisionWorld::existing() { return g_world; }

// --- membership ------------------------------------------------------------------------------

void CollisionWorld::join(Collider& c) {
    if (c.slot_.index >= 0) return;
    // The lowest free slot first: the same scene built twice pairs, and reports, in one order.
    int slot;
    if (!free_.empty()) {
        std::pop_heap(free_.begin(), free_.end(), std::greater<>());
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    Entry& e = slots_[static_cast<size_t>(slot)];
    if (!e.late) late_.push_back(slot);  // a slot left and taken again is listed once
    e = Entry{};
    e.collider = &c;
    e.late = true;
    e.host = &c.object();
    c.slot_.index = slot;
    dirty_ = true;
    ++version_;
}

void CollisionWorld::leave(Collider& c) {
    if (c.slot_.index < 0) return;
    remove(c.slot_.index, false);
    if (!stepping_ && !dispatching_) dispatch();
}

void CollisionWorld::forget(Collider& c) {
    if (c.slot_.index >= 0) remove(c.slot_.index, true);
    for (Event& ev : queue_)
        if (ev.a == &c || ev.b == &c) ev.a = ev.b = nullptr;
}

void CollisionWorld::remove(int slot, bool silent) {
    Collider* c = slots_[static_cast<size_t>(slot)].collider;
    // Most colliders leave touching nothing; the others stop looking once their last pair is out.
    if (int left = slots_[static_cast<size_t>(slot)].touches; left > 0) {
        auto out = touching_.begin();
        auto it = touching_.begin();
        for (; it != touching_.end() && left > 0; ++it) {
            const uint64_t k = *it;
            if (first(k) != slot && second(k) != slot) {
                *out++ = k;
                continue;
            }
            --left;
            Entry& o = slots_[static_cast<size_t>(first(k) == slot ? second(k) : first(k))];
            --o.touches;
            // A pair whose enter has not gone out yet ends in silence: it never began for anyone.
            if (!silent && !enterPending(c, o.collider)) queue_.push_back({Kind::Exit, false, c, o.collider});
        }
        assert(left == 0);  // the count held every pair of the slot
        out = std::move(it, touching_.end(), out);
        touching_.erase(out, touching_.end());
        ++removals_;
    }
    // Its candidates go at the next step, which re-checks every candidate: a slot taken again
    // by then only ever yields pairs whose boxes really meet.
    Entry& e = slots_[static_cast<size_t>(slot)];
    dropProxy(e);
    const bool late = e.late;  // still listed in late_
    e = Entry{};
    e.collider = nullptr;
    e.late = late;
    free_.push_back(slot);
    std::push_heap(free_.begin(), free_.end(), std::greater<>());
    c->slot_.index = -1;
    dirty_ = true;
    ++version_;
}

// --- the step --------------------------------------------------------------------------------

bool CollisionWorld::mayPair(const Entry& a, const Entry& b) const {
    if (a.proxy < 0 || b.proxy < 0) return false;  // free slots have none
    if (a.group != 0 && a.group == b.group) return false;
    if (!(a.mask & b.layerBit) || !(b.mask & a.layerBit)) return false;
    return a.host != b.host;
}

int CollisionWorld::treeFor(int group, bool pairs) {
    if (trees_.empty()) trees_.push_back(std::make_unique<Tree>());
    if (!pairs) {
        for (size_t i = 1; i < trees_.size(); ++i)
            if (!trees_[i]->pairs) return static_cast<int>(i);
        trees_.push_back(std::make_unique<Tree>());
        trees_.back()->pairs = false;
        return static_cast<int>(trees_.size() - 1);
    }
    if (group == 0 || members_[group] < kOwnTree) return 0;
    for (size_t i = 1; i < trees_.size(); ++i)
        if (trees_[i]->pairs && trees_[i]->group == group) return static_cast<int>(i);
    trees_.push_back(std::make_unique<Tree>());
    trees_.back()->group = group;
    return static_cast<int>(trees_.size() - 1);
}

void CollisionWorld::dropProxy(Entry& e) {
    if (e.proxy < 0) return;
    ++proxyEpoch_;
    e.changed = true;
    Tree& t = *trees_[static_cast<size_t>(e.tree)];
    t.tree.DestroyProxy(e.proxy);
    if (t.pairs && e.group != 0 && --members_[e.group] == 0) members_.erase(e.group);
    e.proxy = -1;
}

void CollisionWorld::sync(Entry& e, int slot) {
    const Collider& c = *e.collider;
    const uint32_t bit = Physics::layerBit(c.object().layer);
    const LayerMask mask = c.contacts ? c.mask : 0;
    if (bit != e.layerBit || mask != e.mask || c.contactGroup != e.group) {
        // Into its new group's tree, or between the pairing trees and the one that never pairs.
        if (c.contactGroup != e.group || (mask != 0) != (e.mask != 0)) dropProxy(e);
        if (bit != e.layerBit) ++proxyEpoch_;
        e.layerBit = bit;
        e.mask = mask;
        e.group = c.contactGroup;
        e.requery = true;
        e.changed = true;
    }
    e.movesSeen = c.object().moves();
    ++resyncs_;
    const Affine m = collision::worldMatrixOf(c.object());
    const bool same = e.placed && c.shape == e.placedKind && c.offset == e.placedOffset && c.size == e.placedSize &&
                      c.radius == e.placedRadius && m.a == e.placedBy.a && m.b == e.placedBy.b && m.c == e.placedBy.c &&
                      m.d == e.placedBy.d && m.tx == e.placedBy.tx && m.ty == e.placedBy.ty;
    // Standing still (walls, towers, every hidden-then-unmoved pool entry since it joined):
    // its shape, box and proxy stand too, unless its filter took the proxy away.
    if (same && (e.proxy >= 0 || e.shape.empty())) return;
    e.changed = true;
    e.placed = true;
    e.placedBy = m;
    e.placedKind = c.shape;
    e.placedOffset = c.offset;
    e.placedSize = c.size;
    e.placedRadius = c.radius;
    const b2Vec2 before = e.box.GetCenter();
    e.shape = collision::placeShape(c.shape, c.offset, c.size, c.radius, m);
    const b2AABB box = e.shape.empty() ? kNoBox : e.shape.bounds();
    if (e.shape.empty() || !finite(box)) {
        e.shape.count = 0;
        e.box = kNoBox;
        dropProxy(e);
        return;
    }
    e.box = box;
    if (e.proxy < 0) {
        const bool pairs = e.mask != 0;
        e.tree = treeFor(e.group, pairs);
        b2DynamicTree& t = trees_[static_cast<size_t>(e.tree)]->tree;
        // No move yet: no margin.
        e.proxy = t.CreateProxy(fatten(box, b2Vec2(0, 0)), reinterpret_cast<void*>(static_cast<intptr_t>(slot)));
        if (pairs && e.group != 0) ++members_[e.group];
        e.fat = t.GetFatAABB(e.proxy);
        e.requery = true;
        ++proxyEpoch_;
    } else if (!e.fat.Contains(box)) {
        b2DynamicTree& t = trees_[static_cast<size_t>(e.tree)]->tree;
        if (t.MoveProxy(e.proxy, fatten(box, box.GetCenter() - before), b2Vec2(0, 0))) e.requery = true;
        e.fat = t.GetFatAABB(e.proxy);
        ++proxyEpoch_;
    }
}

bool CollisionWorld::changedSince(const Entry& e) const {
    const Collider& c = *e.collider;
    return !e.placed || e.host->moves() != e.movesSeen || Physics::layerBit(e.host->layer) != e.layerBit || (c.contacts ? c.mask : 0) != e.mask ||
           c.contactGroup != e.group || c.shape != e.placedKind || c.offset != e.placedOffset ||
           c.size != e.placedSize || c.radius != e.placedRadius;
}

void CollisionWorld::syncAll() {
    ++version_;
    hasExtent_ = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Entry& e = slots_[i];
        // The colliders and objects lie all over the heap: their reads are the cost of a slot
        // that stood still, so a few slots ahead are asked for early.
        if (i + 4 < slots_.size() && slots_[i + 4].collider) {
            __builtin_prefetch(slots_[i + 4].collider);
            __builtin_prefetch(&slots_[i + 4].host->layer);
        }
        if (!e.collider) continue;
        // Unmoved, its fields as they were: sync would find its shape, box and proxy standing.
        if (changedSince(e)) sync(e, static_cast<int>(i));
        if (e.proxy < 0) continue;
        if (hasExtent_) extent_.Combine(e.box);
        else extent_ = e.box;
        hasExtent_ = true;
    }
    syncedFrame_ = Time::frameCount();
    dirty_ = false;
}

void CollisionWorld::syncForQueries() {
    if (stepping_ || (!dirty_ && syncedFrame_ == Time::frameCount())) return;
    syncAll();
}

const std::vector<CollisionWorld::Few>* CollisionWorld::fewOn(LayerMask mask) {
    const LayerList* l = fewList(mask);
    return l ? &l->slots : nullptr;
}

const CollisionWorld::LayerList* CollisionWorld::fewList(LayerMask mask) {
    auto it = std::find_if(layerLists_.begin(), layerLists_.end(), [&](const LayerList& l) { return l.mask == mask; });
    if (it == layerLists_.end()) {
        layerLists_.push_back({});
        it = layerLists_.end() - 1;
        it->mask = mask;
    }
    LayerList& l = *it;
    if (l.epoch != proxyEpoch_ || l.liveEpoch != Scene::liveEpoch()) {
        l.epoch = proxyEpoch_;
        l.liveEpoch = Scene::liveEpoch();
        l.slots.clear();
        l.lox.clear();
        l.loy.clear();
        l.hix.clear();
        l.hiy.clear();
        l.few = true;
        for (size_t i = 0; i < slots_.size() && l.few; ++i) {
            const Entry& e = slots_[i];
            if (!e.collider || e.proxy < 0 || !(e.layerBit & mask) || !e.collider->isLive()) continue;
            l.slots.push_back({e.fat, static_cast<int>(i)});
            l.lox.push_back(e.fat.lowerBound.x);
            l.loy.push_back(e.fat.lowerBound.y);
            l.hix.push_back(e.fat.upperBound.x);
            l.hiy.push_back(e.fat.upperBound.y);
            l.few = l.slots.size() <= kFewColliders;
        }
        // Boxes that meet nothing, up to a multiple of four (forFewMeeting reads four at a time).
        constexpr float kInf = std::numeric_limits<float>::infinity();
        while (l.lox.size() % 4 != 0) {
            l.lox.push_back(kInf);
            l.loy.push_back(kInf);
            l.hix.push_back(-kInf);
            l.hiy.push_back(-kInf);
        }
    }
    return l.few ? &l : nullptr;
}

const std::vector<CollisionWorld::Near>* CollisionWorld::buildNear(b2Vec2 origin, LayerMask mask) {
    NearList& n = nearList();
    if (n.world != this || n.mask != mask || n.origin.x != origin.x || n.origin.y != origin.y || n.epoch != proxyEpoch_ ||
        n.liveEpoch != Scene::liveEpoch()) {
        n.world = this;
        n.mask = mask;
        n.origin = origin;
        n.epoch = proxyEpoch_;
        n.liveEpoch = Scene::liveEpoch();
        n.run = 1;
        n.ready = false;
        return nullptr;
    }
    if (++n.run < kNearRun) return nullptr;
    const std::vector<Few>* few = fewOn(mask);
    if (!few || few->size() > kFewColliders) {
        n.run = -1 << 30;  // not few: not asked again from this point
        return nullptr;
    }
    // Sorted by gap, then by slot (the list is by slot): a gap's bits order as the gap does.
    uint64_t keys[kFewColliders];
    size_t count = 0;
    for (const Few& f : *few) {
        const float dx = std::max({f.fat.lowerBound.x - origin.x, 0.0f, origin.x - f.fat.upperBound.x});
        const float dy = std::max({f.fat.lowerBound.y - origin.y, 0.0f, origin.y - f.fat.upperBound.y});
        const float gap2 = dx * dx + dy * dy;
        uint32_t bits;
        std::memcpy(&bits, &gap2, sizeof bits);
        keys[count] = (static_cast<uint64_t>(bits) << 32) | count;
        ++count;
    }
    std::sort(keys, keys + count);
    n.slots.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint64_t k = keys[i];
        const Few& f = (*few)[k & 0xffffffffu];
        float gap2;
        const uint32_t bits = static_cast<uint32_t>(k >> 32);
        std::memcpy(&gap2, &bits, sizeof gap2);
        n.slots.push_back({gap2, f.slot, f.fat});
    }
    n.ready = true;
    return &n.slots;
}

// Both counts only grow: their sum changes whenever either does.
uint64_t CollisionWorld::version() const { return version_ + Scene::liveEpoch(); }

float CollisionWorld::reachLimit(b2Vec2 origin) const {
    if (!hasExtent_) return 0;
    const float dx = std::max(std::fabs(extent_.lowerBound.x - origin.x), std::fabs(extent_.upperBound.x - origin.x));
    const float dy = std::max(std::fabs(extent_.lowerBound.y - origin.y), std::fabs(extent_.upperBound.y - origin.y));
    return std::sqrt(dx * dx + dy * dy) + 1;
}

// Candidates are the pairs whose fat boxes meet. A fat box changes only when the tree
// re-inserts its proxy, so only those proxies (and changed filters) look for new partners.
void CollisionWorld::updatePairs(std::vector<uint64_t>& touching) {
    struct Finder {
        CollisionWorld* w;
        const b2DynamicTree* t;
        int slot;
        bool QueryCallback(int32 proxy) {
            const int j = slotOf(*t, proxy);
            if (j != slot && w->mayPair(w->slots_[static_cast<size_t>(slot)], w->slots_[static_cast<size_t>(j)]))
                w->fresh_.push_back(key(slot, j));
            return true;
        }
    };
    fresh_.clear();
    for (size_t i = 0; i < slots_.size(); ++i) {
        Entry& e = slots_[i];
        if (!e.collider || !e.requery) continue;
        e.requery = false;
        if (e.proxy < 0 || e.mask == 0) continue;  // one that never pairs looks for no partner
        for (auto& tree : trees_) {
            if (!tree->pairs || (tree->group != 0 && tree->group == e.group)) continue;
            Finder f{this, &tree->tree, static_cast<int>(i)};
            tree->tree.Query(&f, e.fat);
        }
    }
    std::sort(fresh_.begin(), fresh_.end());
    fresh_.erase(std::unique(fresh_.begin(), fresh_.end()), fresh_.end());

    // One pass over the old candidates and the new (both sorted): the old ones still holding
    // and the new ones stay candidates, and those whose shapes meet are touching.
    // An old candidate whose two entries are unchanged since the last update (a crowd standing
    // still, walls) keeps its filters, fat boxes and shapes, so its last answer.
    scratch_.clear();
    scratchTouching_.clear();
    touching.clear();
    auto consider = [&](uint64_t k, bool fresh, size_t old) {
        const Entry& a = slots_[static_cast<size_t>(first(k))];
        const Entry& b = slots_[static_cast<size_t>(second(k))];
        bool meet;
        if (!fresh && !a.changed && !b.changed && !retestAll_) {
            meet = candTouching_[old] != 0;
        } else {
            if (!fresh && !(mayPair(a, b) && b2TestOverlap(a.fat, b.fat))) return;
            meet = collision::overlap(a.shape, a.box, b.shape, b.box);
        }
        scratch_.push_back(k);
        scratchTouching_.push_back(meet);
        if (meet) touching.push_back(k);
    };
    size_t i = 0, j = 0;
    while (i < candidates_.size() || j < fresh_.size()) {
        if (j == fresh_.size() || (i < candidates_.size() && candidates_[i] < fresh_[j])) {
            consider(candidates_[i], false, i);
            ++i;
        } else {
            if (i < candidates_.size() && candidates_[i] == fresh_[j]) ++i;
            consider(fresh_[j++], true, 0);
        }
    }
    candidates_.swap(scratch_);
    candTouching_.swap(scratchTouching_);
    for (Entry& e : slots_) e.changed = false;
}

void CollisionWorld::step(Scene&) {
    if (stepping_ || dispatching_) {
        logError("the collision step was called from a contact handler; skipped");
        return;
    }
    const float dt = Time::deltaTime();
    stepping_ = true;
    if (dt > 0) {
        // Siblings share a parent; its linear part does not change while its children move.
        const Object* lastParent = nullptr;
        Affine toParent;
        // A collider keeps its slot only while shown (it leaves on OnHide, disabled or hidden):
        // while no object anywhere was doomed or changed scene, only the slots joined since
        // need the look.
        const bool allAgain = Object::outOfPlayEpoch() != liveSeenAt_;
        for (size_t i = 0; i < slots_.size(); ++i) {
            Entry& e = slots_[i];
            if (!e.collider) continue;
            // Destroyed since the last step (removal comes later in the frame): out of play now.
            if (allAgain || !e.liveSeen) {
                if (!objectLive(*e.host) || !e.collider->enabled()) {
                    remove(static_cast<int>(i), false);
                    continue;
                }
                e.liveSeen = true;
            }
            const Vec2 v = e.collider->velocity;
            if (v.x == 0 && v.y == 0) continue;
            // In the parent's frame: the world step through the inverse of its linear part.
            Object& o = e.collider->object();
            Vec2 d{v.x * dt, v.y * dt};
            if (const Object* p = o.parent()) {
                if (p != lastParent) {
                    lastParent = p;
                    toParent = collision::worldMatrixOf(*p).inverse();
                }
                d = toParent.applyVector(d);
            }
            o.setLocalPosition(o.localPosition() + Vec3{d.x, d.y, 0});
        }
        liveSeenAt_ = Object::outOfPlayEpoch();
    }
    syncAll();
    if (dt > 0) {
        updatePairs(next_);
        auto collider = [this](uint64_t k, bool a) { return slots_[static_cast<size_t>(a ? first(k) : second(k))].collider; };
        // Each side's count of touching pairs follows the pairs that end and begin.
        auto count = [this](uint64_t k, int by) {
            slots_[static_cast<size_t>(first(k))].touches += by;
            slots_[static_cast<size_t>(second(k))].touches += by;
        };
        // One walk over the old pairs and the new (both sorted): exits queue now, the enters
        // and then the stays after them, each in pair order.
        scratch_.clear();
        fresh_.clear();
        queue_.reserve(queue_.size() + next_.size() + touching_.size());
        {
            size_t i = 0, j = 0;
            while (i < touching_.size() || j < next_.size()) {
                if (j == next_.size() || (i < touching_.size() && touching_[i] < next_[j])) {
                    const uint64_t k = touching_[i++];
                    count(k, -1);
                    queue_.push_back({Kind::Exit, true, collider(k, true), collider(k, false)});
                } else if (i == touching_.size() || next_[j] < touching_[i]) {
                    scratch_.push_back(next_[j++]);
                } else {
                    fresh_.push_back(next_[j++]);
                    ++i;
                }
            }
        }
        enters_.clear();
        for (uint64_t k : scratch_) {
            Collider* a = collider(k, true);
            Collider* b = collider(k, false);
            count(k, 1);
            enters_.push_back({std::min<const Collider*>(a, b), std::max<const Collider*>(a, b), queue_.size()});
            queue_.push_back({Kind::Enter, true, a, b});
        }
        std::sort(enters_.begin(), enters_.end());
        for (uint64_t k : fresh_) queue_.push_back({Kind::Stay, true, collider(k, true), collider(k, false)});
        touching_.swap(next_);
        for (int slot : late_) slots_[static_cast<size_t>(slot)].late = false;
        late_.clear();
        removalsAtDiff_ = removals_;
        liveAtDiff_ = Scene::liveEpoch();
        outAtDiff_ = Object::outOfPlayEpoch();
    }
    stepping_ = false;
    dispatch();
}

// --- dispatch --------------------------------------------------------------------------------

bool CollisionWorld::enterPending(const Collider* a, const Collider* b) const {
    if (!dispatching_) return false;
    // Only the step queues enters, one per pair; a blanked one (a side destroyed) is no longer
    // that pair's.
    const EnterAt want{std::min(a, b), std::max(a, b), 0};
    const auto it = std::lower_bound(enters_.begin(), enters_.end(), want);
    if (it == enters_.end() || it->lo != want.lo || it->hi != want.hi || it->index < pendingFrom_) return false;
    const Event& ev = queue_[it->index];
    return ev.kind == Kind::Enter && ((ev.a == a && ev.b == b) || (ev.a == b && ev.b == a));
}

bool CollisionWorld::touchingNow(const Collider& a, const Collider& b) const {
    if (a.slot_.index < 0 || b.slot_.index < 0) return false;
    // Neither left since: both sit in the slots the step paired, and the pair stands.
    const bool now = !slots_[static_cast<size_t>(a.slot_.index)].late && !slots_[static_cast<size_t>(b.slot_.index)].late;
    assert(now == std::binary_search(touching_.begin(), touching_.end(), key(a.slot_.index, b.slot_.index)));
    return now;
}

// Handlers may hide, destroy or create objects, or grow the queue: the queue is read by index,
// and an event whose collider was destroyed is blanked (forget) and goes no further.
void CollisionWorld::dispatch() {
    if (dispatching_) return;
    dispatching_ = true;
    for (size_t i = 0; i < queue_.size(); ++i) {
        pendingFrom_ = i;
        const Event ev = queue_[i];
        if (!ev.a) continue;
        // A side destroyed by an earlier handler leaves play here, as the step would retire it
        // (a side hidden has left already; nothing else left play while no object anywhere was
        // doomed or changed scene).
        if (Object::outOfPlayEpoch() != outAtDiff_)
            for (Collider* c : {ev.a, ev.b})
                if (c->slot_.index >= 0 && !c->isLive()) remove(c->slot_.index, false);
        // Enters and stays of pairs that ended since they were queued are void (none did while
        // no pair was removed since the step queued them).
        if (ev.kind != Kind::Exit && removals_ != removalsAtDiff_ && !touchingNow(*ev.a, *ev.b)) continue;
        // The bulk of the queue: stays between objects that never listen for them.
        if (ev.kind == Kind::Stay && !((ev.a->object().hooks() | ev.b->object().hooks()) & kHookContactStay)) continue;
        pendingFrom_ = i + 1;
        deliver(i, true);
        deliver(i, false);
    }
    queue_.clear();
    enters_.clear();
    pendingFrom_ = 0;
    dispatching_ = false;
}

void CollisionWorld::deliver(size_t event, bool toA) {
    const Collider* first = toA ? queue_[event].a : queue_[event].b;
    if (!first) return;
    const Kind kind = queue_[event].kind;
    const uint8_t hook = kind == Kind::Enter ? kHookContactEnter : kind == Kind::Stay ? kHookContactStay : kHookContactExit;
    // No behaviour of the object has this hook: nothing would run.
    if (!(first->object().hooks() & hook)) return;
    // Behaviours added by a handler hear from the next event on.
    const size_t count = first->object().behaviours().size();
    // Asked again whenever a hook changed liveness anywhere: it may hide its object. Until
    // then the step's own events are between live sides.
    bool live = (queue_[event].live && Scene::liveEpoch() == liveAtDiff_) || objectLive(first->object());
    for (size_t k = 0; k < count && live; ++k) {
        const Event ev = queue_[event];
        if (!ev.a) return;
        Collider& self = toA ? *ev.a : *ev.b;
        Collider& other = toA ? *ev.b : *ev.a;
        const auto& list = self.object().behaviours();
        if (k >= list.size()) return;
        Behaviour* b = list[k].get();
        // The collider's own hooks are empty (final), and so are the ones a class never
        // implemented: nothing to call, nothing changed.
        if (b == &self || !(b->hooks() & hook) || !b->enabled()) continue;
        const uint64_t before = Scene::liveEpoch();
        switch (ev.kind) {
            case Kind::Enter: b->OnContactEnter(other); break;
            case Kind::Stay: b->OnContactStay(other); break;
            case Kind::Exit: b->OnContactExit(other); break;
        }
        if (queue_[event].a && Scene::liveEpoch() != before) live = objectLive(self.object());
    }
}

}  // namespace eng
