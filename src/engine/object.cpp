/*
 * Maintains a tree in which each parent owns its children and behaviours, and keeps transforms,
 * scene registration and lifecycle hooks in step as the tree changes. Putting an object under a
 * new parent moves ownership first, then the scene pointer through setScene(), and calls
 * propagateActivity() last, so hooks see the finished tree. Without a scene no create, show or
 * hide hook runs, which lets clones be assembled detached. destroy() only marks and queues the
 * object, but handles to it stop resolving at once.
 */
#include "engine/object.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace eng {

Object::Object(std::string name) : name_(std::move(name)) {}

namespace {
// Handle slots: the object in each (nullptr once it is gone) and the slots free for reuse. Made
// once and never freed, so objects destroyed during static teardown still find it. Objects
// live on the main thread, like the rest of the scene.
struct HandleSlots {
    std::vector<Object*> at;
    std::vector<uint32_t> free;
};
HandleSlots& handleSlots() {
    static auto* slots = new HandleSlots;
    return *slots;
}
}  // namespace

Object::~Object() {
    // Children go before behaviours, and both go while the name, the parent pointer and the handle
    // slot are still intact, so their destructors can still reach this object.
    children_.clear();
    behaviours_.clear();
    if (slot_ != kNoSlot) {
        HandleSlots& t = handleSlots();
        t.at[slot_] = nullptr;
        t.free.push_back(slot_);
    }
}

// A slot is taken on the first request only, so objects nobody holds a handle to cost no table
// entry. The most recently freed slot is reused first: with three entries and slot 1 free the
// result is 1, with none free it is 3 and the table grows.
uint32_t Object::handleSlot() const {
    if (slot_ != kNoSlot) return slot_;
    HandleSlots& t = handleSlots();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
        t.at[slot_] = const_cast<Object*>(this);
    } else {
        slot_ = static_cast<uint32_t>(t.at.size());
        t.at.push_back(const_cast<Object*>(this));
    }
    return slot_;
}

// Yields null for an unknown slot, an emptied or reused one, a different life, or an object
// already marked by destroy(). Passing kAnyLife skips only the life check, so such a handle
// survives a return to the pool.
Object* Object::resolve(uint32_t slot, uint64_t serial, uint32_t life) {
    const HandleSlots& t = handleSlots();
    if (slot >= t.at.size()) return nullptr;
    Object* o = t.at[slot];
    // A reused slot holds another object: its serial tells it apart.
    if (!o || o->serial_ != serial || (life != kAnyLife && o->life_ != life) || o->doomed_) return nullptr;
    return o;
}

std::string Object::path() const {
    if (!parent_) return name_;
    return parent_->path() + " / " + name_;
}

Object* Object::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Walks one level per " / "-separated part, starting below this object, so its own name is not
// part of the path: from the root of "A / B / C", C is found with "B / C". Among siblings of equal
// name the first wins, and there is no backtracking into the second if a later part is missing.
Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    size_t pos = 0;
    while (cur) {
        const size_t sep = path.find(" / ", pos);
        const std::string_view part = path.substr(pos, sep == std::string_view::npos ? std::string_view::npos : sep - pos);
        cur = cur->findChild(part);
        if (sep == std::string_view::npos) break;
        pos = sep + 3;
    }
    return const_cast<Object*>(cur);
}

// Depth first: the whole subtree of an earlier child is searched before the next child's own name
// is looked at, so a deep match can win over a shallower one.
Object* Object::findDescendant(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (auto* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

// Looks at the active flags alone; being in a scene or waiting for destruction is not considered,
// so callers test those separately.
bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

// Starts at the parent, so an object is not its own descendant; setParent() has to test that case
// itself.
bool Object::isDescendantOf(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

namespace {
Canvas* asCanvas(Behaviour* b) {
    return b->hasComponentTag(Canvas::componentTag()) ? static_cast<Canvas*>(b) : nullptr;
}
}  // namespace

// Children are visited even when the scene is unchanged here. The scene pointer is replaced only
// after the loop, because the canvases must first be taken out of the old scene.
void Object::setScene(Scene* s) {
    if (s != scene_) ++outOfPlay_;
    if (s != scene_)
        for (auto& b : behaviours_) {
            if (Canvas* c = asCanvas(b.get())) {
                if (scene_) scene_->removeCanvas(c);
                if (s) s->addCanvas(c);
            }
            if (b->routineHost_) {
                scene_->removeRoutineHost(b.get());
                if (s) s->addRoutineHost(b.get());
            }
        }
    scene_ = s;
    for (auto& c : children_) c->setScene(s);
}

Object* Object::addChild(std::unique_ptr<Object> child) {
    Object* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->moved();
    // The subtree may have been built detached with ticking behaviours in it, so the new ancestors
    // must learn of them here.
    if (raw->tickBelow_) markTickBelow();
    raw->setScene(scene_);
    if (scene_) scene_->touchStructure();
    // Must come after setScene(): without a scene pointer this returns at once and the hooks would
    // not be sent.
    raw->propagateActivity(false);
    return raw;
}

Object* Object::createChild(std::string name) { return addChild(std::make_unique<Object>(std::move(name))); }

int Object::siblingIndex() const {
    if (!parent_) return scene_ ? scene_->rootIndex(this) : 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Object::setSiblingIndex(int index) {
    if (!parent_) {
        if (scene_) scene_->setRootIndex(this, index);
        return;
    }
    auto& v = parent_->children_;
    const int from = siblingIndex();
    if (from < 0) return;
    // The index is the place the object ends up at, since it is taken out before being put back:
    // in [A, B, C], moving A to 2 gives [B, C, A]. The vector holds at least this object, so the
    // clamp range is valid.
    index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
    auto moving = std::move(v[static_cast<size_t>(from)]);
    v.erase(v.begin() + from);
    v.insert(v.begin() + index, std::move(moving));
    if (scene_) scene_->touchStructure();
}

void Object::setParent(Object* newParent, bool keepWorld) {
    // Already being where asked is a no-op; for a null parent that means being a root of the scene
    // or having no scene.
    if (newParent == parent_ && (newParent || !scene_ || scene_->rootIndex(this) >= 0)) return;
    // Refused because the object would end up owning itself through a cycle, and the upward parent
    // walks would not end.
    if (newParent == this || (newParent && newParent->isDescendantOf(this))) {
        logError("cannot put \"%s\" under its own descendant", name_.c_str());
        return;
    }
    Scene* const oldScene = scene_;
    const bool wasLive = activeInHierarchy() && scene_;
    // The world values must be read before detaching, since they depend on the old ancestors.
    const Affine world = worldMatrix();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    std::unique_ptr<Object> self;
    if (parent_) {
        auto& v = parent_->children_;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->get() == this) { self = std::move(*it); v.erase(it); break; }
    } else if (scene_) {
        self = scene_->takeRoot(this);
    }
    if (!self) {
        logError("\"%s\" is owned by nothing and cannot be moved", name_.c_str());
        return;
    }
    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    parent_ = nullptr;
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
        setScene(newParent->scene_);
    } else if (targetScene) {
        targetScene->addRoot(std::move(self));
    }
    moved();
    if (parent_ && tickBelow_) parent_->markTickBelow();
    // Local values are solved against the new parent: a world rotation of 90 under a parent at 30
    // becomes 60, and a world scale of 6 under a parent scale of 2 becomes 3. An axis on which the
    // parent's scale is 0 cannot be divided and gets 0.
    if (keepWorld) {
        const Affine parentInv = parent_ ? parent_->worldMatrix().inverse() : Affine{};
        localPos_ = parentInv.apply({world.tx, world.ty, world.tz});
        const float parentRot = parent_ ? parent_->rotation() : 0.0f;
        localRot_ = worldRot - parentRot;
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    // Moved within its scene: the frame's lists are mended where it left and where it came.
    if (scene_ && scene_ == oldScene && parent_) {
        scene_->touchMoved(this);
    } else {
        if (scene_) scene_->touchStructure();
        if (oldScene && oldScene != scene_) oldScene->touchStructure();
    }
    propagateActivity(wasLive);
}

void Object::setActive(bool on) {
    if (active_ == on) return;
    const bool wasLive = activeInHierarchy() && scene_;
    active_ = on;
    // A subtree that holds nothing that ticks leaves the tick list as it is.
    if (scene_) scene_->touchLiveBelow(this, tickBelow_);
    propagateActivity(wasLive);
    // Given back to its pool: the next taker starts a new life (its hide hooks still saw this one).
    if (!on && pooled_ && ++life_ == kAnyLife) life_ = 0;
}

// Sends OnCreate/OnShow or OnHide to every behaviour in the subtree whose liveness changed.
void Object::propagateActivity(bool /*wasLive*/) {
    if (!scene_) return;
    if (activeInHierarchy()) sendShow();
    else sendHide();
}

// Parents are shown before children. The created_ and showing_ flags make repeated calls harmless:
// only behaviours still owed a hook get one.
void Object::sendShow() {
    if (!active_ || doomed_) return;
    // Index loops: a hook may add behaviours or children while we walk.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i].get();
        if (!b->created_) {
            // Flags are set before their hook runs, so a hook that toggles activity and re-enters
            // this walk does not receive the same call twice.
            b->created_ = true;
            b->OnCreate();
            if (!activeInHierarchy()) return;  // OnCreate hid us; OnHide is owed to nobody yet
        }
        if (b->enabled_ && !b->showing_) {
            b->showing_ = true;
            if (!b->begun_) scene_->queueBegin(b);
            b->OnShow();
            if (!activeInHierarchy()) return;
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->sendShow();
        if (!activeInHierarchy()) return;
    }
}

// Only behaviours that were shown are told, so one that never got OnShow gets no OnHide. Routines
// are stopped first, so OnHide runs with none left over from the shown period.
void Object::sendHide() {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i].get();
        if (b->showing_) {
            b->showing_ = false;
            b->routines_.stopAll();
            b->OnHide();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->sendHide();
}

void Object::markWorldStale() {
    worldStale_ = true;
    ++moves_;
    // A child already stale is passed over with its whole subtree, and its moves_ count stays as
    // it was. This relies on a stale object having only stale descendants, which holds because
    // refreshing one goes through its parent first.
    for (auto& c : children_)
        if (!c->worldStale_) c->markWorldStale();
}

void Object::refreshWorld() const {
    world_ = parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix();
    worldStale_ = false;
}

void Object::markTickBelow() {
    // The walk stops at the first marked ancestor, relying on everything above it being marked
    // too; addChild() and setParent() uphold this when they join subtrees.
    for (Object* o = this; o && !o->tickBelow_; o = o->parent_) o->tickBelow_ = true;
}

Vec3 Object::position() const {
    const Affine m = parent_ ? parent_->worldMatrix() : Affine{};
    return m.apply(localPos_);
}

void Object::setPosition(Vec3 world) {
    setLocalPosition(parent_ ? parent_->worldMatrix().inverse().apply(world) : world);
}

// Sums the local angles up the tree and wraps into 0 to 360: 350 under a parent at 20 gives 370
// and so 10, while a sum of -30 gives 330.
float Object::rotation() const {
    float r = localRot_;
    for (const Object* p = parent_; p; p = p->parent_) r += p->localRot_;
    r = std::fmod(r, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

void Object::setRotation(float worldDegrees) {
    const float parentRot = parent_ ? parent_->rotation() : 0.0f;
    setLocalRotation(worldDegrees - parentRot);
}

// A plain per-axis product up the tree, so rotation between the levels is not accounted for.
Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    for (const Object* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

// Counter-clockwise from the y axis: 0 degrees gives (0, 1), 90 degrees gives (-1, 0).
Vec2 Object::up() const {
    const float r = rotation() * 3.14159265358979323846f / 180.0f;
    return {-std::sin(r), std::cos(r)};
}

Behaviour* Object::attach(std::unique_ptr<Behaviour> b) {
    Behaviour* raw = b.get();
    raw->host_ = this;
    raw->hooks_ = raw->implementedHooks();
    hooks_ |= raw->hooks_;
    if (raw->hooks_ & kHookTick) markTickBelow();
    behaviours_.push_back(std::move(b));
    for (auto& other : behaviours_) other->wakeTicks();
    // Outside a scene no hook is sent now; sendShow() makes up for it once the object is in a
    // scene and active.
    if (scene_) {
        if (Canvas* c = asCanvas(raw)) scene_->addCanvas(c);
        scene_->touchStructure();
        if (activeInHierarchy()) {
            raw->created_ = true;
            raw->OnCreate();
            // Everything is tested again because OnCreate may have disabled the behaviour, hidden
            // the object, or hidden and reshown it, in which case OnShow has already gone out.
            if (raw->enabled_ && activeInHierarchy() && !raw->showing_) {
                raw->showing_ = true;
                scene_->queueBegin(raw);
                raw->OnShow();
            }
        }
    }
    return raw;
}

namespace {
// The copy has no scene while it is built, so setting its active state and attaching behaviours
// fires no hooks. The map pairs each source object with its copy for the second pass.
std::unique_ptr<Object> copyTree(const Object& src, CloneMap& map) {
    auto dst = std::make_unique<Object>(src.name());
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->setLocalPosition(src.localPosition());
    dst->setLocalRotation(src.localRotation());
    dst->setLocalScale(src.localScale());
    dst->setActive(src.activeSelf());
    map.add(&src, dst.get());
    for (auto& b : src.behaviours()) {
        if (!b->cloneable()) {
            logWarn("clone of \"%s\": %s may not be cloned; the copy goes without it", src.path().c_str(), b->typeName());
            continue;
        }
        auto copy = b->clone();
        copy->setEnabled(b->enabled());
        dst->attach(std::move(copy));
    }
    for (size_t i = 0; i < src.childCount(); ++i) dst->addChild(copyTree(*src.child(i), map));
    return dst;
}

// Runs only after the whole tree is copied, since a behaviour in the first child may refer to an
// object in the second, which has no copy until then.
void remapTree(Object& o, const CloneMap& map) {
    for (auto& b : o.behaviours()) b->remapClone(map);
    for (size_t i = 0; i < o.childCount(); ++i) remapTree(*o.child(i), map);
}
}  // namespace

std::unique_ptr<Object> Object::cloneTree() const {
    CloneMap map;
    auto copy = copyTree(*this, map);
    remapTree(*copy, map);
    return copy;
}

// With no parent given the copy becomes a root of this object's scene; with no scene either, it is
// freed on return.
Object* Object::cloneInto(Object* parent) const {
    auto copy = cloneTree();
    if (parent) return parent->addChild(std::move(copy));
    if (scene_) return scene_->addRoot(std::move(copy));
    logError("clone of \"%s\" has nowhere to go", name_.c_str());
    return nullptr;
}

void Object::destroy() {
    if (doomed_) return;
    // Set before the scene is told, so a repeated call returns early and the object is queued
    // once. Until the scene removes it, resolve() refuses it and sendShow() skips it.
    doomed_ = true;
    ++outOfPlay_;
    if (scene_) {
        scene_->touchLiveBelow(this, tickBelow_);
        scene_->queueDestroy(this);
    }
}

}  // namespace eng
