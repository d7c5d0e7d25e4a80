#pragma once
// A scene: the root objects of one loaded scene file and the per-frame hook dispatch.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace eng {

class Canvas;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    Object* addRoot(std::unique_ptr<Object> root);
    Object* createRoot(std::string name);
    size_t rootCount() const { return roots_.size(); }
    Object* root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    Object* findRoot(std::string_view name) const;
    // "root / child / ..." from a root object; inactive objects are found.
    Object* find(std::string_view path) const;
    // Every object carrying this name, in scene order; `activeOnly` skips inactive subtrees.
    std::vector<Object*> findAllByName(std::string_view name, bool activeOnly) const;
    std::vector<Object*> findAllByTag(std::string_view tag, bool activeOnly) const;

    // Visits every object in scene order (depth first). Return false from fn to skip children.
    void visit(const std::function<bool(Object&)>& fn) const;

    // The frame, as the engine runs it (see behaviour.h for the order). runBegins answers
    // whether any OnBegin ran.
    bool runBegins();
    void runTicks();
    void runRoutines();
    void runRemovals();
    // App-level hooks, sent to every live behaviour.
    void sendPause(bool paused);
    void sendFocus(bool focused);
    void sendQuit();

    // Bookkeeping called by objects and behaviours.
    void queueBegin(Behaviour* b);
    void queueDestroy(Object* o);
    void forget(Behaviour* b);
    void touchStructure() {
        ++structure_;
        touchLive();
    }
    uint64_t structureVersion() const { return structure_; }
    // The same for `o` moved under another parent of this scene.
    void touchMoved(Object* o) {
        ++structure_;
        countLiveChange(true);
        if (ticksStale_ || !o->tickBelow()) return;
        moved_.push_back(o);
        mendTicksBelow(o);
    }
    // Bumped by anything that can change which behaviours are live or their order: structure,
    // activity, enabling, a pending removal, a first OnBegin. What the frame derives from the
    // tree (the tick list, the root canvases) is kept while it stands still.
    // `ticks` false: the change reaches no behaviour with a Tick, so the tick list stands.
    void touchLive(bool ticks = true) {
        if (countLiveChange(ticks)) ticksStale_ = true;
    }
    // The same for a change confined to the subtree of `o` (it shown, hidden or doomed; one of
    // its behaviours enabled, disabled or begun): the tick list is mended there alone.
    void touchLiveBelow(Object* o, bool ticks) {
        if (countLiveChange(ticks)) mendTicksBelow(o);
    }
    // A behaviour with a Tick fell asleep or woke (Behaviour::sleepTicks).
    void sleepChanged(Behaviour* b);
    uint64_t liveVersion() const { return liveVersion_; }
    // The same over every scene: while it stands still, no object anywhere changed liveness.
    static uint64_t liveEpoch() { return liveEpoch_; }
    // Canvases on objects of this scene, in scene order (on or off, shown or not).
    const std::vector<Canvas*>& canvases();
    // Canvases join and leave as their objects enter and leave the scene.
    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    // Behaviours whose routines the routine pass looks at (StartRoutine adds them; they leave
    // once their routines are over).
    void addRoutineHost(Behaviour* b);
    void removeRoutineHost(Behaviour* b);
    int rootIndex(const Object* o) const;
    void setRootIndex(Object* o, int index);
    std::unique_ptr<Object> takeRoot(Object* o);

    // Removes everything now, sending OnHide and OnRemoved (scene change, shutdown).
    void clear();

private:
    void collectLive(std::vector<Behaviour*>& out) const;
    // Brings ticks_ up to the tree: the live behaviours that have begun and have a Tick of
    // their own, in scene order.
    void refreshLive();
    // The counters every change of liveness moves; the tick version too when a Tick may hear
    // of it (`ticks`, returned).
    bool countLiveChange(bool ticks) {
        ++liveVersion_;
        ++liveEpoch_;
        if (ticks) ++tickVersion_;
        return ticks;
    }
    // Those ticks_ would list but for their sleep, in scene order, each with the entry of ticks_
    // it would stand before (moved on as ticks_ grows or shrinks in front of it).
    struct Sleeper {
        Behaviour* b;
        size_t at;
    };
    // Appends what refreshLive lists for the subtree of `from` (taken as live) to `out`, and
    // those that would be listed but sleep to `sleeping` (`at` counted from `base`).
    void collectTicks(Object* from, std::vector<Behaviour*>& out, std::vector<Sleeper>& sleeping, size_t base);
    void mendTicksBelow(Object* o) {
        if (ticksStale_ || (!mend_.empty() && mend_.back() == o)) return;
        if (mend_.size() >= kMendMax) ticksStale_ = true;
        else mend_.push_back(o);
    }
    // Puts the entries of the subtree of `o` in ticks_ right, the rest standing.
    void mendTicks(Object* o);
    // Fills `out` with the objects from the root down to `o`.
    static void chainTo(Object* o, std::vector<Object*>& out);

    static void sendRemoved(Object& o);
    std::string name_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Behaviour*> pendingBegin_;
    std::vector<Object*> pendingDestroy_;
    std::vector<Behaviour*> scratch_;
    std::vector<Object*> stack_;
    std::vector<Behaviour*> ticks_;  // as refreshLive left it
    // The list must be walked again whole (the tree's shape changed, or a change of unknown
    // reach); else only the subtrees in mend_ changed since it was made. Objects in mend_ are
    // never freed meanwhile: freeing one changes the tree's shape, which drops the list.
    bool ticksStale_ = true;
    std::vector<Object*> mend_;
    // Objects moved since: what the lists hold of their subtrees leaves them (by behaviour, as
    // it stood where they came from) before the mends put it back where they stand.
    std::vector<Object*> moved_;
    std::vector<Behaviour*> movedOut_;
    void dropMoved();
    static constexpr size_t kMendMax = 64;  // past this many, one walk of the tree costs less
    std::vector<Behaviour*> mendScratch_;
    std::vector<Sleeper> sleeping_, mendSleeping_;
    size_t passAt_ = SIZE_MAX;  // the entry of ticks_ the tick pass is at (SIZE_MAX: none)
    std::vector<Object*> chainAt_, chainOf_;
    uint64_t tickVersion_ = 0;  // liveVersion_ without the changes no Tick hears of
    int walking_ = 0;  // > 0 while a hook loop reads ticks_ or the routine hosts
    // Routine hosts in scene order, each with its place: the sibling indices of its object
    // from its root ({-1} when its tree is out of the scene), then its index among the
    // object's behaviours.
    struct RoutineHost {
        Behaviour* b;
        std::vector<int> place;
        int index = 0;
        bool operator<(const RoutineHost& o) const { return place != o.place ? place < o.place : index < o.index; }
    };
    std::vector<RoutineHost> routineHosts_;
    std::vector<Behaviour*> routineScratch_;
    uint64_t routineOrderAt_ = 0;  // structure the places were taken at
    void placeOf(RoutineHost& h) const;
    std::vector<Canvas*> canvases_;       // every canvas on an object of this scene
    std::vector<Canvas*> canvasOrder_;    // those under a root, in scene order
    uint64_t canvasesAt_ = ~uint64_t{0};  // structure the order was taken at
    uint64_t structure_ = 0;
    uint64_t liveVersion_ = 0;
    static inline uint64_t liveEpoch_ = 0;
};

}  // namespace eng
