#pragma once
// A scene: the root objects of one loaded scene file and the per-frame hook dispatch.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace eng {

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

    // The frame, as the engine runs it (see behaviour.h for the order).
    void runBegins();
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
    void touchStructure() { ++structure_; }
    uint64_t structureVersion() const { return structure_; }
    int rootIndex(const Object* o) const;
    void setRootIndex(Object* o, int index);
    std::unique_ptr<Object> takeRoot(Object* o);

    // Removes everything now, sending OnHide and OnRemoved (scene change, shutdown).
    void clear();

private:
    void collectLive(std::vector<Behaviour*>& out) const;
    static void sendRemoved(Object& o);
    std::string name_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Behaviour*> pendingBegin_;
    std::vector<Object*> pendingDestroy_;
    std::vector<Behaviour*> scratch_;
    uint64_t structure_ = 0;
};

}  // namespace eng
