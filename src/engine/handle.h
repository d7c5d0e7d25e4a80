#pragma once
// Safe references across frames: a handle to an object, or to a behaviour on one, that is
// never left pointing at something gone. get() answers null once
//   - the object was destroyed: from the destroy() call on, though it stays until the frame's end;
//   - the object's life ended: a pooled object (Object::setPooled) ends a life each time it is
//     switched off, i.e. given back to its pool, so whoever takes it next is not followed by
//     handles from before;
//   - it was never set or was reset.
// A Handle<T, true> spans lives: for an object held out of its pool while it is switched off
// (the beam's missile), null only once destroyed.
// A copy of an object (clone) is another object: a handle to the source never leads to it.
// A handle to a behaviour lives and dies with the behaviour's object.
// Handles compare by what they lead to now: two handles whose objects are gone are equal, like
// two nulls.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/object.h"

namespace eng {

template <class T, bool kAcrossLives = false>
class Handle {
    static_assert(std::is_same_v<T, Object> || std::is_base_of_v<Behaviour, T>, "a handle leads to an object or a behaviour");

public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Taken from a live pointer, like assigning one.
    Handle(T* p) { set(p); }
    Handle& operator=(T* p) {
        set(p);
        return *this;
    }
    Handle& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    T* get() const {
        if (!ptr_) return nullptr;
        return Object::resolve(slot_, serial_, kAcrossLives ? Object::kAnyLife : life_) ? ptr_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    // For use after a check: no handle is dereferenced blind.
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { *this = Handle{}; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* p) { return a.get() == p; }

private:
    void set(T* p) {
        Object* o = nullptr;
        if constexpr (std::is_same_v<T, Object>) o = p;
        else o = p ? p->host() : nullptr;
        if (!o) {
            reset();
            return;
        }
        ptr_ = p;
        slot_ = o->handleSlot();
        serial_ = o->serial();
        life_ = o->life();
    }

    T* ptr_ = nullptr;
    uint64_t serial_ = 0;
    uint32_t slot_ = 0;
    uint32_t life_ = 0;
};

using ObjectRef = Handle<Object>;
using HeldObjectRef = Handle<Object, true>;

}  // namespace eng
