#include "engine/scene.h"

#include <algorithm>

#include "engine/log.h"

namespace eng {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { clear(); }

Object* Scene::addRoot(std::unique_ptr<Object> root) {
    Object* raw = root.get();
    raw->parent_ = nullptr;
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

void Scene::queueBegin(Behaviour* b) {
    if (std::find(pendingBegin_.begin(), pendingBegin_.end(), b) == pendingBegin_.end()) pendingBegin_.push_back(b);
}

void Scene::runBegins() {
    // OnBegin may make more objects live; they begin in the same pass, still before any Tick.
    for (size_t i = 0; i < pendingBegin_.size(); ++i) {
        Behaviour* b = pendingBegin_[i];
        if (!b || b->begun_ || !b->isLive()) continue;
        b->begun_ = true;
        b->OnBegin();
    }
    // Behaviours that were hidden again before their first frame wait for their next showing.
    std::vector<Behaviour*> keep;
    for (Behaviour* b : pendingBegin_)
        if (b && !b->begun_ && b->showing_) keep.push_back(b);
    pendingBegin_ = std::move(keep);
}

void Scene::runTicks() {
    collectLive(scratch_);
    // A behaviour hidden or removed by an earlier Tick this frame is skipped.
    auto list = scratch_;
    for (Behaviour* b : list)
        if (b && b->isLive()) b->Tick();
}

void Scene::runRoutines() {
    collectLive(scratch_);
    auto list = scratch_;
    for (Behaviour* b : list)
        if (b && b->isLive() && !b->routines_.empty()) b->routines_.resume();
}

void Scene::queueDestroy(Object* o) { pendingDestroy_.push_back(o); }

void Scene::forget(Behaviour* b) {
    std::replace(pendingBegin_.begin(), pendingBegin_.end(), b, static_cast<Behaviour*>(nullptr));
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
}

}  // namespace eng
