#pragma once
// One part of the controller, owned by it and copied with it. The controller's header names
// its parts without their definitions (the parts live in folders above src/core), so it holds
// each behind a pointer; a copy of the controller (the engine clones behaviours) copies every
// part, as it copied the records they hold.
#include <memory>

namespace game {

template <class T>
class Part {
public:
    Part() : p_(std::make_unique<T>()) {}
    Part(const Part& o) : p_(std::make_unique<T>(*o.p_)) {}
    Part& operator=(const Part& o) {
        if (this != &o) p_ = std::make_unique<T>(*o.p_);
        return *this;
    }
    ~Part() = default;

    T& operator*() const { return *p_; }
    T* operator->() const { return p_.get(); }

private:
    std::unique_ptr<T> p_;
};

}  // namespace game
