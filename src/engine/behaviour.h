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
#include <type_traits>
#include <typeinfo>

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

// The per-frame hooks a behaviour really implements, so the frame and the contact dispatch can
// pass over the ones that would only run the empty default. Conservative: a bit may be set for
// a hook that does nothing, never clear for one that does something.
enum HookMask : uint8_t {
    kHookTick = 1u << 0,
    kHookContactEnter = 1u << 1,
    kHookContactStay = 1u << 2,
    kHookContactExit = 1u << 3,
    kHookAll = 0x0f,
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
    // False for a behaviour that must stay one of its kind (the game's controller): cloning an
    // object leaves it out of the copy, with a warning.
    virtual bool cloneable() const { return true; }
    virtual const char* typeName() const = 0;

    // Is this behaviour of the Component class whose tag this is (or derived from it)? Lets
    // Object::get find a component without a dynamic_cast.
    virtual bool hasComponentTag(const void* tag) const { return false; }
    // The hooks this behaviour's class overrides (HookMask). Asked once, when it is attached.
    virtual uint8_t implementedHooks() const { return kHookAll; }
    uint8_t hooks() const { return hooks_; }

    // A behaviour whose Tick would change nothing until something else happens to it may sleep:
    // the frame passes over it until it wakes. Attaching a behaviour to its object wakes it (it
    // may have been waiting for one). Woken during the tick pass, it still ticks in that pass
    // if its place comes later and it was live when the pass began, as if it had never slept.
    void sleepTicks() { setAsleep(true); }
    void wakeTicks() { setAsleep(false); }
    bool asleep() const { return asleep_; }

    // Timed routines belong to this behaviour: hiding or removing the host ends them.
    // Starting one on a host that is not live is refused (an empty reference comes back).
    RoutineRef StartRoutine(Routine r);
    void StopRoutines() { routines_.stopAll(); }
    // For looking at; routines are started through StartRoutine, which tells the scene.
    const RoutineRunner& routines() const { return routines_; }

private:
    friend class Object;
    friend class Scene;
    void setAsleep(bool on);
    Object* host_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool begun_ = false;
    bool showing_ = false;  // OnShow sent without its OnHide yet
    uint8_t hooks_ = kHookAll;
    bool routineHost_ = false;  // on its scene's list of behaviours with routines
    bool asleep_ = false;
    RoutineRunner routines_;
};

namespace detail {
// Does D declare its own version of a Behaviour hook? Naming a hook D only inherits gives a
// pointer to Behaviour's member; anything else (its own, an overload set, a private one)
// counts as implemented.
template <class D>
constexpr bool kOwnTick = !requires { requires std::is_same_v<decltype(&D::Tick), void (Behaviour::*)()>; };
template <class D>
constexpr bool kOwnEnter =
    !requires { requires std::is_same_v<decltype(&D::OnContactEnter), void (Behaviour::*)(Collider&)>; };
template <class D>
constexpr bool kOwnStay =
    !requires { requires std::is_same_v<decltype(&D::OnContactStay), void (Behaviour::*)(Collider&)>; };
template <class D>
constexpr bool kOwnExit =
    !requires { requires std::is_same_v<decltype(&D::OnContactExit), void (Behaviour::*)(Collider&)>; };
}  // namespace detail

// CRTP helper: gives a behaviour its clone and type name. `static constexpr const char* kType`;
// `static constexpr bool kCloneable = false` keeps it out of clones (its copy is never made).
// It also tags the class, so Object::get<Derived> is a compare along the Component chain.
template <class Derived, class Base = Behaviour>
class Component : public Base {
public:
    using Base::Base;
    using ComponentSelf = Derived;
    static const void* componentTag() { return &tag_; }
    std::unique_ptr<Behaviour> clone() const override {
        if constexpr (mayClone()) return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        else return nullptr;
    }
    bool cloneable() const override { return mayClone() && Base::cloneable(); }
    const char* typeName() const override { return Derived::kType; }
    bool hasComponentTag(const void* tag) const override { return tag == &tag_ || Base::hasComponentTag(tag); }
    uint8_t implementedHooks() const override {
        // A class derived from Derived without its own Component may override anything.
        if (typeid(*this) != typeid(Derived)) return kHookAll;
        return (detail::kOwnTick<Derived> ? kHookTick : 0) | (detail::kOwnEnter<Derived> ? kHookContactEnter : 0) |
               (detail::kOwnStay<Derived> ? kHookContactStay : 0) | (detail::kOwnExit<Derived> ? kHookContactExit : 0);
    }

private:
    static constexpr bool mayClone() {
        if constexpr (requires { Derived::kCloneable; }) return static_cast<bool>(Derived::kCloneable);
        else return true;
    }
    static inline char tag_ = 0;  // its address is the tag (writable, so never merged with another)
};

// A class that has a Component of its own (not one only inherited from a base).
template <class T>
concept TaggedComponent = requires { typename T::ComponentSelf; } && std::is_same_v<typename T::ComponentSelf, T>;

}  // namespace eng
