#pragma once
// Colliders on scene objects. Their world shape serves pointer hit-testing of world objects and
// the trigger contacts and casts of the collision step (physics.h).
//
// Every collider is a trigger: contacts are reported (OnContactEnter/Stay/Exit to the live
// behaviours of both objects) and nothing is pushed apart. Two colliders touch when
//   - they sit on different objects,
//   - each one's mask holds the other's object layer (Object::layer, a bit index 0..31),
//   - they are not in the same non-zero contact group (enemies in one group never pair),
//   - both take contacts (`contacts`; a mask of 0 comes to the same).
// A collider with contacts off serves the pointer hit test (and casts, by its layer) only: the
// collision step never pairs it, so a touch area as large as the field costs it nothing.
#include <cstdint>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {

enum class ColliderShape { Circle, Box, Capsule };

// A set of layers: bit i stands for Object::layer == i.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

class Collider : public Component<Collider> {
public:
    static constexpr const char* kType = "Collider";
    ColliderShape shape = ColliderShape::Box;
    Vec2 offset{};        // local
    Vec2 size{1, 1};      // box and capsule (capsule: the long side is its axis)
    float radius = 0.5f;  // circle
    bool isTrigger = true;  // read from scene files; every collider reports contacts only
    LayerMask mask = kAllLayers;  // the object layers this collider touches
    int contactGroup = 0;         // 0: no group
    bool contacts = true;         // false: never paired, no contact events
    // World units per second of scaled time; the collision step moves the host object by it.
    // Objects that move themselves leave it at zero.
    Vec2 velocity{};

    Collider() = default;
    Collider(const Collider&) = default;  // a copy joins the world when it is shown
    ~Collider() override;

    // Is this world point inside the collider (its world shape: position, rotation, scale)?
    bool containsPoint(Vec2 world) const;
    void load(const Fields& f, SceneLoadContext& ctx) override;
    void OnShow() override;
    void OnHide() override;
    // The object's other behaviours hear its contacts; the collider itself has nothing to do.
    void OnContactEnter(Collider&) final {}
    void OnContactStay(Collider&) final {}
    void OnContactExit(Collider&) final {}
    // Its contact hooks are final and empty: none of them is worth a call.
    uint8_t implementedHooks() const override {
        return Component<Collider>::implementedHooks() & ~(kHookContactEnter | kHookContactStay | kHookContactExit);
    }

private:
    friend class CollisionWorld;
    // The collider's place in the collision world while it is shown. Never copied.
    struct Slot {
        int index = -1;
        Slot() = default;
        Slot(const Slot&) {}
        Slot& operator=(const Slot&) { return *this; }
    };
    Slot slot_;
};

}  // namespace eng
