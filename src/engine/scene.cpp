#include "engine/scene.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/log.h"
#include "engine/ui.h"

namespace eng {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { clear(); }

Object* Scene::addRoot(std::unique_ptr<Object> root) {
    Object* raw = root.get();
    raw->parent_ = nullptr;
    raw->moved();
    roots_.push_back(std::move(root));
    raw->setScene(this);
    touchStructure();
    raw->propagateActivity(false);
    return raw;
}

Object* Scene::createRoot(std::string name) { return addRoot(std::make_unique<Object>(std::move(name))); }

Object* Scene::findRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

Object* Scene::find(std::string_view path) const {
    const size_t sep = path.find(" / ");
    Object* r = findRoot(path.substr(0, sep));
    if (!r || sep == std::string_view::npos) return r;
    return r->find(path.substr(sep + 3));
}

void Scene::visit(const std::function<bool(Object&)>& fn) const {
    std::function<void(Object&)> walk = [&](Object& o) {
        if (!fn(o)) return;
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

std::vector<Object*> Scene::findAllByName(std::string_view name, bool activeOnly) const {
    std::vector<Object*> out;
    visit([&](Object& o) {
        if (activeOnly && !o.activeSelf()) return false;
        if (o.name() == name) out.push_back(&o);
        return true;
    });
    return out;
}

std::vector<Object*> Scene::findAllByTag(std::string_view tag, bool activeOnly) const {
    std::vector<Object*> out;
    visit([&](Object& o) {
        if (activeOnly && !o.activeSelf()) return false;
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

void Scene::collectLive(std::vector<Behaviour*>& out) const {
    out.clear();
    // Explicit stack, children pushed in reverse so they come out in order.
    std::vector<Object*> stack;
    for (size_t i = roots_.size(); i-- > 0;) stack.push_back(roots_[i].get());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf() || o->pendingDestroy()) continue;
        for (auto& b : o->behaviours())
            if (b->enabled() && b->begun_) out.push_back(b.get());
        for (size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
    }
}

void Scene::collectTicks(Object* from, std::vector<Behaviour*>& out, std::vector<Sleeper>& sleeping, size_t base) {
    stack_.clear();
    stack_.push_back(from);
    while (!stack_.empty()) {
        Object* o = stack_.back();
        stack_.pop_back();
        if (!o->active_ || o->doomed_ || !o->tickBelow_) continue;
        if (o->hooks_ & kHookTick)
            for (auto& b : o->behaviours_)
                if (b->enabled_ && b->begun_ && (b->hooks_ & kHookTick)) {
                    if (b->asleep_) sleeping.push_back({b.get(), base + out.size()});
                    else out.push_back(b.get());
                }
        for (size_t i = o->children_.size(); i-- > 0;)
            if (o->children_[i]->tickBelow_) stack_.push_back(o->children_[i].get());
    }
}

void Scene::refreshLive() {
    if (ticksStale_) {
        ticks_.clear();
        sleeping_.clear();
        for (auto& r : roots_) collectTicks(r.get(), ticks_, sleeping_, 0);
        ticksStale_ = false;
        mend_.clear();
        moved_.clear();
        return;
    }
    if (!moved_.empty()) dropMoved();
    for (Object* o : mend_) mendTicks(o);
    mend_.clear();
}

void Scene::dropMoved() {
    movedOut_.clear();
    for (Object* m : moved_) {
        stack_.clear();
        stack_.push_back(m);
        while (!stack_.empty()) {
            Object* o = stack_.back();
            stack_.pop_back();
            for (auto& b : o->behaviours_) movedOut_.push_back(b.get());
            for (auto& c : o->children_) stack_.push_back(c.get());
        }
    }
    moved_.clear();
    std::sort(movedOut_.begin(), movedOut_.end());
    auto out = [&](Behaviour* b) { return std::binary_search(movedOut_.begin(), movedOut_.end(), b); };
    // Each sleeper stands before as many of the entries that stay as stood before it.
    size_t j = 0, kept = 0;
    for (Sleeper& s : sleeping_) {
        for (; j < s.at; ++j) kept += out(ticks_[j]) ? 0 : 1;
        s.at = kept;
    }
    std::erase_if(ticks_, out);
    std::erase_if(sleeping_, [&](const Sleeper& s) { return out(s.b); });
}

void Scene::chainTo(Object* o, std::vector<Object*>& out) {
    out.clear();
    for (; o; o = o->parent_) out.push_back(o);
    std::reverse(out.begin(), out.end());
}

void Scene::mendTicks(Object* o) {
    chainTo(o, chainOf_);
    // Outside the tree (its tree taken out of the scene): the lists hold nothing of it.
    if (rootIndex(chainOf_.front()) < 0) return;
    bool live = o->tickBelow_;
    for (const Object* a : chainOf_) live = live && a->active_ && !a->doomed_;
    // Where an object stands against the subtree of `o` in scene order (depth first): -1
    // before it, 0 inside, 1 after. The lists are in that order, so the subtree's entries are
    // one run of each.
    auto side = [&](Object* h) {
        chainTo(h, chainAt_);
        size_t i = 0;
        const size_t n = std::min(chainAt_.size(), chainOf_.size());
        while (i < n && chainAt_[i] == chainOf_[i]) ++i;
        if (i == chainOf_.size()) return 0;
        if (i == chainAt_.size()) return -1;  // an ancestor comes before what is below it
        // Two siblings: whichever comes first among their parent's children (or the roots).
        const Object* a = chainAt_[i];
        const Object* b = chainOf_[i];
        if (i == 0) {
            for (auto& r : roots_)
                if (r.get() == a || r.get() == b) return r.get() == a ? -1 : 1;
        } else {
            for (auto& c : chainOf_[i - 1]->children_)
                if (c.get() == a || c.get() == b) return c.get() == a ? -1 : 1;
        }
        return 1;
    };
    // The subtree's run in a list in scene order. A subtree's runs are short (an object's few
    // parts): found from their start one by one.
    auto runOf = [&](auto& list, auto hostOf) {
        const auto from = std::partition_point(list.begin(), list.end(), [&](const auto& e) { return side(hostOf(e)) < 0; });
        auto to = from;
        while (to != list.end() && side(hostOf(*to)) == 0) ++to;
        return std::pair{from, to};
    };
    const auto [lo, hi] = runOf(ticks_, [](Behaviour* b) { return b->host_; });
    const auto [slo, shi] = runOf(sleeping_, [](const Sleeper& s) { return s.b->host_; });
    const size_t first = static_cast<size_t>(lo - ticks_.begin());
    mendScratch_.clear();
    mendSleeping_.clear();
    if (live) collectTicks(o, mendScratch_, mendSleeping_, first);
    // Those after the run stand before the same entries, moved by the run's change of length.
    const size_t removed = static_cast<size_t>(hi - lo);
    for (auto it = shi; it != sleeping_.end(); ++it) it->at = it->at - removed + mendScratch_.size();
    const auto at = sleeping_.erase(slo, shi);
    sleeping_.insert(at, mendSleeping_.begin(), mendSleeping_.end());
    // Most mends trade a run for one as long (an object hidden and another shown) or empty one.
    const auto tat = ticks_.erase(lo, hi);
    ticks_.insert(tat, mendScratch_.begin(), mendScratch_.end());
}

void Scene::sleepChanged(Behaviour* b) {
    mendTicksBelow(b->host_);
    if (b->asleep_ || passAt_ == SIZE_MAX) return;
    // Woken during the pass: one that was asleep and live as the pass began ticks at its place
    // if the pass has not gone by it yet.
    for (size_t k = 0; k < sleeping_.size(); ++k) {
        if (sleeping_[k].b != b) continue;
        const size_t at = sleeping_[k].at;
        if (at <= passAt_) return;
        ticks_.insert(ticks_.begin() + static_cast<std::ptrdiff_t>(at), b);
        for (size_t j = k + 1; j < sleeping_.size(); ++j) ++sleeping_[j].at;
        return;
    }
}

namespace {
// Marks a hook loop over the cached lists, so a behaviour destroyed meanwhile is blanked in them.
struct Walking {
    int& n;
    explicit Walking(int& count) : n(count) { ++n; }
    ~Walking() { --n; }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;
};
}  // namespace

void Scene::queueBegin(Behaviour* b) {
    if (std::find(pendingBegin_.begin(), pendingBegin_.end(), b) == pendingBegin_.end()) pendingBegin_.push_back(b);
}

bool Scene::runBegins() {
    if (pendingBegin_.empty()) return false;
    bool ran = false;
    // OnBegin may make more objects live; they begin in the same pass, still before any Tick.
    for (size_t i = 0; i < pendingBegin_.size(); ++i) {
        Behaviour* b = pendingBegin_[i];
        if (!b || b->begun_ || !b->isLive()) continue;
        b->begun_ = true;
        touchLiveBelow(b->host_, b->hooks_ & kHookTick);
        ran = true;
        b->OnBegin();
    }
    // Behaviours that were hidden again before their first frame wait for their next showing.
    std::vector<Behaviour*> keep;
    for (Behaviour* b : pendingBegin_)
        if (b && !b->begun_ && b->showing_) keep.push_back(b);
    pendingBegin_ = std::move(keep);
    return ran;
}

void Scene::runTicks() {
    if (walking_ > 0) {
        // Run again from inside a hook: a list of its own, so the outer loop's stays intact.
        std::vector<Behaviour*> list;
        collectLive(list);
        for (Behaviour* b : list)
            if (b->isLive() && (b->hooks_ & kHookTick) && !b->asleep_) b->Tick();
        return;
    }
    refreshLive();
    const Walking walk(walking_);
    const uint64_t at = tickVersion_;
    const uint64_t outAt = Object::outOfPlayEpoch();
    for (size_t i = 0; i < ticks_.size(); ++i) {
        passAt_ = i;
        Behaviour* b = ticks_[i];
        // A behaviour hidden or removed by an earlier Tick this frame is skipped (while nothing
        // that ticks changed, every one listed is still live; one still showing is, unless an
        // object was doomed or changed scene meanwhile).
        if (!b || b->asleep_) continue;
        if (tickVersion_ != at && !(b->showing_ && Object::outOfPlayEpoch() == outAt) && !b->isLive()) continue;
        b->Tick();
    }
    passAt_ = SIZE_MAX;
}

void Scene::placeOf(RoutineHost& h) const {
    std::vector<int>& out = h.place;
    out.clear();
    const Object* o = h.b->host_;
    const auto& list = o->behaviours_;
    h.index = 0;
    while (static_cast<size_t>(h.index) < list.size() && list[static_cast<size_t>(h.index)].get() != h.b) ++h.index;
    for (; o->parent_; o = o->parent_) out.push_back(o->siblingIndex());
    out.push_back(rootIndex(o));
    if (out.back() < 0) out.assign(1, -1);
    std::reverse(out.begin(), out.end());
}

void Scene::addRoutineHost(Behaviour* b) {
    if (b->routineHost_) return;
    b->routineHost_ = true;
    if (routineOrderAt_ != structure_) {
        // Places went stale with the tree; they are taken again before the next pass.
        routineHosts_.push_back({b, {}});
        return;
    }
    RoutineHost h{b, {}};
    placeOf(h);
    routineHosts_.insert(std::upper_bound(routineHosts_.begin(), routineHosts_.end(), h), std::move(h));
}

void Scene::removeRoutineHost(Behaviour* b) {
    if (!b->routineHost_) return;
    b->routineHost_ = false;
    for (auto it = routineHosts_.begin(); it != routineHosts_.end(); ++it)
        if (it->b == b) {
            routineHosts_.erase(it);
            break;
        }
    if (walking_ > 0) std::replace(routineScratch_.begin(), routineScratch_.end(), b, static_cast<Behaviour*>(nullptr));
}

void Scene::runRoutines() {
    if (routineHosts_.empty()) return;
    if (routineOrderAt_ != structure_) {
        for (RoutineHost& h : routineHosts_) placeOf(h);
        std::stable_sort(routineHosts_.begin(), routineHosts_.end());
        routineOrderAt_ = structure_;
    }
    // Only behaviours that had routines before this frame can have one ready (nothing resumes
    // in the frame it suspended in), so the hosts listed now are all the pass has to visit.
    std::vector<Behaviour*> local;
    std::vector<Behaviour*>& list = walking_ > 0 ? local : routineScratch_;
    list.clear();
    for (const RoutineHost& h : routineHosts_) list.push_back(h.b);
    {
        const Walking walk(walking_);
        for (size_t i = 0; i < list.size(); ++i) {
            Behaviour* b = list[i];
            if (!b || !b->begun_ || b->routines_.empty() || b->host_->scene() != this || !b->isLive()) continue;
            b->routines_.resume();
        }
    }
    // Hosts whose routines are over leave the list (hidden ones had theirs stopped).
    if (walking_ == 0)
        std::erase_if(routineHosts_, [](RoutineHost& h) {
            if (!h.b->routines_.empty()) return false;
            h.b->routineHost_ = false;
            return true;
        });
}

void Scene::queueDestroy(Object* o) { pendingDestroy_.push_back(o); }

void Scene::forget(Behaviour* b) {
    std::replace(pendingBegin_.begin(), pendingBegin_.end(), b, static_cast<Behaviour*>(nullptr));
    removeRoutineHost(b);
    touchLive();
    if (walking_ > 0) {
        std::replace(ticks_.begin(), ticks_.end(), b, static_cast<Behaviour*>(nullptr));
        for (Sleeper& s : sleeping_)
            if (s.b == b) s.b = nullptr;
    }
    // Called from the behaviour's destructor: its class is gone, so it is matched by address.
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (static_cast<Behaviour*>(canvases_[i]) == b) {
            canvases_.erase(canvases_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

void Scene::addCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
    canvases_.push_back(c);
    canvasesAt_ = ~uint64_t{0};
}

void Scene::removeCanvas(Canvas* c) {
    auto it = std::find(canvases_.begin(), canvases_.end(), c);
    if (it == canvases_.end()) return;
    canvases_.erase(it);
    canvasesAt_ = ~uint64_t{0};
}

const std::vector<Canvas*>& Scene::canvases() {
    if (canvasesAt_ == structure_) return canvasOrder_;
    // Scene order is the order of the paths of sibling indices from the roots. A canvas whose
    // tree was taken out of the scene (takeRoot) has no path and is left out.
    struct Keyed {
        std::vector<int> path;
        size_t index;  // among its object's behaviours (two canvases on one object)
        Canvas* c;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(canvases_.size());
    for (Canvas* c : canvases_) {
        Keyed k{{}, 0, c};
        const Object* o = c->host();
        const auto& list = o->behaviours();
        while (k.index < list.size() && list[k.index].get() != c) ++k.index;
        for (; o->parent(); o = o->parent()) k.path.push_back(o->siblingIndex());
        const int root = rootIndex(o);
        if (root < 0) continue;
        k.path.push_back(root);
        std::reverse(k.path.begin(), k.path.end());
        keyed.push_back(std::move(k));
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b) { return a.path != b.path ? a.path < b.path : a.index < b.index; });
    canvasOrder_.clear();
    for (const Keyed& k : keyed) canvasOrder_.push_back(k.c);
    canvasesAt_ = structure_;
    return canvasOrder_;
}

void Scene::sendRemoved(Object& o) {
    // Only behaviours that were ever created hear of their removal.
    for (auto& b : o.behaviours())
        if (b->created_) b->OnRemoved();
    for (size_t i = 0; i < o.childCount(); ++i) sendRemoved(*o.child(i));
}

void Scene::runRemovals() {
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (Object* o : batch) {
            // An ancestor in the same batch may have taken it already.
            bool ancestorDoomed = false;
            for (Object* p = o->parent(); p; p = p->parent())
                if (p->pendingDestroy()) ancestorDoomed = true;
            if (ancestorDoomed) continue;
            o->sendHide();
            sendRemoved(*o);
            if (Object* parent = o->parent()) {
                auto& v = parent->children_;
                for (auto it = v.begin(); it != v.end(); ++it)
                    if (it->get() == o) { v.erase(it); break; }
            } else {
                takeRoot(o).reset();
            }
            touchStructure();
        }
    }
}

void Scene::sendPause(bool paused) {
    collectLive(scratch_);
    auto list = scratch_;
    for (Behaviour* b : list)
        if (b && b->isLive()) b->OnPauseChange(paused);
}

void Scene::sendFocus(bool focused) {
    collectLive(scratch_);
    auto list = scratch_;
    for (Behaviour* b : list)
        if (b && b->isLive()) b->OnFocusChange(focused);
}

void Scene::sendQuit() {
    collectLive(scratch_);
    auto list = scratch_;
    for (Behaviour* b : list)
        if (b && b->isLive()) b->OnQuit();
}

int Scene::rootIndex(const Object* o) const {
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == o) return static_cast<int>(i);
    return -1;
}

void Scene::setRootIndex(Object* o, int index) {
    const int from = rootIndex(o);
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(roots_.size()) - 1);
    auto moving = std::move(roots_[static_cast<size_t>(from)]);
    roots_.erase(roots_.begin() + from);
    roots_.insert(roots_.begin() + index, std::move(moving));
    touchStructure();
}

std::unique_ptr<Object> Scene::takeRoot(Object* o) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == o) {
            auto out = std::move(*it);
            roots_.erase(it);
            touchStructure();
            return out;
        }
    return nullptr;
}

void Scene::clear() {
    for (auto& r : roots_) r->sendHide();
    for (auto& r : roots_) sendRemoved(*r);
    pendingBegin_.clear();
    pendingDestroy_.clear();
    auto doomed = std::move(roots_);
    roots_.clear();
    doomed.clear();
    touchStructure();
}

}  // namespace eng
