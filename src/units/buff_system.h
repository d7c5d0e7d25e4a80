#pragma once
// BuffSystem: a buff area on the battle field (pool "버프지역", 50) that one tank at a time
// holds for an attack bonus (`atbuf`) or a defence bonus (`dfbuf`). A tank that drives into a
// free area is claimed and sent to its centre; it keeps the bonus until it drives out. The
// code that reads the tank's in-buff kind applies the bonus (damage, movement, the drag rule).
//
// An area that is hidden while it is held lets its tank go, so no bonus outlives its area.
// Its collider pairs only with the tanks.
#include <cstddef>

#include "core/constants.h"
#include "engine/behaviour.h"

namespace eng {
class Animator;
class Collider;
}  // namespace eng

namespace game {

// The kind a map's buff area takes at stage start: the stage table's when it names one (1 or
// 2), else attack for the first, third, ... child of the map's "버프지역" and defence for the
// others.
buff MapAreaKind(int stageKind, size_t child);

class BuffSystem : public eng::Component<BuffSystem> {
public:
    static constexpr const char* kType = "BuffSystem";

    int buftank = 0;  // holding battle slot 1..5, 0 free
    buff buftype = buff::nobuf;
    eng::Animator* bufanim = nullptr;

    BuffSystem() = default;
    BuffSystem(const BuffSystem&) = default;

    // An attack or a defence area, free; nobuf changes nothing.
    void SetBuff(buff type);
    // The state its animator plays for a kind; nullptr for none.
    static const char* StateOf(buff type);

    void OnShow() override;
    void OnHide() override;
    void OnContactEnter(eng::Collider& other) override;
    void OnContactExit(eng::Collider& other) override;

private:
    // Shows the picture of the kind (children "공격버프" and "방어버프").
    void ShowKind();
    void Release();
};

}  // namespace game
