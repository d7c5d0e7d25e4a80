#pragma once
// Scene objects: named, ordered trees with a transform and behaviours.
// Objects are owned by their parent (roots by their scene); removal is deferred to the end of
// the frame so no loop walks a container that shrinks under it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {

class Scene;

class Object {
public:
    explicit Object(std::string name = "Object");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- identity --------------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    std::string tag;
    int layer = 0;
    // Counts the times its world matrix went stale (it or an ancestor moved, turned, scaled or
    // changed parent): a collider whose count is as it was when its shape was placed stands.
    // An object is fresh only once its matrix was read, so no move is missed. Beside `layer`:
    // the collision step reads both for every collider.
    uint32_t moves() const { return moves_; }
private:
    uint32_t moves_ = 0;
public:
    // " / "-separated path from the scene root, for messages.
    std::string path() const;
    // Never repeats within a run: tells an object apart from a later one built at the same
    // address (the pointer pipeline remembers objects across frames this way).
    uint64_t serial() const { return serial_; }
    // Lives of an object (see engine/handle.h): a handle taken during one answers null in the
    // next. A pooled object is given back by switching it off, and each switch-off ends a life;
    // any other object has one life, until destroy().
    uint32_t life() const { return life_; }
    bool pooled() const { return pooled_; }
    void setPooled(bool on) { pooled_ = on; }

    // --- hierarchy ----------------------------------------------------------------------------
    Object* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Direct child by name, inactive ones included; the first match in child order.
    Object* findChild(std::string_view name) const;
    // Path of names joined by " / " below this object ("a / b / c"); inactive objects are found.
    Object* find(std::string_view path) const;
    // The first descendant (depth first) with this name.
    Object* findDescendant(std::string_view name) const;
    Object* addChild(std::unique_ptr<Object> child);
    Object* createChild(std::string name);
    // Moves this object under another parent (nullptr: a root of its scene). With keepWorld the
    // world position, rotation and scale stay as they are.
    void setParent(Object* newParent, bool keepWorld = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isDescendantOf(const Object* ancestor) const;

    // --- activity -----------------------------------------------------------------------------
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    // --- transform (z rotation in degrees; z position carried through) ------------------------
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) {
        localPos_ = p;
        moved();
    }
    float localRotation() const { return localRot_; }
    void setLocalRotation(float degrees) {
        localRot_ = degrees;
        moved();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        moved();
    }
    Affine localMatrix() const { return Affine::trs(localPos_, localRot_, localScale_); }
    // Parent's world matrix times the local one, kept until this object or an ancestor moves.
    Affine worldMatrix() const {
        if (worldStale_) refreshWorld();
        return world_;
    }
    Vec3 position() const;  // world
    void setPosition(Vec3 world);
    float rotation() const;  // world z angle in degrees
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;
    Vec2 up() const;  // world direction of local +y, unit length
    Vec3 transformPoint(Vec3 local) const { return worldMatrix().apply(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldMatrix().inverse().apply(world); }

    // --- behaviours ---------------------------------------------------------------------------
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        attach(std::move(b));
        return raw;
    }
    Behaviour* attach(std::unique_ptr<Behaviour> b);
    template <class T>
    T* get() const {
        if constexpr (TaggedComponent<T>) {
            const void* tag = T::componentTag();
            for (auto& b : behaviours_)
                if (b->hasComponentTag(tag)) return static_cast<T*>(b.get());
        } else {
            for (auto& b : behaviours_)
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
        }
        return nullptr;
    }
    // Hooks implemented by any of its behaviours (HookMask).
    uint8_t hooks() const { return hooks_; }
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = get<T>()) return t;
        for (auto& c : children_)
            if (auto* t = c->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // --- life ---------------------------------------------------------------------------------
    // Deep copy: the subtree with its behaviours and their field values. Behaviours that hold
    // references into the copied tree are moved to the copy (remapClone). The copy is placed
    // under `parent` (nullptr: a root of this object's scene) and becomes live as it is added.
    Object* cloneInto(Object* parent) const;
    std::unique_ptr<Object> cloneTree() const;
    // Removes the object at the end of the frame (OnRemoved, then gone).
    void destroy();
    bool pendingDestroy() const { return doomed_; }
    // Counts the times an object was doomed or changed scene, the only ways a shown behaviour
    // goes out of play without hearing OnHide: while it stands still, every behaviour still
    // showing is live.
    static uint64_t outOfPlayEpoch() { return outOfPlay_; }

    // For handles: the object in `slot` if it still is the one with `serial`, in life `life`
    // and not destroyed; else nullptr. handleSlot() gives the object a slot on first use.
    uint32_t handleSlot() const;
    static Object* resolve(uint32_t slot, uint64_t serial, uint32_t life);
    static constexpr uint32_t kAnyLife = UINT32_MAX;

private:
    friend class Scene;
    friend class Behaviour;
    void setScene(Scene* s);
    void propagateActivity(bool wasLive);
    void sendShow();
    void sendHide();
    // A stale world matrix has stale ones all below it, so marking stops at the first.
    void moved() {
        if (!worldStale_) markWorldStale();
    }
    void markWorldStale();
    void refreshWorld() const;
    // Something in this subtree may tick (set when one is attached, kept when it leaves).
    bool tickBelow() const { return tickBelow_; }
    void markTickBelow();

    std::string name_;
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool active_ = true;
    bool doomed_ = false;
    uint8_t hooks_ = 0;
    bool tickBelow_ = false;
    mutable bool worldStale_ = true;
    Vec3 localPos_{};
    float localRot_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable Affine world_;
    uint64_t serial_ = nextSerial();
    uint32_t life_ = 0;
    bool pooled_ = false;
    mutable uint32_t slot_ = kNoSlot;
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    static inline uint64_t outOfPlay_ = 0;
    static uint64_t nextSerial() {
        static std::atomic<uint64_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }
};

// Source object -> its copy, for behaviours that remap references after a clone.
class CloneMap {
public:
    void add(const Object* from, Object* to) { map_[from] = to; }
    // The copy of `o` if it lies in the copied tree, else `o` itself.
    Object* map(Object* o) const {
        auto it = map_.find(o);
        return it == map_.end() ? o : it->second;
    }
    template <class T>
    T* mapBehaviour(T* b) const {
        if (!b) return nullptr;
        auto it = map_.find(b->host());
        if (it == map_.end()) return b;
        // The copy holds the source's cloneable behaviours, in order.
        const auto& src = b->host()->behaviours();
        const auto& dst = it->second->behaviours();
        size_t at = 0;
        for (size_t i = 0; i < src.size(); ++i) {
            if (src[i].get() == b) return src[i]->cloneable() && at < dst.size() ? static_cast<T*>(dst[at].get()) : nullptr;
            if (src[i]->cloneable()) ++at;
        }
        return b;
    }
private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace eng
