#pragma once
// Behaviours are the components attached to scene objects. The engine calls their hooks at
// fixed moments; a frame runs, in this order:
//   1. clock read (Time::beginFrame)
//   2. OnBegin of every behaviour that became live since the last frame (before its first Tick)
//   3. pointer events (OnPress, OnDragMove, OnRelease, OnTap, hover, OnSelected)
//   4. Tick of every live behaviour, in scene order (depth first, children in order)
//   5. timed routines, per behaviour in scene order
//   6. collision step, then its queued contact events (OnContactEnter/Stay/Exit)
//   7. removal of destroyed objects (OnRemoved), then drawing
// OnCreate runs once, the first time the object is active in the hierarchy; OnShow follows it
// and every later activation, OnHide every deactivation. Hiding ends the host's routines.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/routine.h"

namespace eng {

class Object;
class Fields;
class SceneLoadContext;
class Collider;

struct PointerEvent {
    Vec2 screen;        // position in screen pixels, origin lower-left, y up
    Vec2 pressScreen;   // where the press began
    Vec2 delta;         // movement since the previous drag event
    int pointerId = 0;
    Object* pressTarget = nullptr;
};

// What the pointer pipeline offers a behaviour; a behaviour answers with the events it takes,
// so a press on a child label reaches the button behind it.
enum PointerMask : uint32_t {
    kPointerNone = 0,
    kPointerPress = 1u << 0,
    kPointerRelease = 1u << 1,
    kPointerTap = 1u << 2,
    kPointerDrag = 1u << 3,
    kPointerHoverEnter = 1u << 4,
    kPointerHoverExit = 1u << 5,
    kPointerSelected = 1u << 6,
};

class Behaviour {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);             // copies fields, not the host or routines
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour();

    Object& object() const { return *host_; }
    Object* host() const { return host_; }
    // Live = enabled and its object active in the hierarchy.
    bool isLive() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    // Hooks
    virtual void OnCreate() {}
    virtual void OnBegin() {}
    virtual void Tick() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnContactEnter(Collider& other) {}
    virtual void OnContactStay(Collider& other) {}
    virtual void OnContactExit(Collider& other) {}
    virtual void OnPauseChange(bool paused) {}
    virtual void OnFocusChange(bool focused) {}
    virtual void OnQuit() {}
    virtual void OnRemoved() {}
    // Pointer events
    virtual uint32_t pointerEvents() const { return kPointerNone; }
    virtual void OnPress(const PointerEvent&) {}
    virtual void OnRelease(const PointerEvent&) {}
    virtual void OnTap(const PointerEvent&) {}
    virtual void OnDragMove(const PointerEvent&) {}
    virtual void OnHoverEnter(const PointerEvent&) {}
    virtual void OnHoverExit(const PointerEvent&) {}
    virtual void OnSelected(const PointerEvent&) {}

    // Scene files set fields by name; object references resolve once the tree is built.
    virtual void load(const Fields& fields, SceneLoadContext& ctx) {}
    // After an object tree is cloned, references into the source tree can be moved to the copy.
    virtual void remapClone(const class CloneMap& map) {}
    virtual std::unique_ptr<Behaviour> clone() const = 0;
    virtual const char* typeName() const = 0;

    // Timed routines belong to this behaviour: hiding or removing the host ends them.
    // Starting one on a host that is not live is refused (an empty reference comes back).
    RoutineRef StartRoutine(Routine r);
    void StopRoutines() { routines_.stopAll(); }
    RoutineRunner& routines() { return routines_; }

private:
    friend class Object;
    friend class Scene;
    Object* host_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool begun_ = false;
    bool showing_ = false;  // OnShow sent without its OnHide yet
    RoutineRunner routines_;
};

// CRTP helper: gives a behaviour its clone and type name. `static constexpr const char* kType`.
template <class Derived, class Base = Behaviour>
class Component : public Base {
public:
    using Base::Base;
    std::unique_ptr<Behaviour> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    const char* typeName() const override { return Derived::kType; }
};

}  // namespace eng
